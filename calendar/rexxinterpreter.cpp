// The calls into Regina: the macro space in storage, program files from the current folder,
// the time limit through the interpreter's halt flag, and result texts read as whole numbers.
// Regina is loaded with the first program run, not with the program: the clock shows no
// calendar most of the time, and would otherwise carry the interpreter all along.
#define INCL_REXXSAA
#include "rexxinterpreter.h"

#include <dlfcn.h>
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

#include "boundedfile.h"
#include "pm/entrypoints.h"

namespace {

constexpr size_t kMacroFileLimit = 1 << 20;
constexpr size_t kOutputLimit = 64 << 10;
// A program that catches the halt condition is halted again this often after its limit.
constexpr long kHaltRepeatMs = 100;

// ---- The interpreter's library ----

// The Regina calls the calendar makes.
struct Regina {
  decltype(&RexxStart) start = nullptr;
  decltype(&RexxFreeMemory) freeMemory = nullptr;
  decltype(&RexxSetHalt) setHalt = nullptr;
  decltype(&RexxRegisterExitExe) registerExit = nullptr;
};

// The library, loaded at the first run and kept; null when it cannot be loaded.  Its symbols
// are global, as when linked, for the external function packages that Regina loads itself.
const Regina *regina() {
  static const Regina *loaded = []() -> const Regina * {
    void *library = dlopen("libregina.so.3", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) return nullptr;
    static Regina calls;
    const PMENTRYPOINT entries[] = {
        {"RexxStart", reinterpret_cast<void **>(&calls.start)},
        {"RexxFreeMemory", reinterpret_cast<void **>(&calls.freeMemory)},
        {"RexxSetHalt", reinterpret_cast<void **>(&calls.setHalt)},
        {"RexxRegisterExitExe", reinterpret_cast<void **>(&calls.registerExit)},
    };
    if (!PmBindEntryPoints(library, entries, sizeof entries / sizeof entries[0])) {
      dlclose(library);
      return nullptr;
    }
    return &calls;
  }();
  return loaded;
}

// ---- Whole numbers ----

bool isRexxBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

RexxNumber readRexxWholeNumber(const char *text, size_t length, int *value) {
  size_t at = 0;
  size_t end = length;
  while (at < end && isRexxBlank(text[at])) ++at;
  while (end > at && isRexxBlank(text[end - 1])) --end;
  if (at == end) return RexxNumber::Empty;

  bool negative = false;
  if (text[at] == '+' || text[at] == '-') {
    negative = text[at] == '-';
    ++at;
    while (at < end && isRexxBlank(text[at])) ++at;
  }
  // The significant digits of the mantissa, without leading zeros, and the power of ten that
  // scales them.
  std::string digits;
  long scale = 0;
  bool anyDigit = false;
  for (; at < end && isDigit(text[at]); ++at) {
    anyDigit = true;
    if (!digits.empty() || text[at] != '0') digits += text[at];
  }
  if (at < end && text[at] == '.') {
    for (++at; at < end && isDigit(text[at]); ++at) {
      anyDigit = true;
      if (!digits.empty() || text[at] != '0') digits += text[at];
      if (!digits.empty()) --scale;
    }
  }
  if (!anyDigit) return RexxNumber::NotWhole16;
  if (at < end && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < end && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
    if (at == end || !isDigit(text[at])) return RexxNumber::NotWhole16;
    long exponent = 0;
    for (; at < end && isDigit(text[at]); ++at) {
      if (exponent < 1000000000L) exponent = exponent * 10 + (text[at] - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  if (at != end) return RexxNumber::NotWhole16;

  // Trailing zeros of a fraction make no fraction: 53.00 is the whole number 53.
  while (scale < 0 && !digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  if (digits.empty()) {
    *value = 0;
    return RexxNumber::Whole16;
  }
  if (scale < 0) return RexxNumber::NotWhole16;
  if (static_cast<long>(digits.size()) + scale > 5) return RexxNumber::NotWhole16;
  long magnitude = 0;
  for (char digit : digits) magnitude = magnitude * 10 + (digit - '0');
  for (long i = 0; i < scale; ++i) magnitude *= 10;
  const long signedValue = negative ? -magnitude : magnitude;
  if (signedValue < -32768 || signedValue > 32767) return RexxNumber::NotWhole16;
  *value = static_cast<int>(signedValue);
  return RexxNumber::Whole16;
}

namespace {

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
  // A program runs only on a loaded interpreter.
  if (programRunning) regina()->setHalt(getpid(), static_cast<LONG>(syscall(SYS_gettid)));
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
// it, which would keep the clock from ending on those signals.  Every call into the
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
    if (image.strptr != nullptr) regina()->freeMemory(image.strptr);
  }
};

std::mutex macroLock;
std::map<std::string, std::shared_ptr<Macro>> &macroSpace() {
  static auto *space = new std::map<std::string, std::shared_ptr<Macro>>;
  return *space;
}

std::shared_ptr<Macro> findMacro(const char *name) {
  std::lock_guard<std::mutex> hold(macroLock);
  auto found = macroSpace().find(name);
  return found != macroSpace().end() ? found->second : nullptr;
}

bool isRegularFile(const char *path) {
  struct stat status {};
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// ---- Running ----

// The collected output of the program file that runs on this thread, if any.
thread_local std::string *programOutput = nullptr;

void appendOutput(const RXSTRING &line) {
  if (programOutput == nullptr || line.strptr == nullptr) return;
  const size_t room = kOutputLimit - std::min(kOutputLimit, programOutput->size());
  const size_t length = std::min<size_t>(line.strlength, room > 0 ? room - 1 : 0);
  if (length == 0) return;
  programOutput->append(line.strptr, length);
  programOutput->push_back('\n');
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
    if (regina() == nullptr) return false;
    InterpreterCall call;
    const APIRET rc = regina()->registerExit(kIoExitName, onProgramIo, nullptr);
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
  // Without the interpreter no program can start: "Failure during initialization".
  const Regina *rexx = regina();
  if (rexx == nullptr) return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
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
    outcome.code =
        static_cast<int>(rexx->start(arguments.count, texts.strings, programName, instore, nullptr,
                                     RXFUNCTION, exits, &returnCode, &result));
    limitTimer.disarm();
  }
  if (result.strptr != nullptr) {
    outcome.number = readRexxWholeNumber(result.strptr, result.strlength, &outcome.value);
    if (result.strptr != buffer) rexx->freeMemory(result.strptr);
  }
  return outcome;
}

}  // namespace

bool addRexxMacro(const char *name, const char *file) {
  std::string source;
  if (name == nullptr || file == nullptr ||
      readBoundedFile(file, kMacroFileLimit, &source) != BoundedFileStatus::Read) {
    return false;
  }
  std::lock_guard<std::mutex> hold(macroLock);
  std::shared_ptr<Macro> &slot = macroSpace()[name];
  if (slot == nullptr || slot->source != source) {
    auto macro = std::make_shared<Macro>();
    macro->source = std::move(source);
    slot = std::move(macro);
  }
  return true;
}

RexxOutcome callRexxMacro(const char *name, const RexxArguments &arguments, char *buffer,
                          size_t size, unsigned limitMs) {
  const std::shared_ptr<Macro> macro = name != nullptr ? findMacro(name) : nullptr;
  if (macro == nullptr) return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};

  RXSTRING instore[2];
  instore[0].strptr = macro->source.data();
  instore[0].strlength = static_cast<ULONG>(macro->source.size());
  {
    std::lock_guard<std::mutex> hold(macroLock);
    instore[1] = macro->image;
  }
  const bool tokenising = instore[1].strptr == nullptr;
  RexxOutcome outcome = start(name, instore, arguments, nullptr, buffer, size, limitMs);
  if (tokenising && instore[1].strptr != nullptr) {
    std::lock_guard<std::mutex> hold(macroLock);
    if (macro->image.strptr == nullptr) {
      macro->image = instore[1];
    } else {
      regina()->freeMemory(instore[1].strptr);  // another thread kept its image first
    }
  }
  return outcome;
}

RexxOutcome runRexxFile(const char *file, const RexxArguments &arguments, char *buffer, size_t size,
                        unsigned limitMs, std::string *output) {
  if (file == nullptr) return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
  const std::string path = std::strchr(file, '/') != nullptr ? file : std::string("./") + file;
  if (!isRegularFile(path.c_str())) {
    return RexxOutcome{kRexxProgramNotFound, RexxNumber::Empty, 0};
  }
  RXSYSEXIT exits[2] = {{const_cast<char *>(kIoExitName), RXSIO}, {nullptr, RXENDLST}};
  const bool captured = output != nullptr && registerIoExit();
  programOutput = captured ? output : nullptr;
  RexxOutcome outcome =
      start(path.c_str(), nullptr, arguments, captured ? exits : nullptr, buffer, size, limitMs);
  programOutput = nullptr;
  return outcome;
}
