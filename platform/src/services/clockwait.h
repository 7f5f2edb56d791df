// Timed waits on the layer's clock.  In system mode a wait sleeps until its deadline on the
// monotonic clock; in virtual mode it sleeps until PmClockAdvance carries virtual time past the
// deadline.  Every clock change wakes the waiters, which then look at their condition and their
// deadline again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "base/clock.h"

namespace pm {

// A deadline for ClockCondition::waitUntil that never comes.
inline constexpr int64_t kNoDeadline = -1;

class ClockCondition {
 public:
  // Registers a clock listener that takes `mutex` to wake the waiters, so an instance must live
  // as long as the process and the clock must never be changed while `mutex` is held.
  explicit ClockCondition(std::mutex &mutex) : mutex_(mutex) {
    clockAddListener(&ClockCondition::onClockChange, this);
  }
  ClockCondition(const ClockCondition &) = delete;
  ClockCondition &operator=(const ClockCondition &) = delete;

  void notifyAll() { condition_.notify_all(); }

  // Waits, with `lock` holding the mutex given at construction, until ready() holds or the
  // monotonic clock reaches deadlineMs (kNoDeadline: no deadline).  Answers ready().
  template <class Ready>
  bool waitUntil(std::unique_lock<std::mutex> &lock, int64_t deadlineMs, Ready ready) {
    while (!ready()) {
      if (deadlineMs == kNoDeadline) {
        condition_.wait(lock);
        continue;
      }
      int64_t now = clockMonotonicMs();
      if (now >= deadlineMs) return false;
      if (clockIsVirtual()) {
        condition_.wait(lock);
      } else {
        condition_.wait_for(lock, std::chrono::milliseconds(deadlineMs - now));
      }
    }
    return true;
  }

 private:
  static void onClockChange(void *context) {
    auto *self = static_cast<ClockCondition *>(context);
    std::lock_guard lock(self->mutex_);
    self->condition_.notify_all();
  }

  std::mutex &mutex_;
  std::condition_variable condition_;
};

}  // namespace pm
