// Transparent static texts: the text alone, over what lies under the control.
#include "transstatic.h"

#include <cstring>

#include "errorreport.h"
#include "pm/graphics.h"

namespace {

constexpr const char kModule[] = "transstatic";
constexpr LONG kNoSuperclassLine = 66;

constexpr LONG kTextMax = 80;
// The baseline stands 4 pixels above the control's bottom edge at scale 1, and grows with the
// display scale as the dialog's own sizes do (the pointer is 32 pixels at scale 1).
constexpr LONG kBaseline = 4;
constexpr LONG kPointerAtScale1 = 32;

LONG scaledBaseline() {
  LONG pointer = WinQuerySysValue(HWND_DESKTOP, SV_CYPOINTER);
  return pointer > 0 ? kBaseline * pointer / kPointerAtScale1 : kBaseline;
}

MRESULT paint(HWND window) {
  char text[kTextMax + 1] = {};
  WinQueryWindowText(window, sizeof text, text);
  RECTL rect;
  WinQueryWindowRect(window, &rect);
  ULONG rgb = 0;
  bool ownForeground = WinQueryPresParam(window, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof rgb, &rgb,
                                         QPF_PURERGBCOLOR) != 0;
  HPS hps = WinBeginPaint(window, NULLHANDLE, nullptr);
  LONG length = static_cast<LONG>(strlen(text));
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, length, text, TXTBOX_COUNT, box);
  LONG textWidth = box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
  POINTL at{(rect.xRight - rect.xLeft - textWidth) / 2, scaledBaseline()};
  GpiSetColor(hps, ownForeground ? CLR_RED : CLR_BLACK);
  GpiSetBackMix(hps, BM_LEAVEALONE);
  GpiCharStringAt(hps, &at, length, text);
  WinEndPaint(hps);
  return MRFROMLONG(0);
}

}  // namespace

BOOL installTransStatic(HWND control) {
  PFNWP previous = WinSubclassWindow(control, transStaticProc);
  if (previous == nullptr) return FALSE;
  WinSetWindowPtr(control, QWL_USER, reinterpret_cast<PVOID>(previous));
  return TRUE;
}

MRESULT transStaticProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  auto superclass = reinterpret_cast<PFNWP>(WinQueryWindowPtr(window, QWL_USER));
  if (superclass == nullptr) {
    reportInternalError(WinQueryAnchorBlock(window), "No superclass is NULL!", kModule,
                        kNoSuperclassLine);
    // Without the class's own procedure the window's default one is the nearest answer.
    return message == WM_PAINT ? paint(window) : WinDefWindowProc(window, message, mp1, mp2);
  }
  if (message == WM_PAINT) return paint(window);
  return superclass(window, message, mp1, mp2);
}
