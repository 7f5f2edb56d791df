// The calendar window on the headless backend: opening at today's month, the slider's month
// changes across year ends and at the ends of the calendar, selecting days, going to today,
// the Sunday column, the day-of-year numbers, week numbers from the shipped macro, the agenda,
// help, the calendar's own locale, closing, and several windows at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar.h"
#include "calendarwindowfixture.h"
#include "errorreport.h"
#include "pm/help.h"
#include "pm/profile.h"
#include "smartwin.h"

namespace {

using Rows = std::vector<std::string>;

// A failed assertion leaves only this function, not the test that called it. The copy goes to the
// private folder, where the calendar looks for its macros, and replaces one already there.
void copyShipped(const char *name) {
  const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::filesystem::copy_file(std::filesystem::path(source) / "data" / name, testFolder().file(name),
                             std::filesystem::copy_options::overwrite_existing);
}

// Adds to the common window fixture the removal of what these tests leave behind: macro files and
// their output, the diagnostics switch and the prepared message box answer. Both settings are
// global and the folder is shared, so a leftover would reach the next test.
class CalendarWindow : public CalendarWindowTest {
 protected:
  void TearDown() override {
    CalendarWindowTest::TearDown();
    for (const char *name : {"weeknum.trx", "runagend.trx", "agenda.txt", "calls.txt"}) {
      // Removing a file that does not exist is no error, so tests that wrote none of them pass
      // through here as well.
      std::filesystem::remove(testFolder().file(name));
    }
    setDiagnostics(0);
    PmSetMessageBoxAnswer(0);
  }
};

TEST_F(CalendarWindow, OpensAtTodaysMonthWithTheMarkerOnToday) {
  const HWND window = open();
  ASSERT_NE(window, NULLHANDLE);
  EXPECT_EQ(text(window, IDC_CAL_TITLE), "March 1996");
  EXPECT_EQ(arm(window), 3);
  // A dot is an empty cell. 1 March 1996 is a Friday, so with Monday first it stands in column 4.
  EXPECT_EQ(gridRows(window),
            (Rows{". . . . 1 2 3", "4 5 6 7 8 9 10", "11 12 13 14 15 16 17", "18 19 20 21 22 23 24",
                  "25 26 27 28 29 30 31", ". . . . . . ."}));
  // Cells count from 0 along the rows, seven to a row.
  EXPECT_EQ(markedCell(window), 4);
  EXPECT_EQ(text(window, IDC_CAL_MARKER), "1");
  // 1996 is a leap year: 31 + 29 + 1 = 61.
  EXPECT_EQ(text(window, IDC_CAL_YEARDAY), "61");
  // The month has five Fridays and four each of Monday to Thursday: 5 + 16 = 21.
  EXPECT_EQ(text(window, IDC_CAL_WORKINGDAYS), "21");
  EXPECT_EQ(text(window, IDC_CAL_HOLIDAYS), "0");
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(window, IDC_CAL_HOLIDAYS)));
  const char *headings[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  // The ids of the headings, and likewise of the day and week number cells, are consecutive, so a
  // column or row number is added to the first.
  for (int c = 0; c < 7; ++c) EXPECT_EQ(text(window, IDC_CAL_HEADING + c), headings[c]);
  // %U: 1 March 1996 lies in week 08, counted from Sunday.
  EXPECT_EQ(text(window, IDC_CAL_WEEKNUMBER), "08");
  // March fills five rows; the number beside the empty sixth is hidden.
  EXPECT_FALSE(visible(window, IDC_CAL_WEEKNUMBER + 5));
}

TEST_F(CalendarWindow, NewYearsDayNamesItsHoliday) {
  setToday(2024, 1, 1);
  const HWND window = open();
  EXPECT_EQ(text(window, IDC_CAL_STATUS), "New Year");
  doubleClickCell(window, 14);  // 15 January: the status line keeps the last holiday's name
  EXPECT_EQ(text(window, IDC_CAL_MARKER), "15");
  EXPECT_EQ(text(window, IDC_CAL_STATUS), "New Year");
}

// One move of the slider's arm from a given day. The positions 0 and 13 lie outside the months and
// stand for December of the year before and January of the year after; the expected arm is where
// it rests after the move.
struct SlideCase {
  const char *name;
  int year, month, day;  // today
  int position;          // the arm moved there
  const char *title;
  int arm;
  const char *marker;
};

void PrintTo(const SlideCase &c, std::ostream *out) { *out << c.name; }

class MonthSlider : public CalendarWindow, public testing::WithParamInterface<SlideCase> {};

TEST_P(MonthSlider, ChangesTheMonthAndTurnsTheYear) {
  const SlideCase &c = GetParam();
  setToday(c.year, c.month, c.day);
  const HWND window = open();
  moveArm(window, c.position);
  EXPECT_EQ(text(window, IDC_CAL_TITLE), c.title);
  EXPECT_EQ(arm(window), c.arm);
  EXPECT_EQ(text(window, IDC_CAL_MARKER), c.marker);
}

// The day is kept and a date that does not exist runs over: 31 February 1997 becomes 31 - 28 = 3
// March, in the leap year 1996 it becomes 2 March. The title then says March while the arm stays
// at 2. At January of year 1 and December of year 9999 there is nowhere to go, so the arm springs
// back and the date stays.
INSTANTIATE_TEST_SUITE_P(
    Moves, MonthSlider,
    testing::Values(SlideCase{"BeforeJanuary", 1996, 1, 10, 0, "December 1995", 12, "10"},
                    SlideCase{"AfterDecember", 1996, 12, 10, 13, "January 1997", 1, "10"},
                    SlideCase{"To31February", 1997, 1, 31, 2, "March 1997", 2, "3"},
                    SlideCase{"To31FebruaryLeap", 1996, 1, 31, 2, "March 1996", 2, "2"},
                    SlideCase{"OneMonthOn", 2024, 5, 20, 6, "June 2024", 6, "20"},
                    SlideCase{"BeforeTheFirstYear", 1, 1, 5, 0, "January 1", 1, "5"},
                    SlideCase{"AfterTheLastYear", 9999, 12, 5, 13, "December 9999", 12, "5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CalendarWindow, ArrowKeysStepAcrossTheYear) {
  setToday(1996, 12, 1);
  const HWND window = open();
  // Injected keys go to the window with the focus, so the slider must have it first.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(window, IDC_CAL_SLIDER));
  PmInjectKey(VK_RIGHT, 0, 0);
  // The key must have been handled before the title is read.
  pump();
  EXPECT_EQ(text(window, IDC_CAL_TITLE), "January 1997");
  PmInjectKey(VK_LEFT, 0, 0);
  pump();
  EXPECT_EQ(text(window, IDC_CAL_TITLE), "December 1996");
  EXPECT_EQ(arm(window), 12);
}

// A day selected by a double click moves only the marker: the grid is not drawn again, so the
// week-number macro is not called.
TEST_F(CalendarWindow, ADoubleClickSelectsADayWithoutRedrawingTheGrid) {
  // The macro adds a line to calls.txt for each call, so the file counts the calls. It must exist
  // before the window opens and draws its first month.
  testFolder().write("weeknum.trx", "call lineout 'calls.txt', arg(2); return 9");
  // With 0 the window asks the macro for its week numbers; with 1 it would count them itself and
  // calls.txt would stay empty.
  posixWeekNumbers = 0;
  const HWND window = open();
  ASSERT_EQ(text(window, IDC_CAL_WEEKNUMBER), "9");
  const std::string calls = testFolder().read("calls.txt");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 5);  // five rows in March 1996
  // Day 1 is in cell 4, so day 15 is in cell 4 + 14 = 18.
  doubleClickCell(window, 18);                                 // 15 March
  EXPECT_EQ(markedCell(window), 18);
  EXPECT_EQ(text(window, IDC_CAL_MARKER), "15");
  // 31 + 29 + 15 = 75.
  EXPECT_EQ(text(window, IDC_CAL_YEARDAY), "75");
  EXPECT_EQ(testFolder().read("calls.txt"), calls);
}

TEST_F(CalendarWindow, TheMarkerAndShowTodayReturnToToday) {
  const HWND window = open();
  moveArm(window, 0);  // December 1995
  // The arm rests at 12 after the first move, so moving to 0 again goes back a whole year.
  moveArm(window, 0);  // December 1994
  ASSERT_EQ(text(window, IDC_CAL_TITLE), "December 1994");
  // The marker button and the menu item send the same command id and differ only in the source
  // they give, so both ways are tried.
  WinSendMsg(window, WM_COMMAND, MPFROMSHORT(IDC_CAL_MARKER), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  pump();
  EXPECT_EQ(text(window, IDC_CAL_TITLE), "March 1996");
  EXPECT_EQ(arm(window), 3);
  EXPECT_EQ(markedCell(window), 4);
  // Leaves today's month again; otherwise the second command would have nothing to show.
  moveArm(window, 7);
  WinSendMsg(window, WM_COMMAND, MPFROMSHORT(IDC_CAL_MARKER), MPFROM2SHORT(CMDSRC_MENU, 0));
  pump();
  EXPECT_EQ(text(window, IDC_CAL_TITLE), "March 1996");
}

TEST_F(CalendarWindow, TheSundayColumnCarriesTheSundayColour) {
  for (int monday : {1, 0}) {
    SCOPED_TRACE(monday);
    // Set before the window opens, since the headings and colours checked below are those of a
    // newly opened window.
    weekStartsMonday = monday;
    const HWND window = open();
    // Sunday is column 6 or column 0, and 6 - sunday is the column at the opposite end.
    const int sunday = monday ? 6 : 0, other = 6 - sunday;
    EXPECT_EQ(text(window, IDC_CAL_HEADING + sunday), "Sun");
    EXPECT_EQ(text(window, IDC_CAL_HEADING + (monday ? 0 : 1)), "Mon");
    EXPECT_EQ(ownColor(window, IDC_CAL_HEADING + sunday), 0xFF0014u);
    EXPECT_EQ(ownColor(window, IDC_CAL_HEADING + other), 0xFFFFFFFFu);  // none of its own
    // The colour belongs to the column, so the empty cells of the sixth row must have it too.
    for (int row = 0; row < 6; ++row) {
      EXPECT_EQ(ownColor(window, IDC_CAL_DAY + sunday + 7 * row), 0xFF0014u);
      EXPECT_EQ(ownColor(window, IDC_CAL_DAY + other + 7 * row), 0xFFFFFFFFu);
    }
    WinDestroyWindow(window);
  }
}

TEST_F(CalendarWindow, SundayFirstMonthsStartOnSunday) {
  weekStartsMonday = 0;
  const HWND window = open();
  // The same Friday moves from column 4 to column 5 when Sunday comes first.
  EXPECT_EQ(gridRows(window)[0], ". . . . . 1 2");
  EXPECT_EQ(markedCell(window), 5);
}

TEST_F(CalendarWindow, DayOfYearNumbersStandInEveryDayAndNoEmptyCell) {
  showDayOfYear = 1;
  const HWND window = open();
  for (int i = 0; i < 42; ++i) {
    // The cells 4 to 34 hold the days. The number in cell i is 61 + i - 4, so cell 34 shows 91 for
    // 31 March.
    const bool day = i >= 4 && i < 35;  // March 1996: day 1 in column 4, 31 days
    EXPECT_EQ(visible(window, IDC_CAL_YEARDAYCELL + i), day) << i;
    if (day) {
      EXPECT_EQ(text(window, IDC_CAL_YEARDAYCELL + i), std::to_string(61 + i - 4)) << i;
    }
  }
  // Switched off by the setup dialog: the refresh hides every one.
  showDayOfYear = 0;
  // Changing the variable alone does not touch an open window; this message makes it apply the
  // setting at once.
  WinSendMsg(window, UM_REFRESH, MPVOID, MPVOID);
  for (int i = 0; i < 42; ++i) EXPECT_FALSE(visible(window, IDC_CAL_YEARDAYCELL + i)) << i;
  // And on again, with the numbers of the month shown now.
  moveArm(window, 4);
  showDayOfYear = 1;
  WinSendMsg(window, UM_REFRESH, MPVOID, MPVOID);
  // March began at 61 and has 31 days: 61 + 31 = 92.
  EXPECT_EQ(text(window, IDC_CAL_YEARDAYCELL + 0), "92");  // 1 April 1996 is a Monday
  EXPECT_TRUE(visible(window, IDC_CAL_YEARDAYCELL + 0));
  EXPECT_TRUE(visible(window, IDC_CAL_YEARDAYCELL + 20));
  // April ends in cell 29, so cell 30 is empty.
  EXPECT_FALSE(visible(window, IDC_CAL_YEARDAYCELL + 30));
}

// A setting changed while the window is open (no refresh sent) takes effect at the next month.
TEST_F(CalendarWindow, TheNextMonthShowsTheDayOfYearSettingAsItIsNow) {
  const HWND window = open();
  showDayOfYear = 1;
  moveArm(window, 4);
  for (int i = 0; i < 42; ++i) {
    EXPECT_EQ(visible(window, IDC_CAL_YEARDAYCELL + i), i < 30) << i;  // April 1996: cells 0-29
  }
  // Cell 14 is 15 April: 92 + 14 = 106.
  EXPECT_EQ(text(window, IDC_CAL_YEARDAYCELL + 14), "106");
}

TEST_F(CalendarWindow, WithoutDayOfYearNoNumberIsEverVisible) {
  const HWND window = open();
  // A change of month draws the grid anew, and that must not bring the numbers up either.
  moveArm(window, 9);
  for (int i = 0; i < 42; ++i) EXPECT_FALSE(visible(window, IDC_CAL_YEARDAYCELL + i)) << i;
}

TEST_F(CalendarWindow, AFourRowMonthHidesTheLastTwoWeekNumbers) {
  // February 1999 begins on a Monday and has 28 days, so it fills exactly four rows.
  setToday(1999, 2, 10);
  const HWND window = open();
  EXPECT_EQ(gridRows(window)[4], ". . . . . . .");
  for (int row = 0; row < 6; ++row) EXPECT_EQ(visible(window, IDC_CAL_WEEKNUMBER + row), row < 4);
}

// The shipped macro numbers ISO weeks: 1 January 2027, a Friday, lies in week 53 of 2026.
TEST_F(CalendarWindow, WeekNumbersComeFromTheShippedMacro) {
  copyShipped("weeknum.trx");
  posixWeekNumbers = 0;
  setToday(2027, 1, 15);
  const HWND window = open();
  // The first row holds only 1 to 3 January, which belong to the last ISO week of the old year.
  // Week 1 starts on Monday the 4th, and the 25th opens week 4.
  const char *weeks[] = {"53", "1", "2", "3", "4"};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(text(window, IDC_CAL_WEEKNUMBER + row), weeks[row]);
  EXPECT_FALSE(visible(window, IDC_CAL_WEEKNUMBER + 5));
}

// A week-number macro that never returns, one that catches every halt and one that recurses
// until its stack or memory runs out: each row shows the failure, the window opens and changes
// its month within the limits of its calls, and a mended macro numbers the next month.
struct FailingMacro {
  const char *name;
  const char *source;
  const char *week;
};

void PrintTo(const FailingMacro &c, std::ostream *out) { *out << c.name; }

class FailingWeekNumbers : public CalendarWindow,
                           public testing::WithParamInterface<FailingMacro> {};

TEST_P(FailingWeekNumbers, LeaveAUsableWindow) {
  testFolder().write("weeknum.trx", GetParam().source);
  posixWeekNumbers = 0;
  const auto began = std::chrono::steady_clock::now();
  const HWND window = open();
  // The rows of the first month are numbered while the window opens, so the limits on the macro
  // calls must keep the whole of it under five seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(text(window, IDC_CAL_WEEKNUMBER + row), GetParam().week);
  }
  // The failing macro is still in place here, so this change of month has to get past it as well.
  moveArm(window, 4);
  EXPECT_EQ(text(window, IDC_CAL_TITLE), "April 1996");
  testFolder().write("weeknum.trx", "return 7");
  open();
  // The checks go to the first window, the one that met the failures, and not to the one just
  // opened.
  moveArm(window, 5);
  EXPECT_EQ(text(window, IDC_CAL_TITLE), "May 1996");
  EXPECT_EQ(text(window, IDC_CAL_WEEKNUMBER), "7");
}

// A REXX trap is switched off when it springs. The second macro arms it again inside its handler
// and loops on, so a halt alone never ends it. In the third, "procedure" gives each level
// variables of its own, so the recursion uses up memory as it deepens.
INSTANTIATE_TEST_SUITE_P(
    Macros, FailingWeekNumbers,
    testing::Values(FailingMacro{"NeverReturns", "do forever; end", "-4"},
                    FailingMacro{"CatchesEveryHalt",
                                 "signal on halt; do forever; nop; end\n"
                                 "halt: signal on halt; do forever; nop; end",
                                 "-4"},
                    FailingMacro{"RecursesWithoutEnd",
                                 "call deep; return 1\ndeep: procedure; call deep; return", "-5"}),
    [](const auto &info) { return std::string(info.param.name); });

// Reads the disabled state of an item in the window's context menu, which is reached through the
// SmartWinData stored at QWL_USER. TRUE also searches submenus, and the mask reduces the answer to
// MIA_DISABLED or 0.
MRESULT menuAttribute(HWND window, USHORT id) {
  const SmartWinData *data = static_cast<SmartWinData *>(WinQueryWindowPtr(window, QWL_USER));
  return WinSendMsg(data->contextMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                    MPFROMSHORT(MIA_DISABLED));
}

// Opens a new window for each value and looks at the menu as that window set it up.
TEST_F(CalendarWindow, TheAgendaItemFollowsTheMacroFile) {
  agendaAvailable = 0;
  EXPECT_EQ(SHORT1FROMMR(menuAttribute(open(), IDM_CAL_AGENDA)), MIA_DISABLED);
  agendaAvailable = 1;
  EXPECT_EQ(SHORT1FROMMR(menuAttribute(open(), IDM_CAL_AGENDA)), 0);
}

TEST_F(CalendarWindow, TheAgendaShowsTheSelectedDaysEntries) {
  copyShipped("runagend.trx");
  // One entry with a year and one without, which returns yearly. Both fall on the selected 15
  // March 1996, and the message must show them in the order of the file without their dates.
  testFolder().write("agenda.txt", "1996-03-15 Dentist at 10:30\n03-15 Anna's birthday\n");
  agendaAvailable = 1;
  const HWND window = open();
  doubleClickCell(window, 18);
  // The message box comes up inside the WinSendMsg below, so its answer has to be ready
  // beforehand.
  PmSetMessageBoxAnswer(MBID_OK);
  WinSendMsg(window, WM_COMMAND, MPFROMSHORT(IDM_CAL_AGENDA), MPFROM2SHORT(CMDSRC_MENU, 0));
  char caption[100] = "", said[400] = "";
  ASSERT_TRUE(PmQueryLastMessageBox(caption, sizeof caption, said, sizeof said));
  EXPECT_STREQ(caption, "Agenda: Friday, 15 March 1996");
  EXPECT_STREQ(said, "Dentist at 10:30\nAnna's birthday");
}

TEST_F(CalendarWindow, AFailingAgendaIsReported) {
  testFolder().write("runagend.trx", "return -1");
  // The report is written to tamzel.err only while diagnostics are on.
  setDiagnostics(1);
  PmSetMessageBoxAnswer(MBID_IGNORE);
  std::filesystem::remove(testFolder().file("tamzel.err"));
  const HWND window = open();
  WinSendMsg(window, WM_COMMAND, MPFROMSHORT(IDM_CAL_AGENDA), MPFROM2SHORT(CMDSRC_MENU, 0));
  // The expected text includes the module name and the number 333 carried by the report, so it
  // must change along with that number.
  EXPECT_NE(testFolder().read("tamzel.err").find("module calendar line 333Could'nt run Agenda."),
            std::string::npos);
}

// An agenda that catches every halt is stopped at its limit, with the failure reported and the
// interpreter's message shown, and the next agenda runs.
TEST_F(CalendarWindow, AnAgendaThatCatchesEveryHaltIsStoppedAndTheNextOneRuns) {
  // The first line prints something before the loop starts, which shows whether output from before
  // the halt survives.
  testFolder().write("runagend.trx",
                     "say 'Looking'\n"
                     "signal on halt; do forever; nop; end\n"
                     "halt: signal on halt; do forever; nop; end");
  agendaAvailable = 1;
  setDiagnostics(1);
  std::filesystem::remove(testFolder().file("tamzel.err"));
  const HWND window = open();
  PmSetMessageBoxAnswer(MBID_OK);
  const auto began = std::chrono::steady_clock::now();
  WinSendMsg(window, WM_COMMAND, MPFROMSHORT(IDM_CAL_AGENDA), MPFROM2SHORT(CMDSRC_MENU, 0));
  // The command returns only when the agenda has ended, so this measures the limit put on the
  // macro.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(6));
  EXPECT_NE(testFolder().read("tamzel.err").find("Could'nt run Agenda."), std::string::npos);
  char caption[100] = "", said[400] = "";
  ASSERT_TRUE(PmQueryLastMessageBox(caption, sizeof caption, said, sizeof said));
  // rfind from position 0 tests for a beginning: the macro's own output comes first, then the
  // interpreter's message.
  EXPECT_EQ(std::string(said).rfind("Looking\nError 4 running", 0), 0u) << said;
  EXPECT_NE(std::string(said).find("Program interrupted"), std::string::npos) << said;

  // Same window and same file name: the stopped run must leave nothing behind that blocks the
  // next, and the new text must be read.
  testFolder().write("runagend.trx", "say 'Dentist'; return 0");
  WinSendMsg(window, WM_COMMAND, MPFROMSHORT(IDM_CAL_AGENDA), MPFROM2SHORT(CMDSRC_MENU, 0));
  ASSERT_TRUE(PmQueryLastMessageBox(caption, sizeof caption, said, sizeof said));
  EXPECT_STREQ(said, "Dentist");
}

TEST_F(CalendarWindow, CloseDestroysTheWindowAndKeepsItsPosition) {
  const HWND window = open();
  // With SWP_MOVE alone the two zeros for the size are ignored.
  WinSetWindowPos(window, NULLHANDLE, 333, 222, 0, 0, SWP_MOVE);
  WinSendMsg(window, WM_COMMAND, MPFROMSHORT(IDC_CAL_CLOSE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  pump();
  // The handle itself must be invalid, so closing has to destroy the window and not merely hide
  // it.
  EXPECT_FALSE(WinIsWindow(hab_, window));
  ULONG size = 0;
  // The position is kept in the user profile under this key, which the next window reads when it
  // opens.
  EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, kAppName, "tamzelcl", &size));
  const HWND again = open();
  SWP place{};
  WinQueryWindowPos(again, &place);
  EXPECT_EQ(place.x, 333);
  EXPECT_EQ(place.y, 222);
}

// An owner near the top right corner, or a position stored on a larger screen, would put the
// window partly off the screen.
TEST_F(CalendarWindow, OpensWhollyOnTheScreen) {
  const LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // The origin is at the bottom left, so this puts the owner 60 by 30 pixels from the top right
  // corner, too near for a calendar placed beside it to fit.
  WinSetWindowPos(owner_, NULLHANDLE, width - 60, height - 30, 0, 0, SWP_MOVE);
  const HWND window = open();
  SWP place{};
  WinQueryWindowPos(window, &place);
  EXPECT_GE(place.x, 0);
  EXPECT_GE(place.y, 0);
  EXPECT_LE(place.x + place.cx, width);
  EXPECT_LE(place.y + place.cy, height);
}

TEST_F(CalendarWindow, TwoCalendarsKeepTheirOwnMonths) {
  const HWND first = open();
  const HWND second = open();
  ASSERT_NE(first, second);
  WinSetWindowPos(second, NULLHANDLE, 500, 400, 0, 0, SWP_MOVE);
  // From March, 13 leads to January 1997 in the second window, while the first gets only a new
  // day. A month or day shared between them would show in the four checks below.
  moveArm(second, 13);
  doubleClickCell(first, 18);
  EXPECT_EQ(text(first, IDC_CAL_TITLE), "March 1996");
  EXPECT_EQ(text(first, IDC_CAL_MARKER), "15");
  EXPECT_EQ(text(second, IDC_CAL_TITLE), "January 1997");
  EXPECT_EQ(text(second, IDC_CAL_MARKER), "1");
  // The second window must go on working after the first has released what it held.
  WinDestroyWindow(first);
  pump();
  moveArm(second, 2);
  EXPECT_EQ(text(second, IDC_CAL_TITLE), "February 1997");
}

TEST_F(CalendarWindow, TheCalendarsLocaleIsItsOwn) {
  // Copied into a string, because a later setlocale call may overwrite the text the pointer leads
  // to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::snprintf(languageName, sizeof languageName, "de");
  const HWND german = open();
  EXPECT_EQ(text(german, IDC_CAL_TITLE), "März 1996");
  EXPECT_EQ(text(german, IDC_CAL_HEADING), "Mo");
  // Opening a German calendar must leave the locale of the process as it was, since other code
  // formats with it.
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  // A language no locale exists for: the calendar falls back to English names instead of failing
  // to open.
  std::snprintf(languageName, sizeof languageName, "xx_NOWHERE");
  const HWND fallback = open();
  EXPECT_EQ(text(fallback, IDC_CAL_TITLE), "March 1996");
  // The window opened earlier keeps its German title although the setting has changed since.
  EXPECT_EQ(text(german, IDC_CAL_TITLE), "März 1996");
}

// Ties the calendar's window id to its general help panel; there is no subtable for single
// controls. The zero entry ends the table.
const HELPTABLE kHelpTable[] = {{ID_CALENDARWINDOW, 0, ID_HELPPANEL_CALENDAR}, {0, 0, 0}};

TEST_F(CalendarWindow, F1AndHelpShowTheCalendarsHelp) {
  const std::string library =
      std::string(std::getenv("TAMZEL_TEST_SOURCE_DIR")) + "/data/tamzel.hlp";
  HELPINIT init{};
  init.cb = sizeof init;
  // The field takes a pointer to non-const, hence the cast.
  init.phtHelpTable = const_cast<PHELPTABLE>(kHelpTable);
  init.pszHelpWindowTitle = "Help";
  init.pszHelpLibraryName = library.c_str();
  const HWND help = WinCreateHelpInstance(hab_, &init);
  ASSERT_NE(help, NULLHANDLE);
  // The help instance is tied to the owner and also handed to the calendar when it is opened.
  WinAssociateHelpInstance(help, owner_);
  ASSERT_EQ(showCalendarDialog(owner_, help, kAppName), 0u);
  pump();
  const HWND window = calendars().front();
  WinSetActiveWindow(HWND_DESKTOP, window);
  // The focus is on a control inside the calendar, so F1 has to lead from the slider to the help
  // of the window around it.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(window, IDC_CAL_SLIDER));
  pump();
  PmInjectKey(VK_F1, 0, KC_VIRTUALKEY);
  pump();
  // Help shows itself by becoming the active window, so a calendar that is still active means that
  // none appeared.
  const HWND shown = WinQueryActiveWindow(HWND_DESKTOP);
  EXPECT_NE(shown, window);
  char panel[64] = "";
  // The child with id 1 holds the text of the panel; its first words tell that the calendar's own
  // panel was chosen.
  WinQueryWindowText(WinWindowFromID(shown, 1), sizeof panel, panel);
  EXPECT_EQ(std::string(panel).rfind("The calendar window", 0), 0u) << panel;
  // The help window is dismissed and the calendar destroyed before the help instance they use
  // goes.
  WinSendMsg(help, HM_DISMISS_WINDOW, MPVOID, MPVOID);
  WinDestroyWindow(window);
  WinDestroyHelpInstance(help);
}

}  // namespace
