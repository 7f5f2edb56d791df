// Calendar arithmetic on the C library's conversions; the week-start and week-number settings
// are the library's own (calendarsettings).
#include "calendarlogic.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "calendarrexx.h"
#include "calendarsettings.h"
#include "pm/dos.h"

namespace {

constexpr int kWidestFirstYear = 1;
constexpr int kWidestLastYear = 9999;

// mktime answers -1 both for an error and for the second before the epoch, so errno decides.
bool convert(struct tm *date) {
  struct tm copy = *date;
  copy.tm_hour = 12;
  copy.tm_min = 0;
  copy.tm_sec = 0;
  copy.tm_isdst = -1;
  errno = 0;
  const time_t moment = mktime(&copy);
  if (moment == static_cast<time_t>(-1) && errno != 0) return false;
  struct tm local {};
  if (localtime_r(&moment, &local) == nullptr) return false;
  *date = local;
  return true;
}

// True when 1 January and 31 December of the year both convert and come back as themselves.
bool convertsYear(int year) {
  for (int month : {0, 11}) {
    struct tm date {};
    date.tm_year = year - 1900;
    date.tm_mon = month;
    date.tm_mday = month == 0 ? 1 : 31;
    if (!convert(&date) || date.tm_year != year - 1900 || date.tm_mon != month) return false;
  }
  return true;
}

// The years the C library converts form one span around the present.
struct YearSpan {
  int first;
  int last;
};

// The last year that converts on the way from a year that does to one that does not, found by
// halving the distance between them.
int lastConvertedYear(int good, int bad) {
  while (good - bad > 1 || bad - good > 1) {
    const int middle = good + (bad - good) / 2;
    (convertsYear(middle) ? good : bad) = middle;
  }
  return good;
}

YearSpan convertedYears() {
  const struct tm now = today();
  const int present = std::clamp(now.tm_year + 1900, kWidestFirstYear, kWidestLastYear);
  YearSpan span{kWidestFirstYear, kWidestLastYear};
  if (!convertsYear(span.first)) span.first = lastConvertedYear(present, span.first);
  if (!convertsYear(span.last)) span.last = lastConvertedYear(present, span.last);
  return span;
}

const YearSpan &calendarYears() {
  static const YearSpan span = convertedYears();
  return span;
}

}  // namespace

int normalizeDate(struct tm *date) { return date != nullptr && convert(date) ? 1 : 0; }

int firstCalendarYear() { return calendarYears().first; }
int lastCalendarYear() { return calendarYears().last; }

int weekdayToColumn(int weekday) { return (weekday - weekStartsMonday + 7) % 7; }
int columnToWeekday(int column) { return (column + weekStartsMonday + 7) % 7; }
int sundayColumn() { return weekdayToColumn(0); }

int firstWeekdayOfMonth(struct tm date) {
  date.tm_mday = 1;
  normalizeDate(&date);
  return date.tm_wday;
}

// Day 0 of the next month is the last day of this one.
int daysInMonth(struct tm date) {
  date.tm_mday = 1;
  normalizeDate(&date);
  date.tm_mon += 1;
  date.tm_mday = 0;
  normalizeDate(&date);
  return date.tm_mday;
}

int workingDaysOfMonth(struct tm date) {
  const int n = daysInMonth(date);
  const int a = firstWeekdayOfMonth(date);
  const int r = n % 7;
  return n - 2 * (n / 7) - (a + r >= 7 ? 1 : 0) - (((a + 6) % 7) + r >= 7 ? 1 : 0);
}

int rowsOfMonth(struct tm date) {
  const int c1 = weekdayToColumn(firstWeekdayOfMonth(date));
  return (c1 + daysInMonth(date) + 6) / 7;
}

int dayOfYearOfDay(const struct tm &selected, int day) {
  return selected.tm_yday - selected.tm_mday + day + 1;
}

int rowReferenceDay(struct tm date, int row) { return std::min(7 * row + 1, daysInMonth(date)); }

void rowWeekNumber(struct tm date, int row, char *text, size_t size) {
  if (text == nullptr || size == 0) return;
  text[0] = '\0';
  date.tm_mday = rowReferenceDay(date, row);
  normalizeDate(&date);
  if (posixWeekNumbers == 1) {
    if (std::strftime(text, size, "%U", &date) == 0) text[0] = '\0';
    return;
  }
  const int week = callWeekNumberMacro(date, weekStartsMonday == 0 ? 1 : 0);
  std::snprintf(text, size, "%d", week);
}

// The platform's clock is the C library's local time, unless a test has set it.
struct tm today() {
  DATETIME now{};
  DosGetDateTime(&now);
  struct tm local {};
  local.tm_year = now.year - 1900;
  local.tm_mon = now.month - 1;
  local.tm_mday = now.day;
  local.tm_hour = now.hours;
  local.tm_min = now.minutes;
  local.tm_sec = now.seconds;
  local.tm_wday = now.weekday;
  local.tm_isdst = -1;
  struct tm normalised = local;
  if (normalizeDate(&normalised)) local.tm_yday = normalised.tm_yday;
  local.tm_isdst = normalised.tm_isdst;
  return local;
}
