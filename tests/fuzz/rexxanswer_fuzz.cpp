// The calendar's reading of what its macro worker sends: the input is the byte stream from the
// worker's end of the socket pair (messages, each a length and its bytes), read as the
// calendar reads the replies to a request (lines said until the outcome), and the input as one
// message itself.  A reply taken has the bounds the calendar relies on and reads back as
// itself.
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "fuzzsupport.h"
#include "rexxprotocol.h"

namespace {

using namespace rexxprotocol;

Reply checkReply(const std::string &body) {
  std::string line;
  RexxOutcome outcome;
  const Reply reply = decodeReply(body, &line, &outcome);
  if (reply == Reply::Said) {
    fuzz::check(line.size() <= kOutputLimit, "a bounded line");
    fuzz::check(encodeSaid(line) == body, "the line reads back as itself");
  } else if (reply == Reply::Outcome) {
    fuzz::check(outcome.code >= -32768 && outcome.code <= 32767, "a code of 16 bits");
    fuzz::check(outcome.number == RexxNumber::Whole16 || outcome.number == RexxNumber::NotWhole16 ||
                    outcome.number == RexxNumber::Empty,
                "a kind of number");
    fuzz::check(outcome.number == RexxNumber::Whole16
                    ? outcome.value >= -32768 && outcome.value <= 32767
                    : outcome.value == 0,
                "a value only for a whole number of 16 bits");
    fuzz::check(encodeOutcome(outcome) == body, "the outcome reads back as itself");
  }
  return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input = fuzz::text(data, size);
  checkReply(input);
  if (decodeGreeting(input)) fuzz::check(input == encodeGreeting(), "the one greeting");

  // The stream as the worker would write it, closed after the input.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 0;
  const bool written = size < 100000 && write(ends[1], data, size) == static_cast<ssize_t>(size);
  close(ends[1]);
  size_t taken = 0;
  std::string body;
  for (bool reading = written; reading;) {
    const Transfer transfer = receiveMessage(ends[0], kReplyLimit, Clock::now(), &body);
    fuzz::check(transfer != Transfer::TimedOut, "a closed stream ends the wait");
    if (transfer != Transfer::Done) break;
    fuzz::check(body.size() <= kReplyLimit, "a bounded message");
    taken += 4 + body.size();
    fuzz::check(taken <= size, "no more than was sent");
    reading = checkReply(body) == Reply::Said;
  }
  close(ends[0]);
  return 0;
}
