// Where the program's windows stand on the screen.
#include "windowplace.h"

#include <algorithm>

// Both functions work out a bottom-left corner from the screen and window sizes, then move with
// SWP_MOVE alone, so the zero sizes passed are ignored.
void centreOnScreen(HWND window) {
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  const LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2;
  const LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
  WinSetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_MOVE);
}

void keepOnScreen(HWND window) {
  if (WinQueryWindow(window, QW_PARENT) != HWND_DESKTOP) return;
  SWP place{};
  if (!WinQueryWindowPos(window, &place)) return;
  const LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // The lower bound is applied last and wins: a 1200 wide window on a 1000 wide screen gets min(x,
  // -200), then 0.
  const LONG x = std::max<LONG>(0, std::min<LONG>(place.x, width - place.cx));
  const LONG y = std::max<LONG>(0, std::min<LONG>(place.y, height - place.cy));
  if (x != place.x || y != place.y) WinSetWindowPos(window, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}
