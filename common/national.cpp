// The national time and date style from "PM_National" and the zone name and offset from TZ,
// or from the system's zone when TZ is unset or names a zone file.
#include "national.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "pm/profile.h"

namespace {

constexpr const char *kNationalApp = "PM_National";

// Copies the profile text of key into a field of fieldSize bytes, or the default when the
// combined profile holds no such key.  A text that does not fit is cut before the first
// character that does not fit whole, never inside a UTF-8 character ("午前" of a Japanese
// locale fits no 3-byte field); a text of which nothing fits counts as absent.
void queryText(const char *key, const char *defaultText, char *field, ULONG fieldSize) {
  char read[16] = {};
  const ULONG room = static_cast<ULONG>(sizeof read);
  PrfQueryProfileString(HINI_PROFILE, kNationalApp, key, defaultText, read, room);
  read[room - 1] = '\0';
  size_t length = std::strlen(read);
  size_t kept = std::min<size_t>(length, fieldSize - 1);
  while (kept > 0 && kept < length && (static_cast<unsigned char>(read[kept]) & 0xC0) == 0x80)
    --kept;
  if (kept == 0 && length > 0) {
    std::snprintf(field, fieldSize, "%s", defaultText);
    return;
  }
  std::memcpy(field, read, kept);
  field[kept] = '\0';
}

uint8_t queryLowByte(const char *key, LONG defaultValue) {
  return static_cast<uint8_t>(PrfQueryProfileInt(HINI_PROFILE, kNationalApp, key, defaultValue) &
                              0xFF);
}

bool isScanSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// TZ names a zone file rather than a POSIX rule: ":Europe/Berlin", "Europe/Berlin",
// "/usr/share/zoneinfo/Asia/Kolkata".  A rule ("CET-1", "EST5EDT", or a bare name such as
// "UTC") holds no "/".
bool namesZoneFile(const char *tz) { return tz[0] == ':' || std::strchr(tz, '/') != nullptr; }

// The standard time of the process's zone as the C library gives it after tzset, cut as the
// scan of a rule cuts it: at most three characters of the abbreviation and whole hours east of
// UTC, so that Europe/Berlin gives what "CET-1CEST,M3.5.0,M10.5.0/3" gives ("CET", 1) and
// Asia/Kolkata what "IST-5:30" gives ("IST", 5).
void systemZone(char *abbrev, int32_t *offset) {
  tzset();
  const char *name = tzname[0] != nullptr ? tzname[0] : "";
  size_t length = 0;
  while (length < 3 && name[length] != '\0') {
    abbrev[length] = name[length];
    ++length;
  }
  abbrev[length] = '\0';
  *offset = static_cast<int32_t>(-timezone / 3600);
}

}  // namespace

// Unlike the C library's %d, a number too large for 32 bits is clamped (to a value whose
// negation still fits) instead of being undefined behaviour.
void scanTz(const char *value, char *abbrev, int32_t *offset) {
  const char *p = value;
  while (isScanSpace(*p)) ++p;
  if (*p == '\0') return;
  size_t length = 0;
  while (length < 3 && p[length] != '\0' && !isScanSpace(p[length])) {
    abbrev[length] = p[length];
    ++length;
  }
  abbrev[length] = '\0';
  p += length;

  while (isScanSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return;
  int64_t magnitude = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > INT32_MAX) magnitude = INT32_MAX;
  }
  *offset = static_cast<int32_t>(negative ? -magnitude : magnitude);
}

uint8_t queryNationalSettings(NationalSettings *settings) {
  queryText("sTime", ":", settings->sTime, sizeof settings->sTime);
  settings->iTime = queryLowByte("iTime", 1);
  queryText("s2359", "", settings->s2359, sizeof settings->s2359);
  queryText("s1159", "", settings->s1159, sizeof settings->s1159);

  std::memset(settings->tzAbbrev, 0, sizeof settings->tzAbbrev);
  settings->tzOffset = -1;
  const char *tz = std::getenv("TZ");
  if (tz == nullptr || namesZoneFile(tz)) {
    systemZone(settings->tzAbbrev, &settings->tzOffset);
  } else {
    scanTz(tz, settings->tzAbbrev, &settings->tzOffset);
    settings->tzOffset = -settings->tzOffset;  // whatever the scan matched
  }

  queryText("sDate", "/", settings->sDate, sizeof settings->sDate);
  settings->iDate = queryLowByte("iDate", 0);
  return settings->iDate;
}
