// The worker's calls into Regina: the macro space in storage, program files from the current
// folder, and the time limit through the interpreter's halt flag.  The worker runs one program
// at a time on its one thread.
#define INCL_REXXSAA
#include "rexxinterpreter.h"

#include <pthread.h>
#include <rexxsaa.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "rexxnumber.h"

namespace {

constexpr size_t kOutputLimit = 64 << 10;
// A program that catches the halt condition is halted again this often after its limit.
constexpr long kHaltRepeatMs = 100;

// ---- The time limit ----
//
// Regina halts the program of the thread that calls RexxSetHalt, at its next clause.  So the
// limit is a timer of the calling thread whose signal interrupts the program on that same
// thread, and the signal's handler raises the halt there.  The handler is installed without
// SA_RESTART, so that a program waiting in a sleep or a read is woken to see the halt.

int haltSignal() { return SIGRTMIN + 5; }

thread_local volatile sig_atomic_t programRunning = 0;

void onTimeLimit(int) {
  const int savedErrno = errno;
  if (programRunning) RexxSetHalt(getpid(), static_cast<LONG>(syscall(SYS_gettid)));
  errno = savedErrno;
}

void installHaltHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_handler = onTimeLimit;
    sigemptyset(&action.sa_mask);
    sigaction(haltSignal(), &action, nullptr);
  });
}

// One timer per thread, made at the thread's first program run.
class LimitTimer {
 public:
  LimitTimer() {
    installHaltHandler();
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = haltSignal();
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));  // sigev_notify_thread_id
    made_ = timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
  }
  ~LimitTimer() {
    if (made_) timer_delete(timer_);
  }
  LimitTimer(const LimitTimer &) = delete;
  LimitTimer &operator=(const LimitTimer &) = delete;

  void arm(unsigned limitMs) {
    if (!made_) return;
    struct itimerspec spec {};
    spec.it_value.tv_sec = limitMs / 1000;
    spec.it_value.tv_nsec = static_cast<long>(limitMs % 1000) * 1000000L;
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;
    spec.it_interval.tv_nsec = kHaltRepeatMs * 1000000L;
    timer_settime(timer_, 0, &spec, nullptr);
  }

  // Stops the timer and drops a signal that is still on its way, so that a halt meant for
  // this run cannot stop the next one.
  void disarm() {
    if (!made_) return;
    sigset_t halt;
    sigemptyset(&halt);
    sigaddset(&halt, haltSignal());
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &halt, &previous);
    struct itimerspec stop {};
    timer_settime(timer_, 0, &stop, nullptr);
    programRunning = 0;
    const struct timespec none {};
    while (sigtimedwait(&halt, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

 private:
  timer_t timer_{};
  bool made_ = false;
};

thread_local LimitTimer limitTimer;

// Regina sets up handlers of its own for SIGTERM, SIGINT and SIGHUP when a thread first calls
// it, which would keep the worker from ending on those signals.  Every call into the
// interpreter puts the program's own handlers back afterwards.
class InterpreterCall {
 public:
  InterpreterCall() {
    for (size_t i = 0; i < kCount; ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
  }
  ~InterpreterCall() {
    for (size_t i = 0; i < kCount; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }
  InterpreterCall(const InterpreterCall &) = delete;
  InterpreterCall &operator=(const InterpreterCall &) = delete;

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  static constexpr size_t kCount = sizeof kSignals / sizeof kSignals[0];
  struct sigaction saved_[kCount] {};
};

// ---- The macro space ----

struct Macro {
  std::string source;
  RXSTRING image{};  // the tokenised program, once a run has made it

  Macro() = default;
  Macro(const Macro &) = delete;
  Macro &operator=(const Macro &) = delete;
  ~Macro() {
    if (image.strptr != nullptr) RexxFreeMemory(image.strptr);
  }
};

std::map<std::string, std::unique_ptr<Macro>> &macroSpace() {
  static auto *space = new std::map<std::string, std::unique_ptr<Macro>>;
  return *space;
}

bool isRegularFile(const char *path) {
  struct stat status {};
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// ---- Running ----

// Where the lines of the program file that runs on this thread go, if anywhere, and how much of
// the bound they have taken.
thread_local const RexxLineSink *programSaid = nullptr;
thread_local size_t saidBytes = 0;

void appendOutput(const RXSTRING &line) {
  if (programSaid == nullptr || line.strptr == nullptr) return;
  const size_t room = kOutputLimit - std::min(kOutputLimit, saidBytes);
  const size_t length = std::min<size_t>(line.strlength, room > 0 ? room - 1 : 0);
  if (length == 0) return;
  std::string text(line.strptr, length);
  text.push_back('\n');
  saidBytes += text.size();
  (*programSaid)(text);
}

LONG APIENTRY onProgramIo(LONG function, LONG subfunction, PEXIT parameters) {
  if (function != RXSIO) return RXEXIT_NOT_HANDLED;
  switch (subfunction) {
    case RXSIOSAY:
      appendOutput(reinterpret_cast<RXSIOSAY_PARM *>(parameters)->rxsio_string);
      return RXEXIT_HANDLED;
    case RXSIOTRC:
      appendOutput(reinterpret_cast<RXSIOTRC_PARM *>(parameters)->rxsio_string);
      return RXEXIT_HANDLED;
    case RXSIOTRD: {
      RXSTRING &answer = reinterpret_cast<RXSIOTRD_PARM *>(parameters)->rxsiotrd_retc;
      answer.strlength = 0;
      return RXEXIT_HANDLED;
    }
    case RXSIODTR: {
      RXSTRING &answer = reinterpret_cast<RXSIODTR_PARM *>(parameters)->rxsiodtr_retc;
      answer.strlength = 0;
      return RXEXIT_HANDLED;
    }
    default:
      return RXEXIT_NOT_HANDLED;
  }
}

constexpr char kIoExitName[] = "tamzelcalendario";

// Regina keeps exit handlers per thread.
bool registerIoExit() {
  thread_local const bool registered = [] {
    InterpreterCall call;
    const APIRET rc = RexxRegisterExitExe(kIoExitName, onProgramIo, nullptr);
    return rc == RXEXIT_OK || rc == RXEXIT_DUP;
  }();
  return registered;
}

struct ArgumentTexts {
  char text[4][24] = {};
  RXSTRING strings[4] = {};
};

void formatArguments(const RexxArguments &arguments, ArgumentTexts *texts) {
  for (int i = 0; i < arguments.count && i < 4; ++i) {
    const int length =
        std::snprintf(texts->text[i], sizeof texts->text[i], "%ld", arguments.values[i]);
    texts->strings[i].strptr = texts->text[i];
    texts->strings[i].strlength = static_cast<ULONG>(length);
  }
}

// One RexxStart under the time limit; the result is read and its storage released here.
RexxOutcome start(const char *programName, PRXSTRING instore, const RexxArguments &arguments,
                  PRXSYSEXIT exits, char *buffer, size_t size, unsigned limitMs) {
  ArgumentTexts texts;
  formatArguments(arguments, &texts);
  RXSTRING result;
  result.strptr = buffer;
  result.strlength = static_cast<ULONG>(size);
  SHORT returnCode = 0;

  RexxOutcome outcome;
  {
    InterpreterCall call;
    programRunning = 1;
    limitTimer.arm(limitMs);
    outcome.code = static_cast<int>(RexxStart(arguments.count, texts.strings, programName, instore,
                                              nullptr, RXFUNCTION, exits, &returnCode, &result));
    limitTimer.disarm();
  }
  if (result.strptr != nullptr) {
    outcome.number = readRexxWholeNumber(result.strptr, result.strlength, &outcome.value);
    if (result.strptr != buffer) RexxFreeMemory(result.strptr);
  }
  return outcome;
}

}  // namespace

void keepRexxProgram(const std::string &name, const std::string &source) {
  std::unique_ptr<Macro> &slot = macroSpace()[name];
  if (slot != nullptr && slot->source == source) return;
  slot = std::make_unique<Macro>();
  slot->source = source;
}

RexxOutcome runKeptRexxProgram(const std::string &name, const RexxArguments &arguments,
                               char *buffer, size_t size, unsigned limitMs) {
  const auto found = macroSpace().find(name);
  if (found == macroSpace().end()) return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
  Macro &macro = *found->second;
  RXSTRING instore[2];
  instore[0].strptr = macro.source.data();
  instore[0].strlength = static_cast<ULONG>(macro.source.size());
  instore[1] = macro.image;
  const RexxOutcome outcome =
      start(name.c_str(), instore, arguments, nullptr, buffer, size, limitMs);
  if (macro.image.strptr == nullptr) macro.image = instore[1];
  return outcome;
}

RexxOutcome runRexxProgramFile(const char *file, const RexxArguments &arguments, char *buffer,
                               size_t size, unsigned limitMs, const RexxLineSink &said) {
  if (file == nullptr) return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
  const std::string path = std::strchr(file, '/') != nullptr ? file : std::string("./") + file;
  if (!isRegularFile(path.c_str())) {
    return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
  }
  RXSYSEXIT exits[2] = {{const_cast<char *>(kIoExitName), RXSIO}, {nullptr, RXENDLST}};
  const bool captured = said && registerIoExit();
  programSaid = captured ? &said : nullptr;
  saidBytes = 0;
  RexxOutcome outcome =
      start(path.c_str(), nullptr, arguments, captured ? exits : nullptr, buffer, size, limitMs);
  programSaid = nullptr;
  return outcome;
}
