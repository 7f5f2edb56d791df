#include "timetexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kStartupTextSize = 80;
constexpr size_t kWeekdayRoom = 79;     // "%A " gets 78 characters and the terminator
constexpr size_t kDateButtonRoom = 15;  // "%a %d" gets 14 characters and the terminator

// Writes a strftime text of at most `room` bytes; an empty text when it does not fit.
void formatCalendarTime(char *out, size_t size, size_t room, const char *format,
                        const struct tm &when) {
  if (size == 0) return;
  if (strftime(out, std::min(size, room), format, &when) == 0) out[0] = '\0';
}

// The calendar time of a date and hour, normalised by mktime and converted back to local
// time.  The daylight-saving flag is left for mktime to decide: taking the hour as standard
// time would move a late-evening summer hour into the next day and give the wrong weekday.
bool normaliseDate(int year, int month, int day, int hour, struct tm &local) {
  struct tm when {};
  when.tm_hour = hour;
  when.tm_mday = day;
  when.tm_mon = month - 1;
  when.tm_year = year - 1900;
  when.tm_isdst = -1;
  time_t moment = mktime(&when);
  if (moment == static_cast<time_t>(-1)) return false;
  return localtime_r(&moment, &local) != nullptr;
}

// The length of the text at `out`, which never reaches `size`.
size_t textLength(const char *out, size_t size) { return strnlen(out, size - 1); }

}  // namespace

char *formatDate(char *out, size_t size, const NationalSettings &national, int year, int month,
                 int day) {
  if (size == 0) return out;
  char separator = national.sDate[0];
  switch (national.iDate) {
    case 0:
      snprintf(out, size, " %02d%c%02d%c%d", month, separator, day, separator, year);
      break;
    case 2:
      snprintf(out, size, " %04d%c%02d%c%02d", year, separator, month, separator, day);
      break;
    default:
      snprintf(out, size, " %02d%c%02d%c%d", day, separator, month, separator, year);
      break;
  }
  return out;
}

const char *noonText(const NationalSettings &national, int hour) {
  return hour < 12 ? national.s1159 : national.s2359;
}

char *formatTime(char *out, size_t size, const NationalSettings &national, int hour, int minute) {
  if (size == 0) return out;
  char separator = national.sTime[0];
  if (national.iTime == 1) {
    snprintf(out, size, " %02d%c%02d", hour, separator, minute);
  } else {
    int clockHour = hour % 12 == 0 ? 12 : hour % 12;
    snprintf(out, size, " %02d%c%02d %s", clockHour, separator, minute, noonText(national, hour));
  }
  return out;
}

char *composeStartupText(char *out, size_t size, const NationalSettings &national,
                         const DATETIME &now) {
  if (size == 0) return out;
  memset(out, 0, size);
  struct tm local {};
  if (normaliseDate(now.year, now.month, now.day, now.hours, local)) {
    formatCalendarTime(out, size, kWeekdayRoom, "%A ", local);
  }
  size_t length = textLength(out, size);
  formatDate(out + length, size - length, national, now.year, now.month, now.day);
  length = textLength(out, size);
  snprintf(out + length, size - length, " ,");
  length = textLength(out, size);
  formatTime(out + length, size - length, national, now.hours, now.minutes);
  return out;
}

const char *buildStartupText(const NationalSettings &national) {
  static char startupText[kStartupTextSize];
  DATETIME now{};
  DosGetDateTime(&now);
  return composeStartupText(startupText, sizeof startupText, national, now);
}

char *formatSecondsField(char *out, size_t size, const NationalSettings &national,
                         bool tableZoneShown, int zoneHour, int seconds) {
  if (size == 0) return out;
  if (tableZoneShown && national.iTime == 0) {
    snprintf(out, size, "%s", noonText(national, zoneHour));
  } else if (size >= 4 && seconds >= 0 && seconds <= 99) {
    // Every second: the two digits without a format.
    out[0] = ':';
    out[1] = static_cast<char>('0' + seconds / 10);
    out[2] = static_cast<char>('0' + seconds % 10);
    out[3] = '\0';
  } else {
    snprintf(out, size, ":%02d", seconds);
  }
  return out;
}

char *formatZoneLabel(char *out, size_t size, const NationalSettings &national,
                      const char *tableZoneAbbrev, const char *localZoneAbbrev, bool showZoneAbbrev,
                      int zoneHour) {
  if (size == 0) return out;
  const char *text = "";
  if (tableZoneAbbrev != nullptr) {
    text = tableZoneAbbrev;
  } else if (showZoneAbbrev && localZoneAbbrev[0] != '\0') {
    text = localZoneAbbrev;
  } else if (national.iTime == 0) {
    text = noonText(national, zoneHour);
  }
  snprintf(out, size, "%s", text);
  return out;
}

char *formatDateButton(char *out, size_t size, const DATETIME &now, int dayChange) {
  if (size == 0) return out;
  struct tm local {};
  if (normaliseDate(now.year, now.month, now.day + dayChange, now.hours, local)) {
    formatCalendarTime(out, size, kDateButtonRoom, "%a %d", local);
  } else {
    snprintf(out, size, "-- --");
  }
  return out;
}
