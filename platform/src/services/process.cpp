// Child processes: started without a shell, and waited for or polled.
//
// Each asynchronous child gets a small thread that waits for its end, so that no child is left
// a zombie when nobody asks for its result.  The result of a child started with
// EXEC_ASYNCRESULT is kept until DosWaitChild collects it, for the latest 64 children that
// ended: a program that starts children and never collects them (an editor that outlives the
// one look its starter takes) does not grow the table for ever.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pm/dos.h"
#include "pm/testing.h"

extern char **environ;

namespace pm {
namespace {

// How a child ended, for RESULTCODES.codeTerminate; a signal's number goes to codeResult.
constexpr ULONG kEndedNormally = 0;
constexpr ULONG kEndedByTrap = 2;
constexpr ULONG kEndedByKill = 3;

RESULTCODES resultOf(int status) {
  if (WIFEXITED(status)) return {kEndedNormally, static_cast<ULONG>(WEXITSTATUS(status))};
  int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  bool trap = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
  return {trap ? kEndedByTrap : kEndedByKill, static_cast<ULONG>(signal)};
}

// Ended children whose results wait for DosWaitChild, at most; beyond, the one that ended first
// goes.
constexpr size_t kKeptResults = 64;

struct Child {
  bool collectable = false;  // started with EXEC_ASYNCRESULT
  bool ended = false;
  uint64_t endOrder = 0;  // ended children: the how-manieth end this was
  RESULTCODES result{};
};

struct ChildTable {
  std::mutex mutex;
  std::condition_variable ended;
  std::map<pid_t, Child> children;
  uint64_t ends = 0;

  // With the mutex held: drops the earliest result beyond the kept ones.
  void forgetOldResults() {
    size_t kept = 0;
    auto earliest = children.end();
    for (auto it = children.begin(); it != children.end(); ++it) {
      if (!it->second.ended) continue;
      ++kept;
      if (earliest == children.end() || it->second.endOrder < earliest->second.endOrder)
        earliest = it;
    }
    if (kept > kKeptResults) children.erase(earliest);
  }

  // Waits for one asynchronous child on its own thread and records how it ended.
  void watch(pid_t pid, bool collectable) {
    {
      std::lock_guard lock(mutex);
      children[pid].collectable = collectable;
    }
    std::thread([this, pid] {
      int status = 0;
      pid_t reaped;
      do {
        reaped = waitpid(pid, &status, 0);
      } while (reaped < 0 && errno == EINTR);
      std::lock_guard lock(mutex);
      auto it = children.find(pid);
      if (it == children.end()) return;
      if (!it->second.collectable || reaped != pid) {
        children.erase(it);
      } else {
        it->second.ended = true;
        it->second.endOrder = ++ends;
        it->second.result = resultOf(status);
        forgetOldResults();
      }
      ended.notify_all();
    }).detach();
  }
};

// Never destroyed: waiting threads may record a child's end while the process exits.
ChildTable &table() {
  static ChildTable *children = new ChildTable;
  return *children;
}

// "prog\0args\0\0": the program's own name, then the arguments, split at blanks; a part in
// double quotes stays one argument, blanks and all.
std::vector<std::string> argumentList(PCSZ pArg, PCSZ pName) {
  std::vector<std::string> arguments;
  if (pArg == nullptr || *pArg == '\0') {
    arguments.emplace_back(pName);
    if (pArg == nullptr) return arguments;
  } else {
    arguments.emplace_back(pArg);
  }
  const char *text = pArg + std::strlen(pArg) + 1;
  std::string current;
  bool inArgument = false, quoted = false;
  for (; *text != '\0'; ++text) {
    char c = *text;
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

// "NAME=value\0...\0\0"; empty or absent: the caller's own environment.
std::vector<std::string> environmentList(PCSZ pEnv) {
  std::vector<std::string> variables;
  if (pEnv == nullptr || *pEnv == '\0') {
    for (char **variable = environ; *variable != nullptr; ++variable) {
      variables.emplace_back(*variable);
    }
    return variables;
  }
  for (const char *entry = pEnv; *entry != '\0'; entry += std::strlen(entry) + 1) {
    variables.emplace_back(entry);
  }
  return variables;
}

std::vector<char *> pointers(std::vector<std::string> &texts) {
  std::vector<char *> list;
  for (std::string &text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

APIRET errorOfSpawn(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case ELOOP:
    case ENAMETOOLONG:
      return ERROR_FILE_NOT_FOUND;
    case ENOEXEC:
      return ERROR_BAD_FORMAT;
    default:
      return ERROR_NOT_ENOUGH_MEMORY;
  }
}

void copyName(PCHAR buffer, LONG size, PCSZ name) {
  if (buffer == nullptr || size <= 0) return;
  size_t length = std::min<size_t>(std::strlen(name), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, name, length);
  buffer[length] = '\0';
}

APIRET waitForOwnChild(pid_t pid, ULONG option, RESULTCODES &result, PID &ended) {
  int status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(pid, &status, option == DCWW_NOWAIT ? WNOHANG : 0);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == 0) return ERROR_CHILD_NOT_COMPLETE;
  if (reaped < 0) return pid == -1 ? ERROR_WAIT_NO_CHILDREN : ERROR_INVALID_PROCID;
  result = resultOf(status);
  ended = static_cast<PID>(reaped);
  return NO_ERROR;
}

}  // namespace
}  // namespace pm

APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,
                  PRESULTCODES pRes, PCSZ pName) {
  if (pName == nullptr || *pName == '\0' || execFlag > EXEC_ASYNCRESULT ||
      (pRes == nullptr && execFlag != EXEC_ASYNC)) {
    return ERROR_INVALID_PARAMETER;
  }
  std::vector<std::string> arguments = pm::argumentList(pArg, pName);
  std::vector<std::string> variables = pm::environmentList(pEnv);
  std::vector<char *> argv = pm::pointers(arguments);
  std::vector<char *> envp = pm::pointers(variables);

  // The child starts with no blocked and no ignored signals, in a session of its own, so
  // that it outlives the program's terminal.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, pName, nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    pm::copyName(pObjname, cbObjname, pName);
    return pm::errorOfSpawn(error);
  }

  if (execFlag == EXEC_SYNC) {
    PID ended = 0;
    return pm::waitForOwnChild(pid, DCWW_WAIT, *pRes, ended);
  }
  pm::table().watch(pid, execFlag == EXEC_ASYNCRESULT);
  if (execFlag == EXEC_ASYNCRESULT) *pRes = {static_cast<ULONG>(pid), 0};
  return NO_ERROR;
}

// pid 0 waits for any child.  Children started with EXEC_ASYNCRESULT answer from the record of
// their waiting thread; others are waited for directly.
APIRET DosWaitChild(ULONG /*action*/, ULONG option, PRESULTCODES pres, PPID ppid, PID pid) {
  if (option != DCWW_WAIT && option != DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  pm::ChildTable &table = pm::table();
  std::unique_lock lock(table.mutex);
  auto collectable = [&](auto &entry) {
    return entry.second.collectable && (pid == 0 || entry.first == static_cast<pid_t>(pid));
  };
  auto anyCollectable = [&] {
    for (auto &entry : table.children) {
      if (collectable(entry)) return true;
    }
    return false;
  };
  RESULTCODES result{};
  PID ended = 0;
  if (anyCollectable()) {
    for (;;) {
      auto it = table.children.begin();
      while (it != table.children.end() && !(collectable(*it) && it->second.ended)) ++it;
      if (it != table.children.end()) {
        result = it->second.result;
        ended = static_cast<PID>(it->first);
        table.children.erase(it);
        break;
      }
      if (option == DCWW_NOWAIT) return ERROR_CHILD_NOT_COMPLETE;
      table.ended.wait(lock);
      // Another wait for any child may have taken the end of the ones asked for.
      if (!anyCollectable()) return pid == 0 ? ERROR_WAIT_NO_CHILDREN : ERROR_INVALID_PROCID;
    }
  } else {
    lock.unlock();
    APIRET rc = pm::waitForOwnChild(pid == 0 ? -1 : static_cast<pid_t>(pid), option, result, ended);
    if (rc != NO_ERROR) return rc;
  }
  if (pres != nullptr) *pres = result;
  if (ppid != nullptr) *ppid = ended;
  return NO_ERROR;
}

PMAPI ULONG PmQueryChildRecords(void) {
  pm::ChildTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  return static_cast<ULONG>(table.children.size());
}
