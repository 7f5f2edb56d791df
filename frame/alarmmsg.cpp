// The alarm message window.  The message text belongs to the scheduler's copy of the alarms
// and stays valid for the life of the program; the window keeps its address as its first
// window word.  Every command (the "OK" button, Enter, Escape) closes it.
#include "alarmmsg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "errorreport.h"
#include "pm/graphics.h"
#include "programrc.h"
#include "transstatic.h"
#include "windowplace.h"

namespace {

constexpr const char kModule[] = "alarmmsg";
constexpr LONG kLoadLine = 102;
constexpr LONG kNoMessageLine = 167;
constexpr LONG kNoControlLine = 192;
constexpr LONG kSubclassLine = 194;

constexpr int kSmallestPoints = 8;

LONG textWidth(HWND control, const char *text) {
  HPS hps = WinGetPS(control);
  if (hps == NULLHANDLE) return 0;
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(text)), text, TXTBOX_COUNT, box);
  WinReleasePS(hps);
  return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
}

// The message is drawn on one line, centred: one wider than its control would lose both its
// ends.  It gets the largest size of its face, down to 8 points, at which it fits.
void fitMessageFont(HWND control, const char *message) {
  char font[64] = {};
  ULONG found = 0;
  if (WinQueryPresParam(control, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font,
                        QPF_NOINHERIT) == 0)
    return;
  char *face = std::strchr(font, '.');
  if (face == nullptr) return;
  SWP swp{};
  WinQueryWindowPos(control, &swp);
  for (int points = std::atoi(font); points > kSmallestPoints; --points) {
    if (textWidth(control, message) <= swp.cx) return;
    char smaller[80];
    const int length = std::snprintf(smaller, sizeof smaller, "%d%s", points - 1, face);
    WinSetPresParam(control, PP_FONTNAMESIZE, static_cast<ULONG>(length) + 1, smaller);
  }
}

// An alarm reaches a user on another workspace, or behind other windows: the window opens on
// the workspace in front, above the others, asks for attention and has an entry in the task
// bar while it is open (it goes with the window).
void callForAttention(HWND window) {
  PmSetWindowHints(window, PMWH_ABOVE | PMWH_ATTENTION);
  SWCNTRL entry{};
  entry.hwnd = window;
  entry.hwndIcon = WinLoadPointer(HWND_DESKTOP, 0, ID_ICON_PROGRAM);
  WinQueryWindowText(window, sizeof entry.szSwtitle, entry.szSwtitle);
  WinAddSwitchEntry(&entry);
  // The entry took the icon's pixels.
  if (entry.hwndIcon != NULLHANDLE) WinDestroyPointer(entry.hwndIcon);
}

void initialise(HWND window, const char *message) {
  HAB hab = WinQueryAnchorBlock(window);
  if (message == nullptr) reportInternalError(hab, "No message supplied", kModule, kNoMessageLine);
  WinSetWindowPtr(window, QWL_USER, const_cast<char *>(message));
  centreOnScreen(window);
  callForAttention(window);
  HWND text = WinWindowFromID(WinWindowFromID(window, IDC_ALARM_PICTURE), IDC_ALARM_MESSAGE);
  if (text == NULLHANDLE) {
    reportInternalError(hab, "Getting Rect Handle failed", kModule, kNoControlLine);
  }
  if (!installTransStatic(text)) {
    reportInternalError(hab, "Subclassing the Clock failed!", kModule, kSubclassLine);
  }
  WinSetWindowText(text, message != nullptr ? message : "");
  if (text != NULLHANDLE && message != nullptr) fitMessageFont(text, message);
}

}  // namespace

MRESULT alarmMessageDlgProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      initialise(window, static_cast<const char *>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      WinDismissDlg(window, 1);
      return nullptr;
    default:
      return WinDefDlgProc(window, message, mp1, mp2);
  }
}

USHORT showAlarmMessage(HWND clockWindow, const char *message) {
  ULONG result = WinDlgBox(HWND_DESKTOP, clockWindow, alarmMessageDlgProc, NULLHANDLE,
                           ID_ALARMMESSAGE, const_cast<char *>(message));
  if (result == DID_ERROR) {
    reportInternalError(WinQueryAnchorBlock(clockWindow), "WinLoadDlg for alarm msg dlg failed",
                        kModule, kLoadLine);
  }
  return static_cast<USHORT>(result);
}
