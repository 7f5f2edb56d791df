// The layer's clock: the system clocks, or virtual time that only tests move.
//
// In virtual mode the wall clock, the monotonic clock and the boot-time clock stand still until
// PmClockAdvance moves them all; PmClockSet changes only the wall clock, as setting the system
// time would, and PmClockSuspend moves the wall and boot-time clocks but not the monotonic one,
// as a machine that sleeps does.  The monotonic clocks never run backwards, also across a return
// to system time: they then carry on from the virtual values they had reached.
#include "base/clock.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "pm/testing.h"

namespace pm {
namespace {

int64_t readSystemClockMs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct ClockState {
  std::mutex mutex;
  // Set for good once virtual time was entered: until then the clocks are the system's, without
  // offsets, and read without the mutex (a program's display thread reads them at every turn).
  std::atomic<bool> everVirtual{false};
  bool isVirtual = false;
  int64_t virtualWallMs = 0;
  int64_t virtualMonotonicMs = 0;
  int64_t virtualBootMs = 0;
  // Added to CLOCK_MONOTONIC and CLOCK_BOOTTIME in system mode, so that leaving virtual time
  // never goes back.
  int64_t monotonicOffsetMs = 0;
  int64_t bootOffsetMs = 0;

  std::mutex listenerMutex;
  std::vector<std::pair<ClockListener, void *>> listeners;

  int64_t systemMonotonicMs() const {
    return readSystemClockMs(CLOCK_MONOTONIC) + monotonicOffsetMs;
  }
  int64_t systemBootMs() const { return readSystemClockMs(CLOCK_BOOTTIME) + bootOffsetMs; }

  // Freezes the clocks at their present values; the caller holds the mutex.
  void enterVirtualMode() {
    if (isVirtual) return;
    virtualWallMs = readSystemClockMs(CLOCK_REALTIME);
    virtualMonotonicMs = systemMonotonicMs();
    virtualBootMs = systemBootMs();
    everVirtual.store(true);
    isVirtual = true;
  }
};

// Never destroyed: timer and watcher threads may read the clock while the process exits.
ClockState &state() {
  static ClockState *clock = new ClockState;
  return *clock;
}

void notifyListeners() {
  ClockState &clock = state();
  std::vector<std::pair<ClockListener, void *>> listeners;
  {
    std::lock_guard lock(clock.listenerMutex);
    listeners = clock.listeners;
  }
  for (auto &[listener, context] : listeners) listener(context);
}

}  // namespace

int64_t clockMonotonicMs() {
  ClockState &clock = state();
  if (!clock.everVirtual.load()) return readSystemClockMs(CLOCK_MONOTONIC);
  std::lock_guard lock(clock.mutex);
  return clock.isVirtual ? clock.virtualMonotonicMs : clock.systemMonotonicMs();
}

int64_t clockBootMs() {
  ClockState &clock = state();
  if (!clock.everVirtual.load()) return readSystemClockMs(CLOCK_BOOTTIME);
  std::lock_guard lock(clock.mutex);
  return clock.isVirtual ? clock.virtualBootMs : clock.systemBootMs();
}

int64_t clockWallMs() {
  ClockState &clock = state();
  if (!clock.everVirtual.load()) return readSystemClockMs(CLOCK_REALTIME);
  std::lock_guard lock(clock.mutex);
  return clock.isVirtual ? clock.virtualWallMs : readSystemClockMs(CLOCK_REALTIME);
}

bool clockIsVirtual() {
  ClockState &clock = state();
  if (!clock.everVirtual.load()) return false;
  std::lock_guard lock(clock.mutex);
  return clock.isVirtual;
}

void clockAddListener(ClockListener listener, void *context) {
  ClockState &clock = state();
  std::lock_guard lock(clock.listenerMutex);
  clock.listeners.emplace_back(listener, context);
}

}  // namespace pm

void PmClockSet(int64_t epochMs) {
  pm::ClockState &clock = pm::state();
  {
    std::lock_guard lock(clock.mutex);
    clock.enterVirtualMode();
    clock.virtualWallMs = epochMs;
  }
  pm::notifyListeners();
}

// Moves virtual time on; in system mode it first freezes the clocks at the present moment.
// Negative steps are ignored, as time does not run backwards.
void PmClockAdvance(int64_t ms) {
  pm::ClockState &clock = pm::state();
  {
    std::lock_guard lock(clock.mutex);
    clock.enterVirtualMode();
    ms = std::max<int64_t>(ms, 0);
    clock.virtualWallMs += ms;
    clock.virtualMonotonicMs += ms;
    clock.virtualBootMs += ms;
  }
  pm::notifyListeners();
}

// A suspend of the machine: wall and boot-time clocks move on, the monotonic clock does not.
void PmClockSuspend(int64_t ms) {
  pm::ClockState &clock = pm::state();
  {
    std::lock_guard lock(clock.mutex);
    clock.enterVirtualMode();
    ms = std::max<int64_t>(ms, 0);
    clock.virtualWallMs += ms;
    clock.virtualBootMs += ms;
  }
  pm::notifyListeners();
}

void PmClockUseSystem(void) {
  pm::ClockState &clock = pm::state();
  {
    std::lock_guard lock(clock.mutex);
    if (clock.isVirtual) {
      int64_t behind = clock.virtualMonotonicMs - pm::readSystemClockMs(CLOCK_MONOTONIC);
      clock.monotonicOffsetMs = std::max(clock.monotonicOffsetMs, behind);
      int64_t bootBehind = clock.virtualBootMs - pm::readSystemClockMs(CLOCK_BOOTTIME);
      clock.bootOffsetMs = std::max(clock.bootOffsetMs, bootBehind);
      clock.isVirtual = false;
    }
  }
  pm::notifyListeners();
}

int64_t PmClockNowMs(void) { return pm::clockWallMs(); }

int64_t PmClockMonotonicMs(void) { return pm::clockMonotonicMs(); }
