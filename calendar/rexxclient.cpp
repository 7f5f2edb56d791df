// The calendar's side of the macro worker: starting it beside the program, the macro space,
// one request and its replies per call under a hard deadline, and the end of a worker that
// overran, crashed or replied out of bounds.
#include "rexxclient.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "boundedfile.h"
#include "rexxprotocol.h"

extern char **environ;

namespace {

using namespace rexxprotocol;

// The worker's program (the target of that name in calendar/CMakeLists.txt).
constexpr char kWorkerProgram[] = "tamzelrx";
// The worker has this long to start and greet.
constexpr auto kStartLimit = std::chrono::seconds(2);
// The interpreter halts a program at its limit; a worker that has not answered this much later
// is killed.
constexpr auto kHaltGrace = std::chrono::milliseconds(50);

// The worker lives in the program's own folder: build/bin in the build tree, beside the
// program in the installed one.
std::string workerPath() {
  char program[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return std::string();
  const std::string path(program, static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + kWorkerProgram;
}

// The caller's current folder, in which the worker runs the program; empty when it cannot be
// told, and then the worker stays where it is.
std::string currentFolder() {
  char folder[PATH_MAX];
  if (getcwd(folder, sizeof folder) == nullptr || std::strlen(folder) > kFolderLimit) return {};
  return folder;
}

void reapLater(pid_t pid) {
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

class Worker {
 public:
  bool running() const { return socket_ >= 0; }
  int socket() const { return socket_; }

  // The version of the macro `name` that this worker keeps, 0 for none.
  uint64_t heldVersion(const std::string &name) const {
    const auto found = macros_.find(name);
    return found != macros_.end() ? found->second : 0;
  }
  void holds(const std::string &name, uint64_t version) { macros_[name] = version; }

  // Starts the worker in a process group of its own, with /dev/null as its standard files and
  // its end of the socket pair as descriptor 3, and waits for its greeting.
  bool start() {
    const std::string path = workerPath();
    int ends[2];
    if (path.empty() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      return false;
    }
    // Moved above descriptor 3 first, so that the duplication to 3 always makes a descriptor of
    // its own, one that is not closed on exec.
    const int theirs = fcntl(ends[1], F_DUPFD_CLOEXEC, kWorkerSocket + 1);
    close(ends[1]);
    if (theirs < 0) {
      close(ends[0]);
      return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, theirs, kWorkerSocket);
    posix_spawn_file_actions_addclosefrom_np(&files, kWorkerSocket + 1);
    // No blocked and no ignored signals (the clock blocks its end signals in every thread).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    char *arguments[] = {const_cast<char *>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, path.c_str(), &files, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    close(theirs);
    if (error != 0) {
      close(ends[0]);
      return false;
    }
    socket_ = ends[0];
    pid_ = pid;
    std::string greeting;
    if (receiveMessage(socket_, kGreetingLimit, Clock::now() + kStartLimit, &greeting) !=
            Transfer::Done ||
        !decodeGreeting(greeting)) {
      retire(true);
      return false;
    }
    return true;
  }

  // Lets the worker go: closing its socket ends it; `killGroup` ends it at once, together with
  // the commands its macro started.  The process group is killed before the worker is reaped,
  // so that its number cannot belong to another group yet.
  void retire(bool killGroup) {
    if (socket_ < 0) return;
    if (killGroup) kill(-pid_, SIGKILL);
    close(socket_);
    socket_ = -1;
    reapLater(pid_);
    macros_.clear();
  }

 private:
  int socket_ = -1;
  pid_t pid_ = 0;
  std::map<std::string, uint64_t> macros_;
};

struct MacroText {
  std::string source;
  uint64_t version = 0;
};

struct State {
  std::mutex lock;
  std::map<std::string, MacroText> macros;
  uint64_t versions = 0;
  Worker worker;
};

// Never destroyed: a worker still running at the end goes with the program's end of the socket.
State &state() {
  static State *shared = new State;
  return *shared;
}

const char *failureText(int code) {
  switch (code) {
    case kRexxProgramHalted:
      return "Program interrupted";
    case kRexxNoResources:
      return "System resources exhausted";
    default:
      return "Interpretation error";
  }
}

// One request and its replies, with the state's lock held: the lines said go to `*said` (up
// to kOutputLimit bytes), and the outcome is the worker's when `*answered`.  A worker that was
// gone before the request reached it is started again once; one that does not answer by the
// deadline is killed (kRexxProgramHalted), one that ends without answering died of a bound or
// a crash (kRexxNoResources), and one whose reply breaks a bound is killed
// (kRexxInterpretationError).  A worker whose program was halted or ran out of memory or stack
// goes after its answer.
RexxOutcome exchange(State &state, Request &request, const MacroText *macro, std::string *said,
                     bool *answered) {
  Worker &worker = state.worker;
  *answered = false;
  Clock::time_point deadline;
  Transfer transfer = Transfer::Closed;
  for (int attempt = 0; attempt < 2 && transfer == Transfer::Closed; ++attempt) {
    if (attempt > 0) worker.retire(true);
    if (!worker.running() && !worker.start()) {
      return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
    }
    // A worker's start does not count against the program's time.
    deadline = Clock::now() + std::chrono::milliseconds(request.limitMs) + kHaltGrace;
    request.withSource = macro != nullptr && worker.heldVersion(request.name) != macro->version;
    request.source = request.withSource ? macro->source : std::string();
    transfer = sendMessage(worker.socket(), encodeRequest(request), deadline);
  }
  std::string body, line;
  RexxOutcome outcome;
  size_t saidBytes = 0;
  Reply reply = Reply::Broken;
  while (transfer == Transfer::Done) {
    transfer = receiveMessage(worker.socket(), kReplyLimit, deadline, &body);
    if (transfer != Transfer::Done) break;
    reply = decodeReply(body, &line, &outcome);
    if (reply != Reply::Said) break;
    if (said != nullptr && saidBytes + line.size() <= kOutputLimit) said->append(line);
    saidBytes += line.size();
  }
  if (transfer == Transfer::Done && reply == Reply::Outcome) {
    *answered = true;
    if (macro != nullptr) worker.holds(request.name, macro->version);
    // The interpreter keeps the memory it ran out of, and would fail the next call too; and it
    // keeps for the next program a halt that came after the halted one's last clause.  Such a
    // worker goes, with what its program left running.
    if (outcome.code == kRexxNoResources || outcome.code == kRexxProgramHalted) {
      worker.retire(true);
    }
    return outcome;
  }
  const int code = transfer == Transfer::TimedOut ? kRexxProgramHalted
                   : transfer == Transfer::Closed ? kRexxNoResources
                                                  : kRexxInterpretationError;
  worker.retire(true);
  return RexxOutcome{code, RexxNumber::Empty, 0};
}

Request requestFor(ProgramKind kind, const char *name, const RexxArguments &arguments,
                   size_t resultSize, unsigned limitMs) {
  Request request;
  request.kind = kind;
  request.name = name;
  request.folder = currentFolder();
  request.arguments = arguments;
  request.arguments.count = arguments.count < 0 ? 0 : arguments.count > 4 ? 4 : arguments.count;
  request.resultSize = static_cast<uint32_t>(resultSize < 1                  ? 1
                                             : resultSize > kResultSizeLimit ? kResultSizeLimit
                                                                             : resultSize);
  request.limitMs = limitMs > kTimeLimitMs ? kTimeLimitMs : limitMs;
  return request;
}

bool fitsAsName(const char *name) {
  return name != nullptr && *name != '\0' && std::strlen(name) <= kNameLimit;
}

}  // namespace

bool addRexxMacro(const char *name, const char *file) {
  std::string source;
  if (!fitsAsName(name) || file == nullptr ||
      readBoundedFile(file, kSourceLimit, &source) != BoundedFileStatus::Read) {
    return false;
  }
  State &shared = state();
  std::lock_guard<std::mutex> hold(shared.lock);
  MacroText &macro = shared.macros[name];
  if (macro.version == 0 || macro.source != source) {
    macro.source = std::move(source);
    macro.version = ++shared.versions;
  }
  return true;
}

RexxOutcome callRexxMacro(const char *name, const RexxArguments &arguments, size_t resultSize,
                          unsigned limitMs) {
  if (!fitsAsName(name)) return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
  State &shared = state();
  std::lock_guard<std::mutex> hold(shared.lock);
  const auto found = shared.macros.find(name);
  if (found == shared.macros.end()) return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
  Request request = requestFor(ProgramKind::Macro, name, arguments, resultSize, limitMs);
  bool answered = false;
  return exchange(shared, request, &found->second, nullptr, &answered);
}

RexxOutcome runRexxFile(const char *file, const RexxArguments &arguments, size_t resultSize,
                        unsigned limitMs, std::string *output) {
  if (!fitsAsName(file)) return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
  State &shared = state();
  std::lock_guard<std::mutex> hold(shared.lock);
  Request request = requestFor(ProgramKind::File, file, arguments, resultSize, limitMs);
  request.collectOutput = output != nullptr;
  std::string said;
  bool answered = false;
  const RexxOutcome outcome = exchange(shared, request, nullptr, &said, &answered);
  // A run that the worker did not survive says so as the interpreter says it of a failed one.
  if (!answered && outcome.code != kRexxProgramNotFound) {
    const std::string path = std::strchr(file, '/') != nullptr || request.folder.empty()
                                 ? std::string(file)
                                 : request.folder + "/" + file;
    said += "Error " + std::to_string(-outcome.code) + " running \"" + path +
            "\": " + failureText(outcome.code) + "\n";
  }
  if (output != nullptr) output->append(said);
  return outcome;
}

void endRexxWorker() {
  State &shared = state();
  std::lock_guard<std::mutex> hold(shared.lock);
  shared.worker.retire(false);
}
