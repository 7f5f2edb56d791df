// Calendar arithmetic: dates held as the C library's broken-down local time, the month grid of
// six rows by seven columns, week numbers, days of the year and working days.  Month lengths,
// leap years and weekdays all come from the C library's conversions (mktime, localtime_r).
#pragma once

#include <cstddef>
#include <ctime>

constexpr int kGridCells = 42;
constexpr int kGridColumns = 7;
constexpr int kGridRows = 6;

// Brings every field of `date` into range (day 31 of a 30-day month becomes day 1 of the next,
// month 12 January of the next year, month -1 December of the year before) and fills in
// tm_wday and tm_yday.  The day is converted at noon with the daylight-saving flag left to the
// C library, so that no daylight-saving change can move it to a neighbouring day; the time of
// day becomes 12:00:00.  Answers 0, leaving `date` unchanged, when the C library cannot convert
// it, else 1.
int normalizeDate(struct tm *date);

// The first and the last year the calendar shows: 1 and 9999, narrowed to the years whose
// every day the C library converts.
int firstCalendarYear();
int lastCalendarYear();

// Grid column (0 to 6, left to right) of a weekday (0 = Sunday) and back, as the week-start
// setting has it.
int weekdayToColumn(int weekday);
int columnToWeekday(int column);
int sundayColumn();

int firstWeekdayOfMonth(struct tm date);  // weekday of day 1 of the date's month
int daysInMonth(struct tm date);          // 28 to 31
int workingDaysOfMonth(struct tm date);   // days Monday to Friday; holidays count as working days
int rowsOfMonth(struct tm date);          // rows the month occupies in the grid, 4 to 6

// Day of year (1 to 366) of day `day` of the month of `selected`, a normalised date.
int dayOfYearOfDay(const struct tm &selected, int day);

// The day of the month that stands for row `row` when its week number is computed.
int rowReferenceDay(struct tm date, int row);

// The week number text of row `row` (below rowsOfMonth) of the month of `date`: "%U" of the
// row's reference day, or the REXX function "weeknum"'s number in decimal.
void rowWeekNumber(struct tm date, int row, char *text, size_t size);

// Today with the time of day, as the platform's clock gives the local time.
struct tm today();
