// The calendar window: one month as a grid of six rows by seven days with week numbers, days of
// the year, a marker on the selected day, the day's statistics, a month slider and a status
// line with the day's legal holiday.  Every window keeps its own data; the window position
// keeper (smartwin) moves it, opens its context menu and keeps its position.
#pragma once

#include "pm/window.h"
#include "tamzelrc.h"  // UM_REFRESH, the clock window's refresh, which the calendar answers

// The dialog procedure of template 300.  Its creation data is the window's SmartWinData,
// which the window owns from then on.
MRESULT calendarWindowProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
