// The fixture of the calendar window tests: one session on the headless backend, an owner
// window standing for the clock window, the platform's clock set to a chosen day, and helpers
// that read the calendar's controls by id.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendarfixture.h"
#include "calendarinstallation.h"
#include "calendarsettings.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "tamzelclrc.h"

inline constexpr const char *kAppName = "Tamzel Test";

class CalendarWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (hab_ == NULLHANDLE) {
      hab_ = WinInitialize(0);
      WinCreateMsgQueue(hab_, 0);
    }
  }

  void SetUp() override {
    weekStartsMonday = 1;
    posixWeekNumbers = 1;
    agendaAvailable = 0;
    showDayOfYear = 0;
    languageName[0] = '\0';
    owner_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "owner", WS_VISIBLE, 20, 20, 120, 40, 0,
                             HWND_TOP, 100, nullptr, nullptr);
    ASSERT_NE(owner_, NULLHANDLE);
    setToday(1996, 3, 1);
  }

  void TearDown() override {
    for (HWND window : calendars()) WinDestroyWindow(window);
    WinDestroyWindow(owner_);
    pump();
    PmClockUseSystem();
  }

  // Local noon of the day, as the platform's clock.
  static void setToday(int year, int month, int day) {
    struct tm noon = dateOf(year, month, day);
    PmClockSet(static_cast<int64_t>(mktime(&noon)) * 1000);
  }

  static void pump() {
    for (int i = 0; i < 20 && PmProcessPending(hab_) > 0; ++i) {
    }
  }

  // The calendar windows on the screen, newest first.
  static std::vector<HWND> calendars() {
    std::vector<HWND> found;
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w != NULLHANDLE;
         w = WinQueryWindow(w, QW_NEXT)) {
      if (WinQueryWindowUShort(w, QWS_ID) == ID_CALENDARWINDOW) found.push_back(w);
    }
    return found;
  }

  HWND open() {
    const size_t before = calendars().size();
    EXPECT_EQ(showCalendarDialog(owner_, NULLHANDLE, kAppName), 0u);
    pump();
    const std::vector<HWND> now = calendars();
    EXPECT_EQ(now.size(), before + 1);
    return now.size() > before ? now.front() : NULLHANDLE;
  }

  static std::string text(HWND window, ULONG id) {
    char buffer[100] = "";
    WinQueryDlgItemText(window, id, sizeof buffer, buffer);
    return buffer;
  }

  static bool visible(HWND window, ULONG id) {
    return WinIsWindowVisible(WinWindowFromID(window, id)) != FALSE;
  }

  // The day cells' texts row by row, "." for a hidden cell.
  static std::vector<std::string> gridRows(HWND window) {
    std::vector<std::string> rows;
    for (int row = 0; row < 6; ++row) {
      std::string line;
      for (int column = 0; column < 7; ++column) {
        const ULONG id = IDC_CAL_DAY + 7 * row + column;
        if (column > 0) line += ' ';
        line += visible(window, id) ? text(window, id) : std::string(".");
      }
      rows.push_back(line);
    }
    return rows;
  }

  static int arm(HWND window) {
    return LONGFROMMR(WinSendDlgItemMsg(window, IDC_CAL_SLIDER, SLM_QUERYSLIDERINFO,
                                        MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                                        MPVOID));
  }

  static void moveArm(HWND window, int position) {
    WinSendDlgItemMsg(window, IDC_CAL_SLIDER, SLM_SETSLIDERINFO,
                      MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                      MPFROMLONG(position));
    pump();
  }

  // The grid cell that the marker covers, by position and size.
  static int markedCell(HWND window) {
    SWP marker{};
    WinQueryWindowPos(WinWindowFromID(window, IDC_CAL_MARKER), &marker);
    for (int i = 0; i < 42; ++i) {
      SWP cell{};
      WinQueryWindowPos(WinWindowFromID(window, IDC_CAL_DAY + i), &cell);
      if (cell.x == marker.x && cell.y == marker.y && cell.cx == marker.cx &&
          cell.cy == marker.cy)
        return i;
    }
    return -1;
  }

  static void doubleClickCell(HWND window, int index) {
    const HWND cell = WinWindowFromID(window, IDC_CAL_DAY + index);
    SWP place{};
    WinQueryWindowPos(cell, &place);
    POINTL at{place.cx / 2, place.cy / 2};
    WinMapWindowPoints(cell, HWND_DESKTOP, &at, 1);
    // The marker lies over the selected day's cell; a double click elsewhere hits the cell.
    PmInjectClick(at.x, at.y, 1);
    PmInjectClick(at.x, at.y, 1);
    pump();
  }

  static ULONG ownColor(HWND window, ULONG id) {
    ULONG color = 0xFFFFFFFF;
    WinQueryPresParam(WinWindowFromID(window, id), PP_FOREGROUNDCOLOR, 0, nullptr, sizeof color,
                      &color, QPF_NOINHERIT | QPF_PURERGBCOLOR);
    return color;
  }

  static inline HAB hab_ = NULLHANDLE;
  HWND owner_ = NULLHANDLE;
};
