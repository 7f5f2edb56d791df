// When an idle loop wakes for its timers: timers of more than a second wait, within their
// slack, for a wake-up that is due anyway; the one-second tick is never late.
#include "core/timerwake.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Timer {
  int64_t due;
  ULONG interval;
};

TEST(TimerWake, TimersShareAWakeUpWithinTheirSlack) {
  struct Case {
    const char *name;
    std::vector<Timer> timers;
    int64_t wake;
  };
  const Case cases[] = {
      {"a tick alone", {{10000, 1000}}, 10000},
      {"a 5000 ms timer alone is not late", {{4600, 5000}}, 4600},
      {"a 5000 ms timer due before the tick waits for it", {{10000, 1000}, {9600, 5000}}, 10000},
      {"the tick does not wait for a timer due after it", {{10000, 1000}, {10001, 5000}}, 10000},
      {"two 5000 ms timers within a second", {{4600, 5000}, {5200, 5000}}, 5200},
      {"but not beyond the earlier one's second", {{4600, 5000}, {5700, 5000}}, 4600},
      {"a 2000 ms timer waits 400 ms at most", {{1000, 2000}, {1500, 1000}}, 1000},
      {"the clock's timers", {{3000, 1000}, {2120, 5000}, {2370, 5000}, {2810, 5000}}, 3000},
      {"short timers are never late", {{100, 250}, {300, 1000}}, 100},
  };
  for (const Case &c : cases) EXPECT_EQ(pm::nextTimerWake(c.timers), c.wake) << c.name;
  EXPECT_EQ(pm::nextTimerWake(std::vector<Timer>{}), INT64_MAX);
}

}  // namespace
