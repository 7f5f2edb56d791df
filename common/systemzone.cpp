#include "systemzone.h"

#include <cstdio>
#include <cstring>
#include <ctime>

int64_t utcSecondsOf(const DATETIME &local) {
  struct tm when {};
  when.tm_year = local.year - 1900;
  when.tm_mon = local.month - 1;
  when.tm_mday = local.day;
  when.tm_hour = local.hours;
  when.tm_min = local.minutes;
  when.tm_sec = local.seconds;
  return static_cast<int64_t>(timegm(&when)) + int64_t{local.timezone} * 60;
}

int32_t systemZoneAt(int64_t utcSeconds, char *abbrev, size_t size) {
  const time_t moment = static_cast<time_t>(utcSeconds);
  struct tm local {};
  if (localtime_r(&moment, &local) == nullptr) return 0;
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
