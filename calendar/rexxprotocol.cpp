// The calendar's messages to and from its macro worker: fields in a fixed order, numbers in
// the machine's own byte order (both ends are the same machine), texts as a 32-bit length and
// their bytes, each length checked against its bound before it is taken.
#include "rexxprotocol.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace rexxprotocol {
namespace {

// Turns greetings, requests, said lines and outcomes into byte strings and back, and moves those
// strings over a socket, each behind a 32-bit length. An encoder puts its fields through a Writer,
// and the matching decoder must get them through a Reader in the same order and widths, since
// nothing in the bytes names a field. The first byte gives the message's kind. The socket calls
// themselves do not block: each transfer is tried first, and only a socket that is not ready leads
// to a wait in poll, bounded by the deadline.
constexpr uint32_t kVersion = 1;
constexpr uint8_t kGreetingKind = 'G';
constexpr uint8_t kRequestKind = 'R';
constexpr uint8_t kSaidKind = 'S';
constexpr uint8_t kOutcomeKind = 'O';

class Writer {
 public:
  explicit Writer(uint8_t kind) { text_.push_back(static_cast<char>(kind)); }

  // The argument's type fixes the width on the wire, so the encoders cast wherever the field's own
  // type is not the agreed one: a count cast to uint8_t takes one byte, where an int would take
  // four and shift every field after it.
  template <typename Number>
  void put(Number value) {
    text_.append(reinterpret_cast<const char *>(&value), sizeof value);
  }
  void putText(const std::string &text) {
    put(static_cast<uint32_t>(text.size()));
    text_ += text;
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// Reads the fields of one message; after the first field that does not fit, every later one
// fails too, and `finished` tells whether the message was read whole and exactly.
class Reader {
 public:
  // Keeps a reference to the body, which must outlive the reader. An empty body or another kind
  // clears `ok_`, so the decoders need no separate check for either.
  Reader(const std::string &body, uint8_t kind) : body_(body) {
    uint8_t found = 0;
    ok_ = get(&found) && found == kind;
  }

  template <typename Number>
  bool get(Number *value) {
    if (!ok_) return false;
    // `at_` never passes the end of the body, so this subtraction cannot wrap round.
    if (body_.size() - at_ < sizeof *value) return ok_ = false;
    // Copied rather than read through a pointer, because fields are unaligned: the one after the
    // kind byte starts at offset 1.
    std::memcpy(value, body_.data() + at_, sizeof *value);
    at_ += sizeof *value;
    return true;
  }
  bool getText(size_t limit, std::string *text) {
    uint32_t length = 0;
    if (!get(&length)) return false;
    // Both checks come before the assignment, so a false length cannot make the text larger than
    // the body that carries it.
    if (length > limit || body_.size() - at_ < length) return ok_ = false;
    text->assign(body_, at_, length);
    at_ += length;
    return true;
  }
  bool finished() const { return ok_ && at_ == body_.size(); }

 private:
  const std::string &body_;
  size_t at_ = 0;
  bool ok_ = true;
};

bool fitsIn16Bits(int32_t value) { return value >= -32768 && value <= 32767; }

bool hasNul(const std::string &text) { return text.find('\0') != std::string::npos; }

// Milliseconds for poll: -1 without a deadline, 0 once it has passed.
int pollTimeout(Clock::time_point deadline) {
  if (deadline == kNoDeadline) return -1;
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up: with 0.4 ms left, poll waits 1 ms, where rounding down would give 0 and report a
  // timeout before the deadline.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

Transfer waitFor(int socket, short events, Clock::time_point deadline) {
  // The timeout is worked out afresh on each pass, so repeated signals cannot stretch the wait
  // past the deadline.
  for (;;) {
    struct pollfd ready {
      socket, events, 0
    };
    const int n = poll(&ready, 1, pollTimeout(deadline));
    if (n > 0) return Transfer::Done;  // readable, writable or closed: the next call tells
    if (n == 0) return Transfer::TimedOut;
    if (errno != EINTR) return Transfer::Closed;
  }
}

// The deadline counts only when the socket is not ready; bytes that can go at once are sent even
// after it. A result other than Done may leave part of the data sent, so the stream no longer
// stands at the start of a message.
Transfer sendAll(int socket, const char *data, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed far end into an error here instead of a SIGPIPE, which would by
    // default end the process.
    const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      data += sent;
      size -= static_cast<size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const Transfer waited = waitFor(socket, POLLOUT, deadline);
      if (waited != Transfer::Done) return waited;
    } else {
      return Transfer::Closed;
    }
  }
  return Transfer::Done;
}

Transfer receiveAll(int socket, char *data, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    const ssize_t received = recv(socket, data, size, MSG_DONTWAIT);
    if (received > 0) {
      data += received;
      size -= static_cast<size_t>(received);
    } else if (received < 0 && errno == EINTR) {
      continue;
    } else if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const Transfer waited = waitFor(socket, POLLIN, deadline);
      if (waited != Transfer::Done) return waited;
    } else {
      return Transfer::Closed;  // end of file, or the worker's end was reset
    }
  }
  return Transfer::Done;
}

}  // namespace

std::string encodeGreeting() {
  Writer writer(kGreetingKind);
  writer.put(kVersion);
  return writer.take();
}

bool decodeGreeting(const std::string &body) {
  Reader reader(body, kGreetingKind);
  uint32_t version = 0;
  return reader.get(&version) && reader.finished() && version == kVersion;
}

std::string encodeRequest(const Request &request) {
  Writer writer(kRequestKind);
  writer.put(static_cast<uint8_t>(request.kind));
  writer.putText(request.name);
  writer.putText(request.folder);
  writer.put(static_cast<uint8_t>(request.arguments.count));
  // All the values travel whatever the count is, which keeps the layout fixed; the decoder reads
  // four of them.
  for (long value : request.arguments.values) writer.put(static_cast<int64_t>(value));
  writer.put(request.resultSize);
  writer.put(request.limitMs);
  writer.put(static_cast<uint8_t>(request.collectOutput));
  writer.put(static_cast<uint8_t>(request.withSource));
  writer.putText(request.source);
  return writer.take();
}

// Texts and limits are read straight into `*request`, so after a false answer it may be partly
// overwritten and must not be used.
bool decodeRequest(const std::string &body, Request *request) {
  Reader reader(body, kRequestKind);
  uint8_t kind = 0, count = 0, collect = 0, withSource = 0;
  int64_t values[4] = {};
  bool read = reader.get(&kind) && reader.getText(kNameLimit, &request->name) &&
              reader.getText(kFolderLimit, &request->folder) && reader.get(&count);
  for (int64_t &value : values) read = read && reader.get(&value);
  read = read && reader.get(&request->resultSize) && reader.get(&request->limitMs) &&
         reader.get(&collect) && reader.get(&withSource) &&
         reader.getText(kSourceLimit, &request->source);
  if (!read || !reader.finished()) return false;
  // The single bytes are checked before they become an enum, a count or a bool. A NUL is refused
  // because a name or folder used as a C string would end there.
  if ((kind != static_cast<uint8_t>(ProgramKind::Macro) &&
       kind != static_cast<uint8_t>(ProgramKind::File)) ||
      count > 4 || collect > 1 || withSource > 1 || request->name.empty() ||
      hasNul(request->name) || hasNul(request->folder) || request->resultSize == 0 ||
      request->resultSize > kResultSizeLimit || request->limitMs > kTimeLimitMs) {
    return false;
  }
  request->kind = static_cast<ProgramKind>(kind);
  request->arguments.count = count;
  for (int i = 0; i < 4; ++i) request->arguments.values[i] = static_cast<long>(values[i]);
  request->collectOutput = collect == 1;
  request->withSource = withSource == 1;
  return true;
}

std::string encodeSaid(const std::string &line) {
  Writer writer(kSaidKind);
  writer.putText(line);
  return writer.take();
}

std::string encodeOutcome(const RexxOutcome &outcome) {
  Writer writer(kOutcomeKind);
  writer.put(static_cast<int32_t>(outcome.code));
  writer.put(static_cast<uint8_t>(outcome.number));
  writer.put(static_cast<int32_t>(outcome.value));
  return writer.take();
}

// `*outcome` is set only for Reply::Outcome, but `*line` may have been changed even when the
// answer is Broken, as when bytes follow the text.
Reply decodeReply(const std::string &body, std::string *line, RexxOutcome *outcome) {
  if (!body.empty() && static_cast<uint8_t>(body[0]) == kSaidKind) {
    Reader reader(body, kSaidKind);
    return reader.getText(kOutputLimit, line) && reader.finished() ? Reply::Said : Reply::Broken;
  }
  Reader reader(body, kOutcomeKind);
  int32_t code = 0, value = 0;
  uint8_t number = 0;
  if (!reader.get(&code) || !reader.get(&number) || !reader.get(&value) || !reader.finished()) {
    return Reply::Broken;
  }
  const bool whole = number == static_cast<uint8_t>(RexxNumber::Whole16);
  // A value may accompany only Whole16: a number of kind Empty with value 7 is Broken, as is a
  // code of 40000. The range check relies on Empty being the highest RexxNumber.
  if (!fitsIn16Bits(code) || number > static_cast<uint8_t>(RexxNumber::Empty) ||
      (whole ? !fitsIn16Bits(value) : value != 0)) {
    return Reply::Broken;
  }
  *outcome = RexxOutcome{code, static_cast<RexxNumber>(number), value};
  return Reply::Outcome;
}

// Length and body share one deadline, a point in time, so a slow header leaves less time for the
// body.
Transfer sendMessage(int socket, const std::string &body, Clock::time_point deadline) {
  const uint32_t length = static_cast<uint32_t>(body.size());
  const Transfer header =
      sendAll(socket, reinterpret_cast<const char *>(&length), sizeof length, deadline);
  return header != Transfer::Done ? header : sendAll(socket, body.data(), body.size(), deadline);
}

Transfer receiveMessage(int socket, size_t limit, Clock::time_point deadline, std::string *body) {
  uint32_t length = 0;
  const Transfer header =
      receiveAll(socket, reinterpret_cast<char *>(&length), sizeof length, deadline);
  if (header != Transfer::Done) return header;
  // Checked before the resize, so a bad length cannot claim up to 4 GiB. The body's bytes stay
  // unread in the socket, so no further message can be read from it after TooLong.
  if (length > limit) return Transfer::TooLong;
  body->resize(length);
  return receiveAll(socket, body->data(), length, deadline);
}

}  // namespace rexxprotocol
