// The date and time texts of the clock, in both clock styles and every date order.
#include "timetexts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "pm/testing.h"
#include "support/datetime.h"

namespace {

// Checks the texts that the clock builds from a date or time and the user's national settings,
// including what happens when the buffer is too small. The helpers national and dateTime build the
// inputs, and many tests run a table of cases through one formatter. Weekday names and calendar
// conversions depend on the locale and TZ, which belong to the whole process, so the tests that
// need them use the CalendarTexts fixture. The text of the present moment also needs the layer's
// clock set to a known time.
NationalSettings national(uint8_t iTime, const char *sTime, uint8_t iDate, const char *sDate,
                          const char *s1159 = "AM", const char *s2359 = "PM") {
  NationalSettings settings{};
  settings.iTime = iTime;
  // Only the first character of a separator is taken; the zeroed structure supplies the end of the
  // string.
  settings.sTime[0] = sTime[0];
  settings.iDate = iDate;
  settings.sDate[0] = sDate[0];
  snprintf(settings.s1159, sizeof settings.s1159, "%s", s1159);
  snprintf(settings.s2359, sizeof settings.s2359, "%s", s2359);
  return settings;
}

using tamzeltest::dateTime;

// English weekday names and a chosen local zone for the calendar conversions.
class CalendarTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    setlocale(LC_ALL, "C");
    useZone("UTC0");
  }
  void TearDown() override {
    unsetenv("TZ");
    // The C library may keep using the old zone until tzset reads TZ again, so each change of the
    // variable is followed by this call.
    tzset();
  }
  static void useZone(const char *tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
};

struct DateCase {
  uint8_t iDate;
  const char *separator;
  int year, month, day;
  const char *expected;
};

TEST(FormatDate, FollowsTheDateOrder) {
  const DateCase cases[] = {
      {0, "/", 1996, 6, 19, " 06/19/1996"},   // month first
      {1, ".", 1996, 6, 19, " 19.06.1996"},   // day first
      {2, "-", 1996, 6, 19, " 1996-06-19"},   // year first
      {5, "/", 1996, 6, 19, " 19/06/1996"},   // any other order is day first
      {0, "/", 12345, 1, 2, " 01/02/12345"},  // the year keeps all its digits
      {2, "/", 812, 1, 2, " 0812/01/02"},
  };
  for (const DateCase &c : cases) {
    char text[40];
    NationalSettings settings = national(1, ":", c.iDate, c.separator);
    // Both sides are character pointers, so this compares addresses: the formatter must return the
    // buffer it was given. The text itself is compared on the next line.
    EXPECT_EQ(formatDate(text, sizeof text, settings, c.year, c.month, c.day), text);
    EXPECT_STREQ(text, c.expected) << "iDate " << int(c.iDate);
  }
}

TEST(FormatDate, NeverWritesPastItsRoom) {
  char text[8];
  memset(text, 'x', sizeof text);
  // A room of 6 holds five characters and the terminating null, so " 06/1" fills text[0] to
  // text[4], the null is at text[5], and text[6] is the first byte that must stay untouched.
  formatDate(text, 6, national(1, ":", 0, "/"), 1996, 6, 19);
  EXPECT_STREQ(text, " 06/1");
  EXPECT_EQ(text[6], 'x');
}

struct TimeCase {
  uint8_t iTime;
  const char *s1159, *s2359;
  int hour, minute;
  const char *expected;
};

// On the 12-hour clock hours from 13 on lose 12, so 19 shows as 07, while 0 and 12 both show as
// 12. The noon text changes at hour 12: 11:59 is still AM and 12:05 is PM.
TEST(FormatTime, FollowsTheClockStyle) {
  const TimeCase cases[] = {
      {1, "AM", "PM", 19, 41, " 19:41"},
      {1, "AM", "PM", 0, 5, " 00:05"},
      {0, "AM", "PM", 19, 41, " 07:41 PM"},
      {0, "AM", "PM", 0, 5, " 12:05 AM"},   // midnight hour shows as 12
      {0, "AM", "PM", 12, 5, " 12:05 PM"},  // noon hour shows as 12
      {0, "AM", "PM", 11, 59, " 11:59 AM"},
      {0, "AM", "PM", 23, 59, " 11:59 PM"},
      {0, "", "", 0, 5, " 12:05 "},         // empty noon texts leave the blank at the end
      {7, "am", "pm", 13, 0, " 01:00 pm"},  // any style but 1 is the 12-hour clock
  };
  for (const TimeCase &c : cases) {
    char text[20];
    NationalSettings settings = national(c.iTime, ":", 0, "/", c.s1159, c.s2359);
    EXPECT_EQ(formatTime(text, sizeof text, settings, c.hour, c.minute), text);
    EXPECT_STREQ(text, c.expected) << c.hour << ":" << c.minute << " iTime " << int(c.iTime);
  }
}

TEST(FormatTime, UsesTheTimeSeparator) {
  char text[20];
  formatTime(text, sizeof text, national(1, ".", 0, "/"), 9, 3);
  EXPECT_STREQ(text, " 09.03");
}

TEST_F(CalendarTexts, StartupTextJoinsWeekdayDateAndTime) {
  char text[80];
  composeStartupText(text, sizeof text, national(1, ":", 1, "."), dateTime(1996, 6, 19, 22, 6));
  EXPECT_STREQ(text, "Wednesday  19.06.1996 , 22:06");

  composeStartupText(text, sizeof text, national(0, ":", 0, "/"), dateTime(1996, 3, 29, 0, 15));
  EXPECT_STREQ(text, "Friday  03/29/1996 , 12:15 AM");
}

TEST_F(CalendarTexts, StartupWeekdayIsRightLateOnASummerEvening) {
  // Central European time with summer time: 23:30 on a June Wednesday is still Wednesday.
  useZone("CET-1CEST,M3.5.0,M10.5.0/3");
  char text[80];
  // The weekday goes wrong if 23:30 is taken as standard time: that moment is 00:30 summer time on
  // the next day, which would give Thursday. The conversion has to allow for summer time being in
  // force.
  composeStartupText(text, sizeof text, national(1, ":", 2, "-"), dateTime(2024, 6, 19, 23, 30));
  EXPECT_STREQ(text, "Wednesday  2024-06-19 , 23:30");
}

TEST_F(CalendarTexts, StartupTextStaysWithinItsBuffer) {
  char text[80];
  memset(text, 'x', sizeof text);
  // The limit of 20 includes the terminating null, so 19 characters remain: nine for "Wednesday",
  // two blanks and "06/19/19", the date cut inside its year.
  composeStartupText(text, 20, national(0, ":", 0, "/"), dateTime(1996, 6, 19, 22, 6));
  EXPECT_STREQ(text, "Wednesday  06/19/19");
  EXPECT_EQ(text[20], 'x');
}

TEST_F(CalendarTexts, StartupTextOfNowIsBuiltFromTheLayersClock) {
  // The clock is set in milliseconds since the start of 1970 UTC. The fixture's UTC0 zone makes
  // local time equal to it, so the expected text is the same on every machine.
  PmClockSet(835'221'960'000);  // Wednesday, 19 June 1996, 22:06 UTC
  const char *text = buildStartupText(national(1, ":", 1, "."));
  EXPECT_STREQ(text, "Wednesday  19.06.1996 , 22:06");
  // 61 seconds take 22:06:00 to 22:07:01, so the minute in the text has to change.
  PmClockAdvance(61'000);
  // This compares addresses. The second call overwrites the text that the first one returned, so a
  // caller that wants to keep a text must copy it before calling again.
  EXPECT_EQ(buildStartupText(national(1, ":", 1, ".")), text);  // one static buffer
  EXPECT_STREQ(text, "Wednesday  19.06.1996 , 22:07");
  // Hands the layer's clock back to system time, so that the fixed time does not carry over into
  // later tests.
  PmClockUseSystem();
}

TEST(SecondsField, ShowsSecondsOrTheNoonText) {
  NationalSettings twelveHour = national(0, ":", 0, "/");
  NationalSettings twentyFour = national(1, ":", 0, "/");
  char text[8];
  // The noon text needs both the 12-hour style and the true flag. Hour 15 gives PM and hour 3
  // gives AM; if either condition is missing, the field shows the separator and two digits of
  // seconds.
  EXPECT_STREQ(formatSecondsField(text, sizeof text, twelveHour, true, 15, 7), "PM");
  EXPECT_STREQ(formatSecondsField(text, sizeof text, twelveHour, true, 3, 7), "AM");
  EXPECT_STREQ(formatSecondsField(text, sizeof text, twelveHour, false, 15, 7), ":07");
  EXPECT_STREQ(formatSecondsField(text, sizeof text, twentyFour, true, 15, 7), ":07");
  EXPECT_STREQ(formatSecondsField(text, sizeof text, twentyFour, false, 15, 59), ":59");
}

struct ZoneLabelCase {
  uint8_t iTime;
  const char *localAbbrev;
  // Null selects local time; otherwise this is the abbreviation of a zone from the table.
  const char *tableZone;
  bool showZoneAbbrev;
  int zoneHour;
  const char *expected;
};

TEST(ZoneLabel, PrefersTableZoneThenLocalAbbreviationThenNoonText) {
  const ZoneLabelCase cases[] = {
      {0, "CET", "EST", true, 13, "EST"},  // a table zone shows its abbreviation
      {1, "", "EST", false, 13, "EST"},
      {1, "CET", nullptr, true, 13, "CET"},  // local time with the local zone's name
      {0, "CET", nullptr, true, 13, "CET"},
      {1, "", nullptr, true, 13, ""},  // no local zone name on the 24-hour clock
      {1, "CET", nullptr, false, 13, ""},
      {0, "CET", nullptr, false, 13, "PM"},  // the 12-hour clock shows the noon text
      {0, "", nullptr, true, 9, "AM"},
  };
  for (const ZoneLabelCase &c : cases) {
    NationalSettings settings = national(c.iTime, ":", 0, "/");
    char text[24];
    formatZoneLabel(text, sizeof text, settings, c.tableZone, c.localAbbrev, c.showZoneAbbrev,
                    c.zoneHour);
    EXPECT_STREQ(text, c.expected) << (c.tableZone ? c.tableZone : "local") << " iTime "
                                   << int(c.iTime) << " show " << c.showZoneAbbrev;
  }
}

struct DateButtonCase {
  DATETIME now;
  // Days to add to the date in now. The sum may leave the month, as 31 + 1 = 32 does, and has to
  // be carried into the next or previous month or year before the weekday is found.
  int dayChange;
  const char *expected;
};

TEST_F(CalendarTexts, DateButtonCrossesMonthAndYearEnds) {
  const DateButtonCase cases[] = {
      {dateTime(1996, 3, 29, 10, 0), 0, "Fri 29"},
      {dateTime(1996, 1, 31, 23, 0), 1, "Thu 01"},   // day 32 of January is 1 February
      {dateTime(1996, 1, 1, 1, 0), -1, "Sun 31"},    // day 0 of January is 31 December
      {dateTime(1996, 2, 29, 12, 0), 1, "Fri 01"},   // leap year: 29 February, then 1 March
      {dateTime(1995, 12, 31, 20, 0), 1, "Mon 01"},  // into the new year
  };
  for (const DateButtonCase &c : cases) {
    char text[16];
    formatDateButton(text, sizeof text, c.now, c.dayChange);
    EXPECT_STREQ(text, c.expected)
        << c.now.year << "-" << int(c.now.month) << "-" << int(c.now.day) << " " << c.dayChange;
  }
}

TEST_F(CalendarTexts, DateButtonKeepsToSmallBuffers) {
  char text[8];
  memset(text, 'x', sizeof text);
  // Unlike formatDate and composeStartupText, which keep the part that fits, the date button gives
  // an empty text when its room is too small. strftime leaves the buffer's contents undefined in
  // that case, so code built on it has to store the empty string itself.
  formatDateButton(text, 4, dateTime(1996, 3, 29, 10, 0), 0);
  EXPECT_STREQ(text, "");  // "Fri 29" does not fit in four bytes
  EXPECT_EQ(text[4], 'x');
}

}  // namespace
