// The national time and date style (profile section "PM_National") and the zone name and
// offset of the TZ environment variable (or of the system's zone when TZ is unset or names a
// zone file), in one record per deliverable.
#pragma once

#include <cstdint>

struct NationalSettings {
  char sTime[2];      // time separator
  uint8_t iTime;      // 1 = 24-hour clock, 0 = 12-hour clock
  char s1159[3];      // text after times before noon
  char s2359[3];      // text after times from noon on
  char tzAbbrev[24];  // leading zone name of TZ, or of the system's standard time (at most 3)
  int32_t tzOffset;   // the number behind the name in TZ, negated: hours east of UTC
  char sDate[2];      // date separator
  uint8_t iDate;      // 0 = month-day-year, 1 = day-month-year, 2 = year-month-day
};

// Fills every field of the record and answers the value stored in iDate.
uint8_t queryNationalSettings(NationalSettings *settings);

// Scans a TZ value that is a POSIX rule as the format "%3s%d" does: a word of at most three
// characters after optional white space into abbrev (4 bytes at least), then a signed decimal
// number after optional white space into offset.  A scan that stops early leaves the remaining
// outputs as they were.
void scanTz(const char *value, char *abbrev, int32_t *offset);
