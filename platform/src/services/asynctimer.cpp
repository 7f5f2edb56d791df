// One-shot asynchronous timers that post an event semaphore when they run out.
//
// An interval timer (DosAsyncTimer) measures real elapsed time, including the time the machine
// was suspended: its due time is on the boot-time clock.  A wall-clock timer (DosAsyncTimerAt)
// runs out when the wall clock reaches its moment, and also as soon as the wall clock is set,
// so that its owner can look at the clock again.  One thread serves every timer by sleeping in
// poll on two timerfds: one of CLOCK_BOOTTIME set to the earliest interval's end, and one of
// CLOCK_REALTIME set to the earliest wall-clock moment, with TFD_TIMER_CANCEL_ON_SET, so that
// the kernel ends the wait when the clock is set (and on resume from a suspend, which counts
// as a setting of the clock).  An interval or a moment that fell due while the machine slept
// ends the wait at once on resume.
//
// In virtual mode the clock listener posts the timers that fell due on the thread that moved
// the clock, so they have posted by the time PmClockAdvance or PmClockSuspend returns; a change
// of the virtual wall clock against the monotonic clock (PmClockSet, PmClockSuspend, the return
// to system time) counts as a setting of the clock, as it does for the kernel.  A timer posts
// while the table's mutex is held, so a timer that DosStopTimer removed can never post
// afterwards.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
  bool onWallClock;  // DosAsyncTimerAt: due on the wall clock, and when the clock is set
  int64_t dueMs;     // on the boot-time clock, or on the wall clock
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
  int timerFd = -1;    // runs out at the earliest interval's end
  int wallFd = -1;     // runs out at the earliest wall-clock moment, or when the clock is set
  int changedFd = -1;  // written when the timers or the clock changed
  // The wall clock less the monotonic clock at the last look: it changes when the clock is set.
  int64_t wallOffsetMs = 0;

  // Posts and removes every timer that is due, earliest first, and every wall-clock timer when
  // the clock was set; the caller holds the mutex.
  void postDueTimers(bool clockWasSet) {
    const int64_t boot = clockBootMs();
    const int64_t wall = clockWallMs();
    std::vector<std::pair<int64_t, HTIMER>> due;
    for (auto &[handle, timer] : timers) {
      const bool isDue =
          timer.onWallClock ? clockWasSet || timer.dueMs <= wall : timer.dueMs <= boot;
      if (isDue) due.emplace_back(timer.dueMs, handle);
    }
    std::sort(due.begin(), due.end());
    for (auto &[dueMs, handle] : due) {
      DosPostEventSem(timers[handle].semaphore);
      timers.erase(handle);
    }
  }

  // Whether the wall clock moved against the monotonic clock since the last look.
  bool clockWasSetSinceLastLook() {
    const int64_t offset = clockWallMs() - clockMonotonicMs();
    const bool set = offset != wallOffsetMs;
    wallOffsetMs = offset;
    return set;
  }

  int64_t earliestDueMs(bool onWallClock) const {
    int64_t earliest = INT64_MAX;
    for (auto &[handle, timer] : timers) {
      if (timer.onWallClock == onWallClock) earliest = std::min(earliest, timer.dueMs);
    }
    return earliest;
  }

  static timespec timespecOf(int64_t ms) {
    return {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  }

  // Sets the timerfds to the earliest due times, or disarms them; the caller holds the mutex.
  // In virtual mode only the clock listener makes timers due.
  void armForEarliest() {
    itimerspec interval{};
    itimerspec moment{};
    if (!clockIsVirtual()) {
      if (int64_t due = earliestDueMs(false); due != INT64_MAX) {
        interval.it_value = timespecOf(std::max<int64_t>(due - clockBootMs(), 1));
      }
      if (int64_t due = earliestDueMs(true); due != INT64_MAX) {
        moment.it_value = timespecOf(std::max<int64_t>(due, 1));
      }
    }
    timerfd_settime(timerFd, 0, &interval, nullptr);
    // A kernel that cannot cancel on a setting of the clock still gives the moment.
    if (timerfd_settime(wallFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &moment, nullptr) != 0)
      timerfd_settime(wallFd, TFD_TIMER_ABSTIME, &moment, nullptr);
  }

  // Reads the wall-clock timerfd; answers whether the kernel cancelled it because the clock
  // was set.
  bool wallTimerCancelled() const {
    uint64_t count = 0;
    return read(wallFd, &count, sizeof count) < 0 && errno == ECANCELED;
  }

  void notifyChanged() const {
    uint64_t one = 1;
    ssize_t n = write(changedFd, &one, sizeof one);
    (void)n;  // a full counter wakes the server all the same
  }

  [[noreturn]] void serve() {
    pollfd fds[3] = {{timerFd, POLLIN, 0}, {wallFd, POLLIN, 0}, {changedFd, POLLIN, 0}};
    bool clockWasSet = false;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        postDueTimers(clockWasSet);
        armForEarliest();
      }
      poll(fds, 3, -1);
      drain(timerFd);
      clockWasSet = wallTimerCancelled();
      drain(changedFd);
    }
  }

  static void onClockChange(void *context) {
    auto *self = static_cast<TimerTable *>(context);
    std::lock_guard lock(self->mutex);
    self->postDueTimers(self->clockWasSetSinceLastLook());
    self->notifyChanged();
  }

  // Starts the serving thread and the clock listener with the first timer; mutex held.
  bool startServing() {
    if (serving) return true;
    timerFd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    wallFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    changedFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (timerFd < 0 || wallFd < 0 || changedFd < 0) {
      for (int fd : {timerFd, wallFd, changedFd}) {
        if (fd >= 0) close(fd);
      }
      timerFd = wallFd = changedFd = -1;
      return false;
    }
    serving = true;
    wallOffsetMs = clockWallMs() - clockMonotonicMs();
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

namespace pm {
namespace {

APIRET startTimer(bool onWallClock, int64_t dueMs, HSEM hsem, PHTIMER phtimer) {
  if (phtimer == nullptr) return ERROR_INVALID_PARAMETER;
  ULONG postCount = 0;
  if (DosQueryEventSem(hsem, &postCount) != NO_ERROR) return ERROR_INVALID_HANDLE;
  TimerTable &timers = table();
  std::lock_guard lock(timers.mutex);
  if (!timers.startServing()) return ERROR_TS_NOTIMER;
  HTIMER handle = timers.nextHandle++;
  timers.timers[handle] = {onWallClock, dueMs, hsem};
  timers.notifyChanged();
  *phtimer = handle;
  return NO_ERROR;
}

}  // namespace
}  // namespace pm

APIRET DosAsyncTimer(ULONG msec, HSEM hsem, PHTIMER phtimer) {
  return pm::startTimer(false, pm::clockBootMs() + static_cast<int64_t>(msec), hsem, phtimer);
}

APIRET DosAsyncTimerAt(int64_t llWallMs, HSEM hsem, PHTIMER phtimer) {
  return pm::startTimer(true, llWallMs, hsem, phtimer);
}

APIRET DosStopTimer(HTIMER htimer) {
  pm::TimerTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  if (table.timers.erase(htimer) == 0) return ERROR_TS_HANDLE;
  table.notifyChanged();
  return NO_ERROR;
}
