// One-shot asynchronous timers that post an event semaphore when they run out.
//
// A timer measures real elapsed time, including the time the machine was suspended: its due
// time is on the boot-time clock, and one thread serves every timer by sleeping in poll on a
// timerfd of CLOCK_BOOTTIME set to the earliest due time.  The kernel ends that wait at once on
// resume when the time fell due while the machine slept, so an alarm due during a suspend rings
// on resume instead of as late as the machine slept.  In virtual mode the clock listener posts
// the timers that fell due on the thread that moved the clock, so they have posted by the time
// PmClockAdvance or PmClockSuspend returns.  A timer posts while the table's mutex is held, so
// a timer that DosStopTimer removed can never post afterwards.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "pm/dos.h"

namespace pm {
namespace {

struct AsyncTimer {
  int64_t dueMs;  // on the boot-time clock
  HSEM semaphore;
};

void drain(int fd) {
  uint64_t count = 0;
  ssize_t n = read(fd, &count, sizeof count);
  (void)n;  // nothing to read is fine: the descriptors do not block
}

struct TimerTable {
  std::mutex mutex;
  std::map<HTIMER, AsyncTimer> timers;
  HTIMER nextHandle = 1;
  bool serving = false;
  int timerFd = -1;    // runs out at the earliest due time
  int changedFd = -1;  // written when the timers or the clock changed

  // Posts and removes every timer that is due, earliest first; the caller holds the mutex.
  void postDueTimers() {
    int64_t now = clockBootMs();
    std::vector<std::pair<int64_t, HTIMER>> due;
    for (auto &[handle, timer] : timers) {
      if (timer.dueMs <= now) due.emplace_back(timer.dueMs, handle);
    }
    std::sort(due.begin(), due.end());
    for (auto &[dueMs, handle] : due) {
      DosPostEventSem(timers[handle].semaphore);
      timers.erase(handle);
    }
  }

  int64_t earliestDueMs() const {
    int64_t earliest = INT64_MAX;
    for (auto &[handle, timer] : timers) earliest = std::min(earliest, timer.dueMs);
    return earliest;
  }

  // Sets the timerfd to the earliest due time, or disarms it; the caller holds the mutex.  In
  // virtual mode only the clock listener makes timers due.
  void armForEarliest() {
    itimerspec spec{};
    if (!timers.empty() && !clockIsVirtual()) {
      int64_t wait = std::max<int64_t>(earliestDueMs() - clockBootMs(), 1);
      spec.it_value.tv_sec = static_cast<time_t>(wait / 1000);
      spec.it_value.tv_nsec = static_cast<long>(wait % 1000) * 1000000;
    }
    timerfd_settime(timerFd, 0, &spec, nullptr);
  }

  void notifyChanged() const {
    uint64_t one = 1;
    ssize_t n = write(changedFd, &one, sizeof one);
    (void)n;  // a full counter wakes the server all the same
  }

  [[noreturn]] void serve() {
    pollfd fds[2] = {{timerFd, POLLIN, 0}, {changedFd, POLLIN, 0}};
    for (;;) {
      {
        std::lock_guard lock(mutex);
        postDueTimers();
        armForEarliest();
      }
      poll(fds, 2, -1);
      drain(timerFd);
      drain(changedFd);
    }
  }

  static void onClockChange(void *context) {
    auto *self = static_cast<TimerTable *>(context);
    std::lock_guard lock(self->mutex);
    self->postDueTimers();
    self->notifyChanged();
  }

  // Starts the serving thread and the clock listener with the first timer; mutex held.
  bool startServing() {
    if (serving) return true;
    timerFd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    changedFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (timerFd < 0 || changedFd < 0) {
      if (timerFd >= 0) close(timerFd);
      if (changedFd >= 0) close(changedFd);
      timerFd = changedFd = -1;
      return false;
    }
    serving = true;
    clockAddListener(&TimerTable::onClockChange, this);
    std::thread([this] { serve(); }).detach();
    return true;
  }
};

// Never destroyed: the serving thread runs until the process ends.
TimerTable &table() {
  static TimerTable *timers = new TimerTable;
  return *timers;
}

}  // namespace
}  // namespace pm

APIRET DosAsyncTimer(ULONG msec, HSEM hsem, PHTIMER phtimer) {
  if (phtimer == nullptr) return ERROR_INVALID_PARAMETER;
  ULONG postCount = 0;
  if (DosQueryEventSem(hsem, &postCount) != NO_ERROR) return ERROR_INVALID_HANDLE;
  pm::TimerTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  if (!table.startServing()) return ERROR_TS_NOTIMER;
  HTIMER handle = table.nextHandle++;
  table.timers[handle] = {pm::clockBootMs() + static_cast<int64_t>(msec), hsem};
  table.notifyChanged();
  *phtimer = handle;
  return NO_ERROR;
}

APIRET DosStopTimer(HTIMER htimer) {
  pm::TimerTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  if (table.timers.erase(htimer) == 0) return ERROR_TS_HANDLE;
  table.notifyChanged();
  return NO_ERROR;
}
