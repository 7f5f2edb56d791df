// The world map painter on the clock window's hours-and-minutes field (control 105): behind
// the time of a foreign zone, when the options ask for it, the map picture.
#include "worldmap.h"

#include "errorreport.h"
#include "pm/graphics.h"
#include "programrc.h"
#include "tamzel.h"

namespace {

constexpr const char kModule[] = "tamzel";
constexpr LONG kEngineMissingLine = 1270;
constexpr LONG kFieldTextMax = 80;

// The static class's own procedure, which the subclass hands what it does not answer.
PFNWP staticOfTime = nullptr;

// The map behind the time: the picture stretched over the field, then the text in the
// field's foreground colour without erasing the picture.  Without the picture the field keeps
// its own background.
MRESULT paintWorldMap(HWND field) {
  RECTL rect;
  WinQueryWindowRect(field, &rect);
  HPS hps = WinBeginPaint(field, NULLHANDLE, nullptr);
  HBITMAP map = GpiLoadBitmap(hps, 0, ID_BMP_WORLDMAP, 0, 0);
  if (map != NULLHANDLE) {
    WinDrawBitmap(hps, map, nullptr, reinterpret_cast<PPOINTL>(&rect), 0, 0, DBM_STRETCH);
    GpiDeleteBitmap(map);
  } else {
    ULONG background = 0;
    WinQueryPresParam(field, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof background, &background, 0);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    WinFillRect(hps, &rect, static_cast<LONG>(background));
    GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr);
  }
  char text[kFieldTextMax + 1] = {};
  WinQueryWindowText(field, sizeof text, text);
  ULONG foreground = 0;
  if (WinQueryPresParam(field, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof foreground, &foreground,
                        QPF_PURERGBCOLOR) != 0) {
    LONG table[16] = {};
    GpiQueryLogColorTable(hps, 0, 0, 16, table);
    table[CLR_BLUE] = static_cast<LONG>(foreground);
    GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 0, 16, table);
  }
  WinDrawText(hps, -1, text, &rect, CLR_BLUE, 0, DT_LEFT | DT_VCENTER);
  WinEndPaint(hps);
  return MRFROMLONG(0);
}

}  // namespace

BOOL installTimeField(HWND time) {
  PFNWP previous = WinSubclassWindow(time, timeFieldProc);
  if (previous == nullptr) return FALSE;
  staticOfTime = previous;
  return TRUE;
}

MRESULT timeFieldProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  if (message == WM_PAINT && programSettings.showWorldMap) {
    HWND engine = WinWindowFromID(WinQueryWindow(window, QW_PARENT), IDC_CLOCK_SECONDS);
    if (engine == NULLHANDLE) {
      reportInternalError(WinQueryAnchorBlock(window), "Getting Clock Handle failed", kModule,
                          kEngineMissingLine);
    } else if (SHORT1FROMMR(WinSendMsg(engine, UM_QUERYZONE, MPVOID, MPVOID)) != 0) {
      return paintWorldMap(window);
    }
  }
  return staticOfTime ? staticOfTime(window, message, mp1, mp2)
                      : WinDefWindowProc(window, message, mp1, mp2);
}
