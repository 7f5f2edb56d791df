// The alarm scheduler in a zone with summer time (central Europe's rule, built with
// ALARMTEST_ZONE): on the nights of the changes an alarm rings when the wall clock shows its
// time; a time the spring night skips rings at the change, one the autumn night shows twice
// rings once.
#include <gtest/gtest.h>

#include "schedulerfixture.h"

using alarmtest::dayMs;
using alarmtest::SchedulerTest;
using alarmtest::utc;

namespace {

TEST_F(SchedulerTest, OnTheNightsOfTheChangesAlarmsRingAtTheirWallClockTime) {
  struct Case {
    const char *what;
    int64_t now;
    uint32_t alarm;
    int64_t rings;
    int64_t next;  // when it rings the day after
  } cases[] = {
      // 01:59 CET on 31 March; 07:00 CEST is 05:00 UTC.
      {"07:00 after the spring change", utc(2024, 3, 31, 0, 59, 0), dayMs(7, 0),
       utc(2024, 3, 31, 5, 0, 0), utc(2024, 4, 1, 5, 0, 0)},
      // 01:59 CEST on 27 October; 07:00 CET is 06:00 UTC.
      {"07:00 after the autumn change", utc(2024, 10, 26, 23, 59, 0), dayMs(7, 0),
       utc(2024, 10, 27, 6, 0, 0), utc(2024, 10, 28, 6, 0, 0)},
      // The wall clock goes from 01:59:59 CET to 03:00:00 CEST (01:00 UTC).
      {"02:30, which the spring night skips", utc(2024, 3, 31, 0, 59, 0), dayMs(2, 30),
       utc(2024, 3, 31, 1, 0, 0), utc(2024, 4, 1, 0, 30, 0)},
      // 02:30 comes in summer time (00:30 UTC) and again in standard time (01:30 UTC).
      {"02:30, which the autumn night shows twice", utc(2024, 10, 26, 23, 59, 0), dayMs(2, 30),
       utc(2024, 10, 27, 0, 30, 0), utc(2024, 10, 28, 1, 30, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    startCaseAt(c.now);
    setAlarm(0, ALARM_DAILY, c.alarm, c.what);
    rearmAlarmScheduler();
    ASSERT_TRUE(waitForTiming());
    EXPECT_EQ(alarmWaitMs.load(), static_cast<uint32_t>(c.rings - c.now));
    expectOneRingAt(c.rings);
    ASSERT_TRUE(waitForTiming());
    EXPECT_EQ(alarmWaitMs.load(), static_cast<uint32_t>(c.next - c.rings));
  }
}

}  // namespace
