// Calendar arithmetic against an independent computation (the C++ calendar of <chrono>) for
// every month of whole years, leap and common, starting on each weekday, inside and beyond
// 1970 to 2037, in both week-start settings and with both week-number sources (the C
// library's "%U" and the shipped "weeknum.trx"); and the edge cases of the calendar's months.
#include "calendarlogic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendarfixture.h"
#include "calendarrexx.h"
#include "calendarsettings.h"

namespace {

using namespace std::chrono;

// ---- The independent computation ----

sys_days dayOf(int y, int m, int d) { return sys_days{year{y} / month(m) / day(d)}; }

// The library resolves the month's last day, so the leap-year rule comes from <chrono> and no
// table of month lengths is needed here.
int lengthOf(int y, int m) {
  return static_cast<int>(unsigned{year_month_day_last{year{y} / month(m) / last}.day()});
}

// Sunday is 0 and Saturday 6, the same numbering as tm_wday.
int weekdayOf(sys_days d) { return static_cast<int>(weekday{d}.c_encoding()); }

// Counts from 0 on 1 January, like tm_yday, so the week formulas can divide it directly; a
// comparison with a day number that starts at 1 has to add 1.
int yearDayOf(sys_days d) {
  const year y = year_month_day{d}.year();
  return static_cast<int>((d - sys_days{y / January / 1}).count());
}

// ISO 8601: the week's Thursday decides the year, and its day of the year the week.
int isoWeekOf(sys_days d) {
  // Sunday has to count as 7 here. As 0 it would be moved four days on, to the Thursday of the
  // following week, instead of three days back to the Thursday of its own.
  const int isoWeekday = weekdayOf(d) == 0 ? 7 : weekdayOf(d);
  const sys_days thursday = d + days{4 - isoWeekday};
  // For Friday 1 January 2027 the Thursday is 31 December 2026, day 364 counted from 0, and 364 /
  // 7 + 1 gives week 53.
  return yearDayOf(thursday) / 7 + 1;
}

// US: week 1 starts on the Sunday on or before 1 January, and the week holding 1 January of
// the next year is week 1 again.
int usWeekOf(sys_days d) {
  const sys_days sunday = d - days{weekdayOf(d)};
  const year_month_day saturday{sunday + days{6}};
  // This has to come before the count below, which would number the last week of December 53 or
  // so. Monday 30 December 1996 has its Saturday on 4 January 1997 and so lies in week 1.
  if (saturday.year() > year_month_day{d}.year()) return 1;
  const sys_days jan1 = sys_days{year_month_day{d}.year() / January / 1};
  // May lie in the old year: 1 January 1996 is a Monday, so week 1 starts on 31 December 1995. The
  // distance between two Sundays is a multiple of 7, so the division below leaves no remainder.
  const sys_days firstSunday = jan1 - days{weekdayOf(jan1)};
  return static_cast<int>((sunday - firstSunday).count()) / 7 + 1;
}

// "%U": Sunday starts the week, days before the year's first Sunday are week 00.
std::string posixWeekOf(sys_days d) {
  char text[16];
  // Friday 1 March 1996 is day 60 counted from 0 and weekday 5, so (60 + 7 - 5) / 7 = 8 and the
  // text is "08". The leading zero matters, because the tests compare texts.
  std::snprintf(text, sizeof text, "%02d", (yearDayOf(d) + 7 - weekdayOf(d)) / 7);
  return text;
}

// ---- Fixtures ----

void useTimeZone(const char *zone) {
  tamzeltest::TzVariable::set(zone);
  tzset();
}

class CalendarLogic : public testing::Test {
 protected:
  // Runs once for each suite built on this fixture, WholeYears included, and both share one
  // folder; without overwrite_existing the second copy would throw. The file is put in place
  // before the macro is added. The last test also calls this to bring the shipped macro back.
  static void SetUpTestSuite() {
    const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::copy_file(std::filesystem::path(source) / "data" / "weeknum.trx",
                               testFolder().file("weeknum.trx"),
                               std::filesystem::copy_options::overwrite_existing);
    addWeekNumberMacro();
  }
  // Both settings are globals that the tests change, so every test starts from Monday first and
  // "%U" numbers.
  void SetUp() override {
    weekStartsMonday = 1;
    posixWeekNumbers = 1;
  }
  void TearDown() override {
    weekStartsMonday = 1;
    posixWeekNumbers = 1;
    useTimeZone("UTC0");
  }
};

// Row 0 is the first row of the month. The buffer is larger than any number expected here, so that
// nothing is cut off; the cut itself has its own test.
std::string weekNumberText(const struct tm &month, int row) {
  char text[16];
  rowWeekNumber(month, row, text, sizeof text);
  return text;
}

// ---- Whole years ----

struct YearCase {
  int year;
  const char *zone;
};

void PrintTo(const YearCase &c, std::ostream *out) { *out << c.year << " " << c.zone; }

class WholeYears : public CalendarLogic, public testing::WithParamInterface<YearCase> {};

TEST_P(WholeYears, EveryMonthMatchesTheIndependentComputation) {
  const int y = GetParam().year;
  useTimeZone(GetParam().zone);
  for (int m = 1; m <= 12; ++m) {
    const int n = lengthOf(y, m);
    const int a = weekdayOf(dayOf(y, m, 1));
    int working = 0;
    // Weekdays 0 and 6, Sunday and Saturday, both leave 0 modulo 6, so just Monday to Friday are
    // counted. Holidays are not taken off.
    for (int d = 1; d <= n; ++d) working += weekdayOf(dayOf(y, m, d)) % 6 != 0 ? 1 : 0;
    struct tm selected = dateOf(y, m, 1);
    ASSERT_EQ(normalizeDate(&selected), 1);
    SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(m));

    EXPECT_EQ(daysInMonth(selected), n);
    EXPECT_EQ(firstWeekdayOfMonth(selected), a);
    EXPECT_EQ(workingDaysOfMonth(selected), working);
    for (int d = 1; d <= n; ++d) {
      EXPECT_EQ(dayOfYearOfDay(selected, d), yearDayOf(dayOf(y, m, d)) + 1) << "day " << d;
    }
    for (int monday : {1, 0}) {
      weekStartsMonday = monday;
      // The column of the 1st: a Sunday (0) gives (0 - 1 + 7) % 7 = 6 with Monday first and 0 with
      // Sunday first. Adding 7 keeps the remainder from being negative.
      const int c1 = (a - monday + 7) % 7;
      // Empty cells before the 1st plus the days, rounded up to whole weeks. March 1997 starts on
      // a Saturday: (5 + 31 + 6) / 7 = 6 rows with Monday first.
      const int rows = (c1 + n + 6) / 7;
      EXPECT_EQ(weekdayToColumn(a), c1);
      EXPECT_EQ(columnToWeekday(c1), a);
      EXPECT_EQ(rowsOfMonth(selected), rows);
      for (int row = 0; row < rows; ++row) {
        // A row is numbered by the 1st, 8th, 15th and so on, whatever column they stand in, and
        // not by the row's first cell. A sixth row would ask for day 36, hence the limit to the
        // month's last day.
        const int reference = std::min(7 * row + 1, n);
        EXPECT_EQ(rowReferenceDay(selected, row), reference);
        const sys_days day = dayOf(y, m, reference);
        posixWeekNumbers = 1;
        EXPECT_EQ(weekNumberText(selected, row), posixWeekOf(day)) << "row " << row;
        posixWeekNumbers = 0;
        // With the macro the week start also chooses the numbering rule, ISO for Monday and US for
        // Sunday. These numbers have no leading zero, unlike those of "%U".
        const int week = monday ? isoWeekOf(day) : usWeekOf(day);
        EXPECT_EQ(weekNumberText(selected, row), std::to_string(week))
            << "row " << row << (monday ? " ISO" : " US");
      }
    }
  }
}

// Years starting on each weekday, leap and common, before 1970 and after 2037 too, and time
// zones whose daylight-saving changes fall at midnight.
INSTANTIATE_TEST_SUITE_P(
    Years, WholeYears,
    testing::Values(YearCase{1, "UTC0"}, YearCase{1600, "UTC0"}, YearCase{1900, "UTC0"},
                    YearCase{1995, "UTC0"}, YearCase{1996, "UTC0"}, YearCase{1997, "UTC0"},
                    YearCase{1998, "UTC0"}, YearCase{1999, "UTC0"}, YearCase{2000, "UTC0"},
                    YearCase{2002, "UTC0"}, YearCase{2004, "UTC0"}, YearCase{2005, "UTC0"},
                    YearCase{2008, "UTC0"}, YearCase{2012, "UTC0"}, YearCase{2016, "UTC0"},
                    YearCase{2017, "UTC0"}, YearCase{2018, "UTC0"}, YearCase{2020, "UTC0"},
                    YearCase{2026, "UTC0"}, YearCase{2100, "UTC0"}, YearCase{2400, "UTC0"},
                    YearCase{9999, "UTC0"}, YearCase{2024, "America/Santiago"},
                    YearCase{2024, "America/Sao_Paulo"}, YearCase{1996, "Europe/Berlin"},
                    YearCase{2060, "Europe/Berlin"}));

// ---- The edge cases of the calendar's months ----

TEST_F(CalendarLogic, February1996) {
  struct tm date = dateOf(1996, 2, 10);
  EXPECT_EQ(daysInMonth(date), 29);
  EXPECT_EQ(firstWeekdayOfMonth(date), 4);
  EXPECT_EQ(weekdayToColumn(firstWeekdayOfMonth(date)), 3);
  EXPECT_EQ(rowsOfMonth(date), 5);
  EXPECT_EQ(dayOfYearOfDay(date, 29), 60);
}

// The month starts on a Monday and has 28 days: exactly four weeks in columns 0 to 6, but with
// Sunday first one empty cell pushes the last day into a fifth row.
TEST_F(CalendarLogic, February1999FillsFourRowsMondayFirstAndFiveSundayFirst) {
  const struct tm date = dateOf(1999, 2, 1);
  EXPECT_EQ(rowsOfMonth(date), 4);
  weekStartsMonday = 0;
  EXPECT_EQ(rowsOfMonth(date), 5);
}

TEST_F(CalendarLogic, March1997NeedsSixRowsEitherWayAndHas21WorkingDays) {
  const struct tm date = dateOf(1997, 3, 1);
  EXPECT_EQ(rowsOfMonth(date), 6);
  EXPECT_EQ(workingDaysOfMonth(date), 21);
  weekStartsMonday = 0;
  EXPECT_EQ(rowsOfMonth(date), 6);
}

TEST_F(CalendarLogic, TheLastDayOfTheYear) {
  EXPECT_EQ(dayOfYearOfDay(dateOf(1996, 12, 1), 31), 366);
  EXPECT_EQ(dayOfYearOfDay(dateOf(1997, 12, 1), 31), 365);
  EXPECT_EQ(daysInMonth(dateOf(1997, 12, 1)), 31);
}

// 1 January 1996 is a Monday, before the year's first Sunday, and so in week 00; 1 January 1995 is
// itself a Sunday and opens week 01.
TEST_F(CalendarLogic, PosixWeekOfTheFirstRowOfJanuary) {
  EXPECT_EQ(weekNumberText(dateOf(1996, 1, 1), 0), "00");
  EXPECT_EQ(weekNumberText(dateOf(1995, 1, 1), 0), "01");
}

TEST_F(CalendarLogic, December1996MondayFirstHasSixRowsAndTwoRowsInOneSundayWeek) {
  const struct tm date = dateOf(1996, 12, 1);
  EXPECT_EQ(weekdayToColumn(firstWeekdayOfMonth(date)), 6);
  ASSERT_EQ(rowsOfMonth(date), 6);
  const int references[] = {1, 8, 15, 22, 29, 31};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(rowReferenceDay(date, row), references[row]);
  // Days 29 and 31 are a Sunday and a Tuesday: different rows with Monday first, but the same week
  // for "%U", so the number appears twice.
  EXPECT_EQ(weekNumberText(date, 4), weekNumberText(date, 5));
}

TEST_F(CalendarLogic, ThirtyFirstOfJanuaryMovedToFebruaryCarriesIntoMarch) {
  for (auto [y, expected] : {std::pair{1997, 3}, std::pair{1996, 2}}) {
    struct tm date = dateOf(y, 1, 31);
    // tm_mon counts from 0, so this asks for 31 February. With 28 days that is 3 March, with 29 it
    // is 2 March.
    date.tm_mon = 1;
    ASSERT_EQ(normalizeDate(&date), 1);
    EXPECT_EQ(date.tm_mon, 2);
    EXPECT_EQ(date.tm_mday, expected);
  }
}

TEST_F(CalendarLogic, MonthsRollOverIntoTheNeighbouringYears) {
  struct tm date = dateOf(1996, 1, 15);
  date.tm_mon = -1;
  ASSERT_EQ(normalizeDate(&date), 1);
  EXPECT_EQ(date.tm_year, 95);
  EXPECT_EQ(date.tm_mon, 11);
  date.tm_mon = 12;
  ASSERT_EQ(normalizeDate(&date), 1);
  EXPECT_EQ(date.tm_year, 96);
  EXPECT_EQ(date.tm_mon, 0);
}

// A record whose daylight-saving flag comes from a summer's day keeps its day in winter, at
// any time of the day.
TEST_F(CalendarLogic, TheDaylightSavingFlagNeverMovesTheDay) {
  useTimeZone("Europe/Berlin");
  struct tm summer = dateOf(2024, 7, 15);
  // Half past midnight is the critical time: read with the summer flag, 00:30 in January is 23:30
  // standard time on the day before, so a plain mktime would answer the 14th.
  summer.tm_hour = 0;
  summer.tm_min = 30;
  ASSERT_EQ(summer.tm_isdst, 1);
  summer.tm_mon = 0;
  ASSERT_EQ(normalizeDate(&summer), 1);
  EXPECT_EQ(summer.tm_mon, 0);
  EXPECT_EQ(summer.tm_mday, 15);
}

TEST_F(CalendarLogic, TheCalendarSpansTheFourDigitYears) {
  EXPECT_EQ(firstCalendarYear(), 1);
  EXPECT_EQ(lastCalendarYear(), 9999);
}

TEST_F(CalendarLogic, ADateTheLibraryCannotConvertStaysAsItWas) {
  struct tm date = dateOf(2024, 1, 1);
  // A year and month this large overflow tm_year once the months are carried over, so the
  // conversion has to fail and leave the record alone.
  date.tm_year = 2147483647;
  date.tm_mon = 2147483647;
  const struct tm before = date;
  EXPECT_EQ(normalizeDate(&date), 0);
  EXPECT_EQ(date.tm_year, before.tm_year);
  EXPECT_EQ(date.tm_mon, before.tm_mon);
  EXPECT_EQ(normalizeDate(nullptr), 0);
}

TEST_F(CalendarLogic, SundayColumnFollowsTheWeekStart) {
  EXPECT_EQ(sundayColumn(), 6);
  EXPECT_EQ(columnToWeekday(0), 1);
  weekStartsMonday = 0;
  EXPECT_EQ(sundayColumn(), 0);
  EXPECT_EQ(columnToWeekday(6), 6);
}

TEST_F(CalendarLogic, AWeekNumberTextFitsItsBuffer) {
  posixWeekNumbers = 0;
  testFolder().write("weeknum.trx", "return -32768");
  addWeekNumberMacro();
  char text[4];
  rowWeekNumber(dateOf(2024, 1, 1), 0, text, sizeof text);
  // Four bytes hold three characters and the terminator, so "-32768" is cut to "-32".
  EXPECT_STREQ(text, "-32");
  // Suite set-up does not run again between tests, so the shipped macro has to be put back for any
  // test that follows in another order.
  SetUpTestSuite();
}

}  // namespace
