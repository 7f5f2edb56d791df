// tamzelrx: the calendar's macro worker.  The calendar starts it with its first REXX call and
// talks to it over a socket pair on descriptor 3 (rexxprotocol); it runs the week-number
// function and the agenda in this process, so that a macro that loops, recurses, waits for a
// command or fills its memory cannot freeze or crash the clock.
//
// What holds a macro here: the calendar's deadline (it kills this process group when a call
// overruns), the interpreter's halt at the call's limit (rexxinterpreter), and the bounds set
// below on memory, stack and written files.  Standard input, output and error are /dev/null, as
// the calendar starts it: a macro can neither read the clock's terminal nor flood its output.
// The worker ends when the calendar closes its end of the socket, and with the calendar.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "rexxinterpreter.h"
#include "rexxprotocol.h"

namespace {

using namespace rexxprotocol;

// The interpreter's heap and every private mapping (Regina asks for more than 2 GB for
// copies('x', 2e9) and fails at once with "System resources exhausted"), the stack (a macro
// that recurses without end stops there) and any file a macro writes (beyond, SIGXFSZ ends
// the worker).  Soft limits: a command that a macro runs may raise its own.
constexpr rlim_t kMemoryLimit = rlim_t{256} << 20;
constexpr rlim_t kStackLimit = rlim_t{8} << 20;
constexpr rlim_t kFileSizeLimit = rlim_t{64} << 20;

void bound(int resource, rlim_t limit) {
  struct rlimit current {};
  if (getrlimit(resource, &current) != 0) return;
  if (current.rlim_cur != RLIM_INFINITY && current.rlim_cur <= limit) return;
  current.rlim_cur =
      current.rlim_max != RLIM_INFINITY && current.rlim_max < limit ? current.rlim_max : limit;
  setrlimit(resource, &current);
}

void setBounds() {
  bound(RLIMIT_DATA, kMemoryLimit);
  bound(RLIMIT_STACK, kStackLimit);
  bound(RLIMIT_FSIZE, kFileSizeLimit);
  bound(RLIMIT_CORE, 0);  // a macro that crashes the interpreter leaves no core in the folder
}

bool isSocket(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 && S_ISSOCK(status.st_mode);
}

// Runs one request; the lines its program says are sent as they come.  Answers false when the
// calendar has gone.
bool run(const Request &request, std::string *folder) {
  bool connected = true;
  const auto send = [&](const std::string &message) {
    connected = connected && sendMessage(kWorkerSocket, message, kNoDeadline) == Transfer::Done;
  };
  RexxOutcome outcome;
  if (!request.folder.empty() && request.folder != *folder) {
    if (chdir(request.folder.c_str()) != 0) {
      folder->clear();
      outcome.code = kRexxProgramNotFound;
      send(encodeOutcome(outcome));
      return connected;
    }
    *folder = request.folder;
  }
  std::vector<char> buffer(request.resultSize);
  if (request.kind == ProgramKind::Macro) {
    if (request.withSource) keepRexxProgram(request.name, request.source);
    outcome = runKeptRexxProgram(request.name, request.arguments, buffer.data(), buffer.size(),
                                 request.limitMs);
  } else {
    RexxLineSink said;
    if (request.collectOutput) said = [&](const std::string &line) { send(encodeSaid(line)); };
    outcome = runRexxProgramFile(request.name.c_str(), request.arguments, buffer.data(),
                                 buffer.size(), request.limitMs, said);
  }
  send(encodeOutcome(outcome));
  return connected;
}

}  // namespace

int main() {
  if (!isSocket(kWorkerSocket)) {
    std::fputs("tamzelrx: runs the REXX macros of Tamzel's calendar; Tamzel starts it itself\n",
               stderr);
    return 2;
  }
  setBounds();
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // a macro still running ends with the clock
  // Commands that the macros run do not get the socket: one left running in the background
  // would otherwise keep the worker's end open after the worker has gone.
  fcntl(kWorkerSocket, F_SETFD, FD_CLOEXEC);
  if (sendMessage(kWorkerSocket, encodeGreeting(), kNoDeadline) != Transfer::Done) return 0;

  std::string folder;
  std::string body;
  for (;;) {
    const Transfer received = receiveMessage(kWorkerSocket, kRequestLimit, kNoDeadline, &body);
    if (received == Transfer::Closed) return 0;  // the calendar is done with us
    Request request;
    if (received != Transfer::Done || !decodeRequest(body, &request)) return 2;
    if (!run(request, &folder)) return 0;
  }
}
