// One-shot asynchronous timers that post an event semaphore when they run out.
//
// One thread serves every timer: it sleeps on a condition variable until the earliest due
// time (system mode) or until the clock changes (virtual mode).  In virtual mode the clock
// listener posts the timers that fell due on the thread that moved the clock, so they have
// posted by the time PmClockAdvance returns.  A timer posts while the table's mutex is held,
// so a timer that DosStopTimer removed can never post afterwards.
#include <algorithm>
#include <condition_variable>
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
  int64_t dueMs;
  HSEM semaphore;
};

struct TimerTable {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<HTIMER, AsyncTimer> timers;
  HTIMER nextHandle = 1;
  bool serving = false;

  // Posts and removes every timer that is due, earliest first; the caller holds the mutex.
  void postDueTimers() {
    int64_t now = clockMonotonicMs();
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

  [[noreturn]] void serve() {
    std::unique_lock lock(mutex);
    for (;;) {
      postDueTimers();
      if (timers.empty() || clockIsVirtual()) {
        changed.wait(lock);
      } else {
        changed.wait_for(lock, std::chrono::milliseconds(earliestDueMs() - clockMonotonicMs()));
      }
    }
  }

  static void onClockChange(void *context) {
    auto *self = static_cast<TimerTable *>(context);
    std::lock_guard lock(self->mutex);
    self->postDueTimers();
    self->changed.notify_all();
  }

  // Starts the serving thread and the clock listener with the first timer; mutex held.
  void startServing() {
    if (serving) return;
    serving = true;
    clockAddListener(&TimerTable::onClockChange, this);
    std::thread([this] { serve(); }).detach();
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
  table.startServing();
  HTIMER handle = table.nextHandle++;
  table.timers[handle] = {pm::clockMonotonicMs() + static_cast<int64_t>(msec), hsem};
  table.changed.notify_all();
  *phtimer = handle;
  return NO_ERROR;
}

APIRET DosStopTimer(HTIMER htimer) {
  pm::TimerTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  if (table.timers.erase(htimer) == 0) return ERROR_TS_HANDLE;
  table.changed.notify_all();
  return NO_ERROR;
}
