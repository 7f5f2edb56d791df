// The window keeper: stored position, drag by mouse button 1, context menu on mouse button 2,
// and the window's record, for the frameless dialogs that hand it their unanswered messages.
#include "smartwin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "errorreport.h"
#include "windowplace.h"

namespace {

constexpr const char kModule[] = "smartwin";
constexpr LONG kNoRecordLine = 88;

constexpr ULONG kContextMenuFlags = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON2DOWN |
                                    PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD;

SmartWinData *recordOf(HWND window) {
  return static_cast<SmartWinData *>(WinQueryWindowPtr(window, QWL_USER));
}

// The pointer's desktop position at the message being handled: with the position of the
// message rather than of the pointer now, a drag follows the events in order even when the
// program lags behind the pointer.
POINTL messagePosition(HWND window) {
  POINTL at{0, 0};
  if (!WinQueryMsgPos(WinQueryAnchorBlock(window), &at)) WinQueryPointerPos(HWND_DESKTOP, &at);
  return at;
}

bool holdsCapture(HWND window) { return WinQueryCapture(HWND_DESKTOP) == window; }

// One step of a drag: the window moves by the pointer's movement since the last step, but a
// top-level window no further than the screen's edges, so that it stays wholly on the screen
// however far it is dragged.  What an edge holds back is taken back from the pointer's
// movement when it turns: dragOrigin is kept where the pointer would stand had the window
// followed it, so the window moves again once the pointer is back at the place it holds.
MRESULT dragStep(HWND window, SmartWinData *data) {
  POINTL now = messagePosition(window);
  if (data->dragOrigin.x == 0 && data->dragOrigin.y == 0) {
    data->dragOrigin = now;
    return MRFROMLONG(0);
  }
  SHORT dx = static_cast<SHORT>(now.x - data->dragOrigin.x);
  SHORT dy = static_cast<SHORT>(now.y - data->dragOrigin.y);
  SWP swp;
  POINTL moved{dx, dy};
  if (WinQueryWindowPos(window, &swp)) {
    LONG x = swp.x + dx, y = swp.y + dy;
    if (WinQueryWindow(window, QW_PARENT) == HWND_DESKTOP) {
      x = std::max<LONG>(0,
                         std::min<LONG>(x, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx));
      y = std::max<LONG>(0,
                         std::min<LONG>(y, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy));
    }
    WinSetWindowPos(window, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
    // The window system may hold the window back further (the desktop's panels).
    SWP now;
    if (WinQueryWindowPos(window, &now)) moved = POINTL{now.x - swp.x, now.y - swp.y};
  }
  data->dragOrigin = POINTL{now.x - (dx - moved.x), now.y - (dy - moved.y)};
  WinUpdateWindow(window);
  return MRFROMLONG(1);
}

}  // namespace

SmartWinData *allocSmartWinData() {
  return static_cast<SmartWinData *>(calloc(1, sizeof(SmartWinData)));
}

void setSmartWinKey(SmartWinData *data, const char *appName, const char *windowKey) {
  snprintf(data->appName, sizeof data->appName, "%s", appName);
  snprintf(data->windowKey, sizeof data->windowKey, "%s", windowKey);
}

MRESULT smartWinProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  SmartWinData *data = recordOf(window);
  if (data == nullptr) {
    switch (message) {
      case WM_INITDLG:
        reportInternalError(WinQueryAnchorBlock(window), "No window data supplied", kModule,
                            kNoRecordLine);
        return MRFROMLONG(0);
      case WM_COMMAND:
        return MRFROMLONG(0);
      default:
        return WinDefDlgProc(window, message, mp1, mp2);
    }
  }
  switch (message) {
    case WM_INITDLG:
      WinRestoreWindowPos(data->appName, data->windowKey, window);
      keepOnScreen(window);
      return MRFROMLONG(0);
    case WM_DESTROY:
      // A profile that cannot be written is a set-up of its own (read-only, shared): the place
      // is lost without a word to the user, and standard error says why.
      if (!WinStoreWindowPos(data->appName, data->windowKey, window)) {
        std::fprintf(stderr, "tamzel: the place of window \"%s\" could not be stored: %s\n",
                     data->windowKey, lastFailureText(NULLHANDLE).c_str());
      }
      WinSetWindowPtr(window, QWL_USER, nullptr);
      free(data);
      return WinDefDlgProc(window, message, mp1, mp2);
    case WM_COMMAND:
      return MRFROMLONG(0);
    case WM_BUTTON1DOWN:
      if (WinQueryFocus(HWND_DESKTOP) != window) WinSetFocus(HWND_DESKTOP, window);
      data->dragOrigin = messagePosition(window);
      WinSetCapture(HWND_DESKTOP, window);
      return MRFROMLONG(1);
    case WM_MOUSEMOVE:
      return holdsCapture(window) ? dragStep(window, data) : MRFROMLONG(0);
    case WM_BUTTON1UP:
      if (holdsCapture(window)) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      data->dragOrigin = POINTL{0, 0};
      return MRFROMLONG(1);
    case WM_BUTTON2DOWN:
      if (data->contextMenu != NULLHANDLE) {
        POINTL at = messagePosition(window);
        WinPopupMenu(HWND_DESKTOP, window, data->contextMenu, at.x, at.y, 0, kContextMenuFlags);
      }
      return MRFROMLONG(1);
    default:
      return WinDefDlgProc(window, message, mp1, mp2);
  }
}
