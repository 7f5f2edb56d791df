// The clock window's in-process tests: the program's resources, a small time zone table, the
// program's settings, the layer's clock at a chosen moment and the clock window with its two
// helper windows, opened as start-up opens them.  The local zone is CET, one hour east of UTC
// all year (TZ "CET-1"), and it is the table's first zone; the national settings are those the
// program reads itself, so that a national-settings notice left over from another test changes
// nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "clockwindow.h"
#include "commondata.h"
#include "errorreport.h"
#include "explanation.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "programrc.h"
#include "smartwin.h"
#include "support/sessiontest.h"
#include "support/tzvariable.h"
#include "tamzel.h"
#include "tamzelresources.h"

namespace clocktest {

struct Zone {
  const char *abbrev;
  int32_t utcOffset;  // minutes east of UTC
  const char *nameCities;
};

// The zones of most tests: local CET, the Americas' east, Japan and the Line Islands (14 hours
// east of UTC, 13 hours east of CET).
inline const std::vector<Zone> kZones = {
    {"CET", 60, "Central European Time: Berlin, Paris, Rome"},
    {"EST", -300, "Eastern Standard Time: New York, Toronto"},
    {"JST", 540, "Japan Standard Time: Tokyo, Osaka"},
    {"LINT", 840, "Line Islands Time: Kiritimati"},
};

// Milliseconds since the epoch of a moment of local time.
inline int64_t localMs(int year, int month, int day, int hour, int minute, int second = 0) {
  struct tm when {};
  when.tm_isdst = 0;
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  return static_cast<int64_t>(mktime(&when)) * 1000;
}

class ClockTest : public tamzeltest::SessionTest {
 public:
  static std::string textOf(HWND window) {
    char buffer[300] = {};
    WinQueryWindowText(window, sizeof buffer, buffer);
    return buffer;
  }

 protected:
  ClockTest() : SessionTest({"clock", true}) {}

  static void SetUpTestSuite() {
    tamzeltest::TzVariable::install();
    tamzeltest::TzVariable::set("CET-1");
    tzset();
  }

  void SetUp() override {
    PmClockSet(localMs(2024, 6, 19, 22, 6, 0));
    SessionTest::SetUp();
    registerProgramResources();
    setZones(kZones);
    memset(&programSettings, 0, sizeof programSettings);
    strcpy(programSettings.programTitle, "Tamzel");
    programSettings.suppressLogo = 1;  // the logo has a test of its own
    queryNationalSettings(&programSettings.nationalSettings);
    ASSERT_STREQ(programSettings.nationalSettings.tzAbbrev, "CET");
    ASSERT_EQ(programSettings.nationalSettings.iTime, 1);
  }

  void TearDown() override {
    if (clock_ != NULLHANDLE && WinIsWindow(hab_, clock_)) WinDestroyWindow(clock_);
    setDiagnostics(0);
    PmSetMessageBoxAnswer(0);
    PmProcessPending(hab_);
    SessionTest::TearDown();
    setZones({});
  }

  // Replaces the time zone table.
  void setZones(const std::vector<Zone> &zones) {
    memset(&glbTimeZone, 0, sizeof glbTimeZone);
    names_.clear();
    for (const Zone &z : zones) names_.push_back(z.nameCities);
    glbTimeZone.count = static_cast<int32_t>(zones.size());
    for (size_t i = 0; i < zones.size(); ++i) {
      TimeZoneEntry &entry = glbTimeZone.zone[i + 1];
      entry.utcOffset = zones[i].utcOffset;
      snprintf(entry.abbrev, sizeof entry.abbrev, "%s", zones[i].abbrev);
      entry.nameCities = names_[i].data();
    }
  }

  // Opens the clock window and its helper windows as start-up does.
  void open() {
    SmartWinData *record = allocSmartWinData();
    clock_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, clockDialogProc, 0, ID_CLOCKWINDOW, record);
    ASSERT_NE(clock_, NULLHANDLE);
    zoneHelper_ = createExplanationWindow(clock_, ID_ZONEHELPER, NULLHANDLE, "Tamzel");
    startupHelper_ = createExplanationWindow(clock_, ID_STARTUPHELPER, NULLHANDLE, "Tamzel");
    record->ownerWord = static_cast<ULONG>(zoneHelper_);
    PmProcessPending(hab_);
  }

  SmartWinData *record() const {
    return static_cast<SmartWinData *>(WinQueryWindowPtr(clock_, QWL_USER));
  }
  HWND control(ULONG id) const { return WinWindowFromID(clock_, id); }
  std::string text(ULONG id) const { return textOf(control(id)); }

  // Moves the layer's clock on and lets every timer and message that falls due run.
  void advance(int64_t ms) {
    PmClockAdvance(ms);
    PmProcessPending(hab_);
  }
  // Moves the clock on in whole seconds, one tick at a time.
  void advanceSeconds(int seconds) {
    for (int i = 0; i < seconds; ++i) advance(1000);
  }

  void choose(ULONG zone) {
    WinSendMsg(control(IDC_CLOCK_ZONELABEL), WM_COMMAND, MPFROMSHORT(IDM_ZONE_LOCAL + zone),
               MPFROM2SHORT(CMDSRC_MENU, FALSE));
    PmProcessPending(hab_);
  }

  ULONG shownZone() const {
    return LONGFROMMR(WinSendMsg(control(IDC_CLOCK_SECONDS), UM_QUERYZONE, MPVOID, MPVOID));
  }

  std::string beeps() const { return folder_.read("beep.log"); }

  SWP position(HWND window) const {
    SWP swp{};
    WinQueryWindowPos(window, &swp);
    return swp;
  }

  HWND clock_ = NULLHANDLE;
  HWND zoneHelper_ = NULLHANDLE;
  HWND startupHelper_ = NULLHANDLE;
  std::vector<std::string> names_;
};

}  // namespace clocktest
