// DosGetDateTime: the clock's wall time as local time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "pm/dos.h"
#include "pm/testing.h"

namespace {

struct DateTimeCase {
  const char *tz;
  int64_t epochMs;
  DATETIME expected;
};

class DateTime : public testing::TestWithParam<DateTimeCase> {
 protected:
  void TearDown() override { PmClockUseSystem(); }
};

}  // namespace

TEST_P(DateTime, GivesLocalTimeOfTheLayersClock) {
  const DateTimeCase &c = GetParam();
  setenv("TZ", c.tz, 1);
  tzset();
  PmClockSet(c.epochMs);
  DATETIME dt{};
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  EXPECT_EQ(dt.year, c.expected.year);
  EXPECT_EQ(dt.month, c.expected.month);
  EXPECT_EQ(dt.day, c.expected.day);
  EXPECT_EQ(dt.hours, c.expected.hours);
  EXPECT_EQ(dt.minutes, c.expected.minutes);
  EXPECT_EQ(dt.seconds, c.expected.seconds);
  EXPECT_EQ(dt.hundredths, c.expected.hundredths);
  EXPECT_EQ(dt.timezone, c.expected.timezone);
  EXPECT_EQ(dt.weekday, c.expected.weekday);
}

// Fields: hours, minutes, seconds, hundredths, day, month, year, timezone (minutes west), weekday.
INSTANTIATE_TEST_SUITE_P(
    Zones, DateTime,
    testing::Values(DateTimeCase{"UTC0", 0, {0, 0, 0, 0, 1, 1, 1970, 0, 4}},
                    DateTimeCase{"UTC0", 1719837296789, {12, 34, 56, 78, 1, 7, 2024, 0, 1}},
                    // Summer time in central Europe: two hours east of UTC.
                    DateTimeCase{"CET-1CEST,M3.5.0,M10.5.0/3",
                                 1719837296789,
                                 {14, 34, 56, 78, 1, 7, 2024, -120, 1}},
                    // New York in winter, just before midnight: the local date is a day behind UTC.
                    DateTimeCase{"EST5EDT,M3.2.0,M11.1.0",
                                 1704080000000,
                                 {22, 33, 20, 0, 31, 12, 2023, 300, 0}},
                    // Half-hour zone east of UTC.
                    DateTimeCase{"IST-5:30", 1719837296000, {18, 4, 56, 0, 1, 7, 2024, -330, 1}}));

TEST(DateTimeArguments, RefusesNoRecord) {
  EXPECT_EQ(DosGetDateTime(nullptr), ERROR_INVALID_PARAMETER);
}
