// The messages between the calendar and its macro worker (tamzelrx) on their socket pair.  A
// message is a 32-bit length and that many bytes, the first of which names the kind.  The
// worker greets once when it has started, then answers each request with the lines its program
// says, each as it is said, and one outcome.
//
// Every length read from the socket is checked against the bound of its field before anything
// is allocated for it, and a message that breaks a bound is refused whole: the worker runs the
// user's macros, so what it sends is outside input to the clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "rexxcall.h"

namespace rexxprotocol {

// The worker's end of the socket pair.
constexpr int kWorkerSocket = 3;

// Bounds of the fields.
constexpr size_t kNameLimit = 255;         // a macro's name or a program file's name
constexpr size_t kFolderLimit = 4096;      // the caller's current folder
constexpr size_t kSourceLimit = 1 << 20;   // a macro's program text
constexpr size_t kOutputLimit = 64 << 10;  // what a program file says
constexpr size_t kResultSizeLimit = 4096;  // the result buffer of a call
constexpr uint32_t kTimeLimitMs = 60000;   // the longest time limit of a call
constexpr size_t kGreetingLimit = 16;
constexpr size_t kRequestLimit = kSourceLimit + kFolderLimit + kNameLimit + 128;
constexpr size_t kReplyLimit = kOutputLimit + 32;

enum class ProgramKind : uint8_t {
  Macro = 1,  // a kept macro, by its name
  File = 2,   // a program file, by its name in the current folder
};

struct Request {
  ProgramKind kind = ProgramKind::Macro;
  std::string name;
  std::string folder;  // the folder the program runs in
  RexxArguments arguments;
  uint32_t resultSize = 0;     // 1 to kResultSizeLimit
  uint32_t limitMs = 0;        // the halt comes after this
  bool collectOutput = false;  // a program file: send the lines it says
  bool withSource = false;     // a macro: keep `source` as its program first
  std::string source;
};

std::string encodeGreeting();
bool decodeGreeting(const std::string &body);

std::string encodeRequest(const Request &request);
bool decodeRequest(const std::string &body, Request *request);

// The worker's replies to a request: any number of lines said, then the outcome.
std::string encodeSaid(const std::string &line);
std::string encodeOutcome(const RexxOutcome &outcome);

enum class Reply {
  Said,     // a line of at most kOutputLimit bytes, in `*line`
  Outcome,  // in `*outcome`: a code and a value of 16 bits, a number kind of RexxNumber and a
            // value only for a whole number
  Broken,   // anything else
};
Reply decodeReply(const std::string &body, std::string *line, RexxOutcome *outcome);

using Clock = std::chrono::steady_clock;
constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

enum class Transfer {
  Done,
  TimedOut,  // the deadline passed first
  Closed,    // the other end closed its socket or went away
  TooLong,   // the message announced is longer than its bound
};

// Sends or receives one whole message before `deadline` (kNoDeadline waits as long as it
// takes), on a blocking or a non-blocking socket alike.
Transfer sendMessage(int socket, const std::string &body, Clock::time_point deadline);
Transfer receiveMessage(int socket, size_t limit, Clock::time_point deadline, std::string *body);

}  // namespace rexxprotocol
