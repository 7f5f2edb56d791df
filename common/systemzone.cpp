/*
 * Turns a local date and time into UTC seconds by calendar arithmetic, and asks the C library for
 * the system zone's offset and abbreviation at such a moment.
 */
#include "systemzone.h"

#include <cstdio>
#include <cstring>
#include <ctime>

int64_t utcSecondsOf(const DATETIME &local) {
  // Days since 1970-01-01 of the proleptic Gregorian calendar (timegm's, without its
  // normalisation, which a clock's fields never need), from years that start in March.
  const int64_t year = int64_t{local.year} - (local.month <= 2 ? 1 : 0);
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t month = local.month > 2 ? local.month - 3 : local.month + 9;
  const int64_t dayOfYear = (153 * month + 2) / 5 + local.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 1970-01-01 is day 306 of the March-based year 1969, so 4 * 146097 + 135080 - 719468 = 0.
  const int64_t days = era * 146097 + dayOfEra - 719468;
  return days * 86400 + int64_t{local.hours} * 3600 + int64_t{local.minutes} * 60 + local.seconds +
         int64_t{local.timezone} * 60;
}

int32_t systemZoneAt(int64_t utcSeconds, char *abbrev, size_t size) {
  const time_t moment = static_cast<time_t>(utcSeconds);
  struct tm local {};
  if (localtime_r(&moment, &local) == nullptr) return 0;
  // Without a name of letters alone that fits with its NUL, abbrev keeps what the caller put
  // there; the offset is returned all the same.
  if (local.tm_zone != nullptr && isLetterAbbrev(local.tm_zone) && strlen(local.tm_zone) < size) {
    snprintf(abbrev, size, "%s", local.tm_zone);
  }
  return static_cast<int32_t>(local.tm_gmtoff);
}

bool isLetterAbbrev(const char *text) {
  if (text[0] == '\0') return false;
  for (const char *p = text; *p != '\0'; ++p) {
    if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))) return false;
  }
  return true;
}
