// When an idle loop wakes for its timers.  Timers of more than a second may fire a little
// late so that they share a wake-up with another timer: up to a fifth of their interval, at
// most a second.  Shorter ones (a clock's one-second tick) are never late.  An idle clock with
// a one-second tick and 5000 ms timers of their own phases thus wakes once a second.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "pm/types.h"

namespace pm {

inline int64_t timerSlack(ULONG interval) {
  return interval > 1000 ? std::min<int64_t>(interval / 5, 1000) : 0;
}

// The wake-up for timers with these due times and intervals (a range of records with `due` and
// `interval`): the latest due time that keeps every timer within its slack, so that the timers
// due by then fire together; INT64_MAX when there is none.
template <typename Timers>
int64_t nextTimerWake(const Timers &timers) {
  int64_t latest = std::numeric_limits<int64_t>::max();
  for (const auto &t : timers) latest = std::min(latest, t.due + timerSlack(t.interval));
  int64_t wake = std::numeric_limits<int64_t>::min();
  for (const auto &t : timers)
    if (t.due <= latest) wake = std::max(wake, t.due);
  return timers.empty() ? std::numeric_limits<int64_t>::max() : wake;
}

}  // namespace pm
