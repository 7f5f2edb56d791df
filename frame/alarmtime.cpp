// An alarm's moment on a day is the C library's conversion of that local date and time
// (mktime, in summer time and in standard time, checked against what the clock then shows), so
// that on the nights of the changes alarms ring at the hour the wall clock shows, whatever the
// number of hours between now and then.
#include "alarmtime.h"

#include <time.h>

#include <algorithm>
#include <tuple>

#include "pm/dos.h"
#include "systemzone.h"

namespace {

constexpr uint32_t kDayMs = 86'400'000;

struct LocalDate {
  int year;
  int month;  // 1 to 12
  int day;
};

// A reading of the local wall clock, ordered as the clock runs.
struct WallReading {
  LocalDate date;
  int secondOfDay;
  auto key() const { return std::tie(date.year, date.month, date.day, secondOfDay); }
  bool operator>(const WallReading &other) const { return key() > other.key(); }
  bool operator==(const WallReading &other) const { return key() == other.key(); }
};

WallReading wallReadingAt(time_t moment) {
  tm local{};
  localtime_r(&moment, &local);
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
          local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}

// The calendar date `days` after `date`.
LocalDate addDays(LocalDate date, int days) {
  tm fields{};
  fields.tm_year = date.year - 1900;
  fields.tm_mon = date.month - 1;
  fields.tm_mday = date.day + days;
  fields.tm_hour = 12;
  const time_t noon = timegm(&fields);
  gmtime_r(&noon, &fields);
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday};
}

// The first second at which the local wall clock shows `secondOfDay` on `date`.
time_t momentOn(LocalDate date, int secondOfDay) {
  const WallReading wanted{date, secondOfDay};
  tm fields{};
  fields.tm_year = date.year - 1900;
  fields.tm_mon = date.month - 1;
  fields.tm_mday = date.day;
  fields.tm_hour = secondOfDay / 3600;
  fields.tm_min = secondOfDay / 60 % 60;
  fields.tm_sec = secondOfDay % 60;
  // The conversions in summer time and in standard time: the clock shows the time at one of
  // them, or at both (the change back, of which the first is taken), or at neither.
  time_t conversions[2];
  for (int summerTime : {0, 1}) {
    tm converted = fields;
    converted.tm_isdst = summerTime;
    conversions[summerTime] = mktime(&converted);
  }
  time_t first = 0;
  bool shown = false;
  for (time_t moment : conversions) {
    if (wallReadingAt(moment) == wanted && (!shown || moment < first)) {
      first = moment;
      shown = true;
    }
  }
  if (shown) return first;
  // The clock skips this time on that day (the forward change): the alarm is due at the change,
  // the first second that shows a later time.  A day before the conversions the clock showed an
  // earlier time, a day after them a later one.
  time_t earlier = std::min(conversions[0], conversions[1]) - 86'400;
  time_t later = std::max(conversions[0], conversions[1]) + 86'400;
  while (later - earlier > 1) {
    const time_t middle = earlier + (later - earlier) / 2;
    if (wallReadingAt(middle) > wanted) {
      later = middle;
    } else {
      earlier = middle;
    }
  }
  return later;
}

int64_t floorDiv(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  if (value % divisor < 0) --quotient;
  return quotient;
}

}  // namespace

int64_t wallClockNowMs() {
  DATETIME now{};
  DosGetDateTime(&now);
  return utcSecondsOf(now) * 1000 + now.hundredths * 10;
}

int64_t nextAlarmMoment(uint32_t alarmTimeMs, int64_t fromMs, int64_t exceptMs) {
  const uint32_t ofDay = alarmTimeMs % kDayMs;
  const int secondOfDay = static_cast<int>(ofDay / 1000);
  const int64_t millisecond = ofDay % 1000;
  const LocalDate fromDate = wallReadingAt(static_cast<time_t>(floorDiv(fromMs, 1000))).date;
  // The day before as well: where the clock goes back across midnight, yesterday's time can
  // come after today's start.
  int64_t earliest = INT64_MAX;
  for (int days = -1; days <= 3; ++days) {
    const int64_t moment =
        static_cast<int64_t>(momentOn(addDays(fromDate, days), secondOfDay)) * 1000 + millisecond;
    if (moment >= fromMs && moment != exceptMs) earliest = std::min(earliest, moment);
  }
  return earliest;
}
