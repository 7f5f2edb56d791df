// utcSecondsOf, which the clock's tick and the alarms count with, against the C library's
// timegm over the calendar's edges: leap days, century years, the ends of months and years,
// moments before 1970, and the zone's offset.
#include "systemzone.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/datetime.h"

namespace {

using tamzeltest::dateTime;

TEST(UtcSecondsOf, AgreesWithTimegmAcrossTheCalendar) {
  const struct {
    int year, month, day, hours, minutes, seconds, west;
  } cases[] = {
      {1970, 1, 1, 0, 0, 0, 0},      {1969, 12, 31, 23, 59, 59, 0},  {1900, 3, 1, 12, 0, 0, 60},
      {1600, 2, 29, 1, 2, 3, -120},  {2000, 2, 29, 23, 59, 59, 0},   {2000, 3, 1, 0, 0, 0, -60},
      {2024, 2, 29, 6, 30, 0, -330}, {2025, 12, 31, 23, 59, 59, 0},  {2026, 1, 1, 0, 0, 0, 300},
      {2100, 2, 28, 23, 59, 59, 0},  {2100, 3, 1, 0, 0, 0, 0},       {2038, 1, 19, 3, 14, 8, 0},
      {2027, 1, 2, 12, 8, 43, -60},  {1980, 7, 31, 13, 45, 10, 240}, {2400, 2, 29, 0, 0, 1, 0},
  };
  for (const auto &c : cases) {
    struct tm when {};
    when.tm_year = c.year - 1900;
    when.tm_mon = c.month - 1;
    when.tm_mday = c.day;
    when.tm_hour = c.hours;
    when.tm_min = c.minutes;
    when.tm_sec = c.seconds;
    const int64_t expected = static_cast<int64_t>(timegm(&when)) + int64_t{c.west} * 60;
    EXPECT_EQ(utcSecondsOf(dateTime(c.year, c.month, c.day, c.hours, c.minutes, c.seconds, c.west)),
              expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
