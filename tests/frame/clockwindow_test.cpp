// The clock window on the headless backend with the layer's clock set: the zone arithmetic and
// the fields across day, month and year ends, the hourly beep, keeping the window in front,
// the zone menu, dragging and the stored position, the help commands and the bad inputs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "clockengine.h"
#include "clockfixture.h"
#include "helptamzel.h"
#include "pm/help.h"
#include "pm/profile.h"
#include "zonemenu.h"

namespace {

using clocktest::ClockTest;
using clocktest::localMs;

// ---- Zone arithmetic ----

struct ZoneCase {
  const char *what;
  int64_t offsetMinutes;  // shown zone minus local zone
  int hours, minutes;
  ZoneTime expected;
};

TEST(ZoneTimeOf, DayAndTimeOfTheShownZone) {
  const ZoneCase cases[] = {
      {"same zone", 0, 19, 41, {0, 19, 41}},
      {"CET to EST at 03:30", -360, 3, 30, {-1, 21, 30}},
      {"13 hours east at 20:00", 780, 20, 0, {1, 9, 0}},
      {"west across midnight exactly", -60, 0, 0, {-1, 23, 0}},
      {"east to midnight exactly", 60, 23, 0, {1, 0, 0}},
      {"more than a day west", -1500, 0, 10, {-2, 23, 10}},
      {"more than a day east", 1500, 23, 50, {2, 0, 50}},
      {"half-hour zone", 330, 22, 45, {1, 4, 15}},
  };
  for (const ZoneCase &c : cases) {
    SCOPED_TRACE(c.what);
    ZoneTime got = zoneTimeOf(c.offsetMinutes * 60, c.hours, c.minutes);
    EXPECT_EQ(got.dayChange, c.expected.dayChange);
    EXPECT_EQ(got.hour, c.expected.hour);
    EXPECT_EQ(got.minute, c.expected.minute);
  }
}

// ---- The fields ----

struct FieldCase {
  const char *what;
  int64_t now;
  const char *zone;  // initial zone, "" for local time
  const char *time, *seconds, *label, *date;
};

TEST_F(ClockTest, FieldsAcrossDayMonthAndYearEnds) {
  const FieldCase cases[] = {
      {"local time", localMs(2024, 6, 19, 22, 6, 7), "", " 22:06", ":07", "", "Wed 19"},
      {"EST on 1 March of a leap year", localMs(2024, 3, 1, 3, 30, 5), "EST", " 21:30", ":05",
       "EST", "Thu 29"},
      {"EST on 1 March of a common year", localMs(2023, 3, 1, 3, 30), "EST", " 21:30", ":00", "EST",
       "Tue 28"},
      {"EST on New Year's morning", localMs(2025, 1, 1, 3, 30), "EST", " 21:30", ":00", "EST",
       "Tue 31"},
      {"13 hours east on New Year's Eve", localMs(2024, 12, 31, 20, 0, 59), "LINT", " 09:00", ":59",
       "LINT", "Wed 01"},
      {"JST at the end of April", localMs(2024, 4, 30, 23, 59), "JST", " 07:59", ":00", "JST",
       "Wed 01"},
  };
  for (const FieldCase &c : cases) {
    SCOPED_TRACE(c.what);
    PmClockSet(c.now);
    snprintf(programSettings.initialZone, sizeof programSettings.initialZone, "%s", c.zone);
    open();
    EXPECT_EQ(text(IDC_CLOCK_TIME), c.time);
    EXPECT_EQ(text(IDC_CLOCK_SECONDS), c.seconds);
    EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), c.label);
    EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), c.date);
    WinDestroyWindow(clock_);
  }
}

TEST_F(ClockTest, TheFieldsFollowTheClockAndOnlyChangedOnesAreRewritten) {
  PmClockSet(localMs(2024, 6, 19, 23, 59, 58));
  open();
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 23:59");
  EXPECT_EQ(text(IDC_CLOCK_SECONDS), ":58");
  advance(1000);
  EXPECT_EQ(text(IDC_CLOCK_SECONDS), ":59");
  // A text set from outside is left alone until its field's value changes.
  WinSetWindowText(control(IDC_CLOCK_DATEBUTTON), "mark");
  WinSetWindowText(control(IDC_CLOCK_TIME), "mark");
  advance(500);
  EXPECT_EQ(text(IDC_CLOCK_TIME), "mark");
  advance(500);
  EXPECT_EQ(text(IDC_CLOCK_SECONDS), ":00");
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 00:00");
  EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), "Thu 20");
  WinSetWindowText(control(IDC_CLOCK_TIME), "mark");
  WinSetWindowText(control(IDC_CLOCK_DATEBUTTON), "mark");
  advanceSeconds(59);
  EXPECT_EQ(text(IDC_CLOCK_SECONDS), ":59");
  EXPECT_EQ(text(IDC_CLOCK_TIME), "mark");
  advance(1000);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 00:01");
  EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), "mark");  // the day did not change
}

// The time and seconds fields lay out the coming half hour's texts together, so the idle
// clock shows minute after minute without laying out a line, until the next half hour.
TEST_F(ClockTest, TheIdleClockLaysOutItsTextsOnlyEveryHalfHour) {
  PmClockSet(localMs(2024, 6, 19, 10, 6, 58));
  open();
  advanceSeconds(3);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 10:07");
  const ULONG laidOut = PmQueryTextShapes();
  advanceSeconds(22 * 60 + 58);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 10:29");
  EXPECT_EQ(text(IDC_CLOCK_SECONDS), ":59");
  EXPECT_EQ(PmQueryTextShapes(), laidOut);
  advance(1000);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 10:30");
  EXPECT_GT(PmQueryTextShapes(), laidOut) << "the next half hour laid out";
}

TEST_F(ClockTest, TwelveHourStyleShowsTheNoonTexts) {
  NationalSettings &national = programSettings.nationalSettings;
  national.iTime = 0;
  strcpy(national.s1159, "AM");
  strcpy(national.s2359, "PM");
  PmClockSet(localMs(2024, 6, 19, 12, 5, 9));
  open();
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 12:05 PM");
  EXPECT_EQ(text(IDC_CLOCK_SECONDS), ":09");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "PM");
  choose(2);  // EST: the seconds field shows the zone's noon text
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 06:05 AM");
  EXPECT_EQ(text(IDC_CLOCK_SECONDS), "AM");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "EST");
}

TEST_F(ClockTest, TheHourlyBeepSoundsOnOpeningAndAtEveryFullHourOfTheShownZone) {
  programSettings.beepHourly = 1;
  PmClockSet(localMs(2024, 6, 19, 21, 59, 30));
  open();
  EXPECT_EQ(beeps(), "300 100\n");
  advanceSeconds(29);
  EXPECT_EQ(beeps(), "300 100\n");
  advanceSeconds(1);
  EXPECT_EQ(beeps(), "300 100\n300 100\n");
  advanceSeconds(60);
  EXPECT_EQ(beeps(), "300 100\n300 100\n");
  // A half-hour zone has its full hours at half past.
  setZones({{"CET", 60, "x"}, {"IST", 390, "India"}});
  choose(2);
  EXPECT_EQ(beeps(), "300 100\n300 100\n300 100\n");  // a refresh shows everything anew
  advanceSeconds(29 * 60);
  EXPECT_EQ(beeps(), "300 100\n300 100\n300 100\n300 100\n");

  // Without the option there is no beep.
  WinDestroyWindow(clock_);
  programSettings.beepHourly = 0;
  open();
  advanceSeconds(3600 / 60);
  EXPECT_EQ(beeps(), "300 100\n300 100\n300 100\n300 100\n");
}

// ---- Keeping in front ----

TEST_F(ClockTest, AWhollyCoveredWindowComesBackToTheFrontAPartlyCoveredOneStays) {
  open();
  SWP clock = position(clock_);
  auto cover = [&](LONG x, LONG y, LONG cx, LONG cy) {
    return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, 7,
                           nullptr, nullptr);
  };
  HWND partly = cover(clock.x + clock.cx / 2, clock.y, clock.cx, clock.cy);
  advance(5000);
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), partly);
  WinDestroyWindow(partly);

  HWND whole = cover(clock.x - 10, clock.y - 10, clock.cx + 20, clock.cy + 20);
  PmProcessPending(hab_);
  EXPECT_FALSE(WinIsWindowShowing(clock_));
  advance(5000);
  EXPECT_TRUE(WinIsWindowShowing(clock_));
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), clock_);
  WinDestroyWindow(whole);
}

// ---- The zone menu ----

struct MenuItemCase {
  USHORT id;
  const char *text;
};

TEST_F(ClockTest, TheZoneMenuListsLocalAndEveryZoneEnabledWhenTheLocalZoneIsKnown) {
  open();
  HWND menu = zoneMenu();
  ASSERT_NE(menu, NULLHANDLE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 6);
  const MenuItemCase items[] = {
      {147, "~LOCAL"}, {148, "CET"}, {149, "EST"}, {150, "JST"}, {151, "LINT"}};
  for (const MenuItemCase &item : items) {
    SCOPED_TRACE(item.id);
    char buffer[32] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(item.id, sizeof buffer), MPFROMP(buffer));
    EXPECT_STREQ(buffer, item.text);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(item.id, TRUE),
                                      MPFROMSHORT(MIA_DISABLED | MIA_CHECKED))),
              0);
  }

  // The zone button opens it at the pointer with "~LOCAL" highlighted.
  PmInjectMouse(300, 400, 0, PM_MOUSE_MOVE);
  WinPostMsg(clock_, WM_COMMAND, MPFROMSHORT(IDC_CLOCK_ZONEBUTTON),
             MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  PmProcessPending(hab_);
  ASSERT_TRUE(WinIsWindowVisible(menu));
  EXPECT_EQ(position(menu).x, 300);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), MPVOID)),
            IDM_ZONE_LOCAL);
  PmInjectKey(VK_ESC, 0, 0);
  PmProcessPending(hab_);
  EXPECT_FALSE(WinIsWindowVisible(menu));

  // Button 2 on the label opens it too.
  SWP frame = position(clock_), label = position(control(IDC_CLOCK_ZONELABEL));
  LONG x = frame.x + label.x + label.cx / 2, y = frame.y + label.y + label.cy / 2;
  PmInjectMouse(x, y, 0, PM_MOUSE_MOVE);
  PmInjectMouse(x, y, 2, PM_MOUSE_DOWN);
  PmProcessPending(hab_);
  EXPECT_TRUE(WinIsWindowVisible(menu));
  EXPECT_FALSE(WinIsWindowVisible(record()->contextMenu));
  PmInjectMouse(x, y, 2, PM_MOUSE_UP);
  PmInjectKey(VK_ESC, 0, 0);
  PmProcessPending(hab_);
}

TEST_F(ClockTest, WithoutTheLocalZoneInTheTableTheZoneItemsAreDisabledUntilARefresh) {
  strcpy(programSettings.nationalSettings.tzAbbrev, "PST");
  open();
  HWND menu = zoneMenu();
  auto disabled = [&](USHORT id) {
    return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                                   MPFROMSHORT(MIA_DISABLED))) != 0;
  };
  EXPECT_FALSE(disabled(147));
  for (USHORT id = 148; id <= 151; ++id) EXPECT_TRUE(disabled(id)) << id;

  // A choice that comes anyway falls back to local time, and the zone helper window hides.
  choose(2);
  EXPECT_EQ(shownZone(), 0u);
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "");
  EXPECT_FALSE(WinIsWindowVisible(zoneHelper_));

  // The setup dialog names a local zone of the table: a refresh enables the items.
  strcpy(programSettings.nationalSettings.tzAbbrev, "CET");
  WinSendMsg(control(IDC_CLOCK_ZONELABEL), UM_REFRESH, MPVOID, MPVOID);
  for (USHORT id = 148; id <= 151; ++id) EXPECT_FALSE(disabled(id)) << id;
}

TEST_F(ClockTest, AnEmptyTableGivesNoZoneMenu) {
  setZones({});
  open();
  EXPECT_EQ(zoneMenu(), NULLHANDLE);
  WinPostMsg(clock_, WM_COMMAND, MPFROMSHORT(IDC_CLOCK_ZONEBUTTON),
             MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  PmProcessPending(hab_);
  // Nothing but the clock and its hidden helpers is on the desktop.
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
    if (w != clock_) {
      EXPECT_FALSE(WinIsWindowVisible(w));
    }
  }
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 22:06");
}

TEST_F(ClockTest, AnInitialZoneNotInTheTableShowsLocalTime) {
  strcpy(programSettings.initialZone, "XYZ");
  open();
  EXPECT_EQ(shownZone(), 0u);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 22:06");
  strcpy(programSettings.initialZone, "EST");
  WinDestroyWindow(clock_);
  open();
  EXPECT_EQ(shownZone(), 2u);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 16:06");
}

// ---- The zone helper window and the start-up window ----

TEST_F(ClockTest, AZoneChoiceShowsItsNameAndCitiesUntilTheNextTickAndOnPointerMoves) {
  open();
  EXPECT_FALSE(WinIsWindowVisible(zoneHelper_));
  advance(3000);
  choose(3);
  EXPECT_EQ(shownZone(), 3u);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 06:06");
  ASSERT_TRUE(WinIsWindowVisible(zoneHelper_));
  EXPECT_EQ(textOf(WinWindowFromID(zoneHelper_, IDC_HELPER_TEXT)),
            "Japan Standard Time: Tokyo, Osaka");
  // It stays a whole tick, also when the choice came just before one.
  advance(4000);
  EXPECT_TRUE(WinIsWindowVisible(zoneHelper_));
  advance(1000);
  EXPECT_FALSE(WinIsWindowVisible(zoneHelper_));

  // The pointer over the clock window brings it back until the next tick.
  SWP frame = position(clock_);
  PmInjectMouse(frame.x + 3, frame.y + frame.cy - 3, 0, PM_MOUSE_MOVE);
  PmProcessPending(hab_);
  EXPECT_TRUE(WinIsWindowVisible(zoneHelper_));
  advance(5000);
  EXPECT_FALSE(WinIsWindowVisible(zoneHelper_));

  // "~LOCAL" hides it for good.
  PmInjectMouse(frame.x + 4, frame.y + frame.cy - 4, 0, PM_MOUSE_MOVE);
  PmProcessPending(hab_);
  choose(0);
  EXPECT_FALSE(WinIsWindowVisible(zoneHelper_));
  PmInjectMouse(frame.x + 3, frame.y + frame.cy - 3, 0, PM_MOUSE_MOVE);
  PmProcessPending(hab_);
  EXPECT_FALSE(WinIsWindowVisible(zoneHelper_));
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 22:06");
}

TEST_F(ClockTest, TheStartupTextShowsForFiveTicks) {
  open();
  static const char kText[] = "Wednesday  19.06.2024 , 22:06";
  WinPostMsg(startupHelper_, UM_HELPERTEXT, MPFROMP(const_cast<char *>(kText)), MPFROMSHORT(5));
  PmProcessPending(hab_);
  ASSERT_TRUE(WinIsWindowVisible(startupHelper_));
  EXPECT_EQ(textOf(WinWindowFromID(startupHelper_, IDC_HELPER_TEXT)), kText);
  for (int tick = 1; tick <= 4; ++tick) {
    advance(5000);
    EXPECT_TRUE(WinIsWindowVisible(startupHelper_)) << tick;
  }
  advance(5000);
  EXPECT_FALSE(WinIsWindowVisible(startupHelper_));
  // With count 0 and no text it comes back with its previous text.
  WinPostMsg(startupHelper_, UM_HELPERTEXT, MPVOID, MPFROMSHORT(0));
  PmProcessPending(hab_);
  EXPECT_TRUE(WinIsWindowVisible(startupHelper_));
  EXPECT_EQ(textOf(WinWindowFromID(startupHelper_, IDC_HELPER_TEXT)), kText);
  // The window that hid waited without ticks; shown again, it ticks and hides again.
  advance(5000);
  EXPECT_FALSE(WinIsWindowVisible(startupHelper_));
}

// A desktop clock is on every workspace, and so are its helper windows beside it; the clock
// keeps its window list entry.
TEST_F(ClockTest, TheClockAndItsHelpersAskForEveryWorkspace) {
  open();
  for (HWND w : {clock_, zoneHelper_, startupHelper_}) {
    EXPECT_EQ(PmQueryWindowHints(w), ULONG{PMWH_ALLWORKSPACES}) << w;
  }
}

// ---- Dragging and the stored position ----

TEST_F(ClockTest, ADragMovesTheClockAndTheNextOpeningRestoresItsPlace) {
  open();
  SWP start = position(clock_), field = position(control(IDC_CLOCK_TIME));
  POINTL p{start.x + field.x + 6, start.y + field.y + 6};
  PmInjectMouse(p.x, p.y, 0, PM_MOUSE_MOVE);
  PmInjectMouse(p.x, p.y, 1, PM_MOUSE_DOWN);
  PmInjectMouse(p.x + 150, p.y + 90, 0, PM_MOUSE_MOVE);
  PmInjectMouse(p.x + 150, p.y + 90, 1, PM_MOUSE_UP);
  PmProcessPending(hab_);
  EXPECT_EQ(position(clock_).x, start.x + 150);
  EXPECT_EQ(position(clock_).y, start.y + 90);
  WinDestroyWindow(clock_);
  ULONG size = 0;
  EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Tamzel", "Tamzel", &size));
  EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Tamzel", "Explanation150", &size));
  EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "Tamzel", "Explanation151", &size));
  open();
  EXPECT_EQ(position(clock_).x, start.x + 150);
  EXPECT_EQ(position(clock_).y, start.y + 90);
}

TEST_F(ClockTest, ALongInitialZoneCutsTheKeyAndTheCutKeyKeepsThePlace) {
  setZones({{"CET", 60, "x"}, {"America/Argentina/Ushuaia", -180, "Ushuaia"}});
  strcpy(programSettings.initialZone, "America/Argentina");
  open();
  EXPECT_STREQ(record()->windowKey, "TamzelAmerica/A");
  WinSetWindowPos(clock_, NULLHANDLE, 345, 456, 0, 0, SWP_MOVE);
  WinDestroyWindow(clock_);
  open();
  EXPECT_EQ(position(clock_).x, 345);
  EXPECT_EQ(position(clock_).y, 456);
}

TEST_F(ClockTest, AStoredPlaceOffTheScreenIsBroughtBackOntoIt) {
  open();
  WinSetWindowPos(clock_, NULLHANDLE, 4000, -900, 0, 0, SWP_MOVE);
  WinDestroyWindow(clock_);
  open();
  SWP swp = position(clock_);
  EXPECT_EQ(swp.x + swp.cx, 1024);
  EXPECT_EQ(swp.y, 0);
}

// ---- Commands ----

TEST_F(ClockTest, CloseDismissesTheWindowAndOtherCommandsKeepIt) {
  open();
  // Commands that no dialog answers (the dialogs' own commands open them: their tests are the
  // dialogs' own) reach the window keeper, which neither closes nor dismisses the window.
  for (int id : {IDC_CLOCK_BORDERTOP, 777}) {
    WinPostMsg(clock_, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  }
  PmProcessPending(hab_);
  EXPECT_TRUE(WinIsWindowVisible(clock_));
  WinPostMsg(clock_, WM_COMMAND, MPFROMSHORT(IDM_CLOCK_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  PmProcessPending(hab_);
  EXPECT_FALSE(WinIsWindowVisible(clock_));
  EXPECT_EQ(WinProcessDlg(clock_), static_cast<ULONG>(IDM_CLOCK_CLOSE));
}

// Each press of the date button opens one more calendar window, owned by the clock window and
// showing the month of the layer's clock.
TEST_F(ClockTest, TheDateButtonOpensACalendarEachTime) {
  open();
  for (int press = 0; press < 2; ++press) {
    WinSendMsg(clock_, WM_COMMAND, MPFROMSHORT(IDC_CLOCK_DATEBUTTON),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
  PmProcessPending(hab_);
  std::vector<HWND> calendars;
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
    if (WinQueryWindowUShort(w, QWS_ID) == ID_CALENDARWINDOW) calendars.push_back(w);
  }
  ASSERT_EQ(calendars.size(), 2u);
  for (HWND calendar : calendars) {
    EXPECT_EQ(WinQueryWindow(calendar, QW_OWNER), clock_);
    EXPECT_TRUE(WinIsWindowVisible(calendar));
    EXPECT_EQ(textOf(WinWindowFromID(calendar, 330)), "June 2024");
    WinDestroyWindow(calendar);
  }
}

// An accepted setup dialog reaches the open calendars: their day-of-year numbers appear.
TEST_F(ClockTest, AnAcceptedSetupRefreshesTheOpenCalendars) {
  open();
  configEnvironment.dayOfYearEveryDay = 0;
  applyAcceptedSetup(clock_);
  WinSendMsg(clock_, WM_COMMAND, MPFROMSHORT(IDC_CLOCK_DATEBUTTON),
             MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  PmProcessPending(hab_);
  HWND calendar = NULLHANDLE;
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
    if (WinQueryWindowUShort(w, QWS_ID) == ID_CALENDARWINDOW) calendar = w;
  }
  ASSERT_NE(calendar, NULLHANDLE);
  const HWND dayOfYear = WinWindowFromID(calendar, 399 + 20);  // a cell of the third row
  EXPECT_FALSE(WinIsWindowVisible(dayOfYear));
  configEnvironment.dayOfYearEveryDay = 1;
  applyAcceptedSetup(clock_);
  PmProcessPending(hab_);
  EXPECT_TRUE(WinIsWindowVisible(dayOfYear));
  configEnvironment.dayOfYearEveryDay = 0;
  WinDestroyWindow(calendar);
}

TEST_F(ClockTest, ButtonTwoOpensTheContextMenu) {
  open();
  HWND menu = record()->contextMenu;
  ASSERT_NE(menu, NULLHANDLE);
  SWP frame = position(clock_), field = position(control(IDC_CLOCK_TIME));
  LONG x = frame.x + field.x + 5, y = frame.y + field.y + 5;
  PmInjectMouse(x, y, 0, PM_MOUSE_MOVE);
  PmInjectMouse(x, y, 2, PM_MOUSE_DOWN);
  PmProcessPending(hab_);
  ASSERT_TRUE(WinIsWindowVisible(menu));
  char buffer[32] = {};
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(IDM_CLOCK_CLOSE, sizeof buffer), MPFROMP(buffer));
  EXPECT_STREQ(buffer, "~Close");
  PmInjectMouse(x, y, 2, PM_MOUSE_UP);
  PmInjectKey(VK_ESC, 0, 0);
  PmProcessPending(hab_);
}

// ---- Help ----

// The help window of the instance and the text it shows (its contents list when it shows that).
struct HelpWindow {
  bool shown = false;
  bool contents = false;
  std::string text;
};

HelpWindow helpWindow() {
  HelpWindow h;
  HWND window = WinWindowFromID(HWND_DESKTOP, 0x7F01);
  if (window == NULLHANDLE || !WinIsWindowVisible(window)) return h;
  h.shown = true;
  HWND text = WinWindowFromID(window, 1);
  h.contents = !WinIsWindowVisible(text);
  h.text = ClockTest::textOf(text);
  return h;
}

TEST_F(ClockTest, TheHelpCommandsOpenTheirPanels) {
  std::filesystem::copy_file(
      std::filesystem::path(getenv("TAMZEL_TEST_SOURCE_DIR")) / "data" / "tamzel.hlp",
      folder_.file("tamzel.hlp"));
  open();
  // Without a help instance the commands do nothing.
  WinSendMsg(clock_, WM_COMMAND, MPFROMSHORT(IDM_HELP_SPECIFIC), MPFROM2SHORT(CMDSRC_MENU, 0));
  EXPECT_FALSE(helpWindow().shown);

  HWND help = installHelp(clock_, ID_HELPTABLE, "tamzel.hlp", "Tamzel Help", 0);
  ASSERT_NE(help, NULLHANDLE);
  record()->helpInstance = help;
  struct Case {
    USHORT command;
    bool contents;
    const char *starts;
  } cases[] = {{IDM_HELP_SPECIFIC, false, "The clock window"},
               {IDM_HELP_CONTENTS, true, ""},
               {IDM_HELP_USING, false, "Using help"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    WinSendMsg(clock_, WM_COMMAND, MPFROMSHORT(c.command), MPFROM2SHORT(CMDSRC_MENU, 0));
    PmProcessPending(hab_);
    HelpWindow h = helpWindow();
    EXPECT_TRUE(h.shown);
    EXPECT_EQ(h.contents, c.contents);
    if (!c.contents) {
      EXPECT_EQ(h.text.rfind(c.starts, 0), 0u) << h.text;
    }
  }
  // F1 in the clock window shows its panel through the help table.
  WinSendMsg(help, HM_DISMISS_WINDOW, MPVOID, MPVOID);
  WinSetActiveWindow(HWND_DESKTOP, clock_);
  WinSetFocus(HWND_DESKTOP, clock_);
  PmInjectKey(VK_F1, 0, 0);
  PmProcessPending(hab_);
  EXPECT_EQ(helpWindow().text.rfind("The clock window", 0), 0u);
  WinDestroyHelpInstance(help);
}

TEST_F(ClockTest, AMissingHelpLibraryLeavesTheProgramWithoutHelpAndSaysSo) {
  open();
  setDiagnostics(1);
  PmSetMessageBoxAnswer(MBID_IGNORE);
  EXPECT_EQ(installHelp(clock_, ID_HELPTABLE, "tamzel.hlp", "Tamzel Help", 0), NULLHANDLE);
  char caption[256] = {}, message[256] = {};
  ASSERT_TRUE(PmQueryLastMessageBox(caption, sizeof caption, message, sizeof message));
  EXPECT_STREQ(message, "WinCreateHelpInstance failed. Program will continue without help.");
  EXPECT_NE(std::string(caption).find("module helptamzel line 95"), std::string::npos);
}

// ---- Options and national settings changed ----

TEST_F(ClockTest, ANationalSettingsChangeReachesTheFields) {
  open();
  // The profile's watcher tells the program: wait for it, a few seconds at most.
  auto timeFieldShows = [&](const std::string &expected) {
    for (int i = 0; i < 500 && text(IDC_CLOCK_TIME) != expected; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      PmProcessPending(hab_);
    }
    return text(IDC_CLOCK_TIME) == expected;
  };
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 22:06");
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "s2359", "pm");
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iTime", "0");
  EXPECT_TRUE(timeFieldShows(" 10:06 pm"));
  // Back to the style of the other tests, which then hear of no change.
  PrfWriteProfileData(HINI_USERPROFILE, "PM_National", nullptr, nullptr, 0);
  EXPECT_TRUE(timeFieldShows(" 22:06"));
}

// ---- Pictures ----

// The share of a control's pixels that are of one colour (0xRRGGBB).
double shareOf(HWND window, ULONG rgb) {
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  POINTL origin{0, 0};
  WinMapWindowPoints(window, HWND_DESKTOP, &origin, 1);
  int hits = 0;
  for (LONG y = 0; y < swp.cy; ++y)
    for (LONG x = 0; x < swp.cx; ++x) hits += PmQueryScreenPixel(origin.x + x, origin.y + y) == rgb;
  return static_cast<double>(hits) / (swp.cx * swp.cy);
}

TEST_F(ClockTest, TheWorldMapLiesBehindTheTimeOfATableZoneWhenAsked) {
  programSettings.showWorldMap = 1;
  open();
  HWND time = control(IDC_CLOCK_TIME);
  EXPECT_GT(shareOf(time, 0x000000), 0.5);  // local time: the field's own black
  choose(2);
  PmProcessPending(hab_);
  EXPECT_EQ(shownZone(), 2u);
  EXPECT_LT(shareOf(time, 0x000000), 0.05);
  EXPECT_GT(shareOf(time, 0x102060), 0.2);   // the map's sea
  EXPECT_GT(shareOf(time, 0xFFFF7F), 0.02);  // the text in the field's colour
  programSettings.showWorldMap = 0;
  WinSendMsg(control(IDC_CLOCK_SECONDS), UM_REFRESH, MPVOID, MPVOID);
  PmProcessPending(hab_);
  EXPECT_GT(shareOf(time, 0x000000), 0.5);
}

TEST_F(ClockTest, MissingPicturesLeaveAUsableWindow) {
  // The program's resources without their pictures.
  static PMRESOURCES bare;
  bare = *PmQueryModuleResources(0);
  bare.cBitmaps = 0;
  PmRegisterModuleResources(nullptr, &bare);
  programSettings.showWorldMap = 1;
  open();
  choose(2);
  PmProcessPending(hab_);
  EXPECT_GT(shareOf(control(IDC_CLOCK_TIME), 0x000000), 0.5);
  EXPECT_GT(shareOf(control(IDC_CLOCK_TIME), 0xFFFF7F), 0.02);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 16:06");
  registerProgramResources();
}

}  // namespace
