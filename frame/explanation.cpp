// The helper windows beside the clock window: the zone helper window (template 150) and the
// start-up window (template 151), small texts that show for a while and hide by themselves.
// The module keeps the name "explanation", under which its error reports go.
#include "explanation.h"

#include <cstdio>

#include "errorreport.h"
#include "programrc.h"
#include "smartwin.h"

namespace {

// Runs the small text windows that hide themselves, using each record's ownerWord as a countdown.
// createExplanationWindow builds the record and hands it over as creation data; explanationProc
// then sets the countdown from UM_HELPERTEXT, lowers it on timer ticks and consults it when
// UM_MOUSEOVER arrives.
constexpr const char kModule[] = "explanation";
constexpr LONG kNoMemoryLine = 89;
constexpr LONG kLoadFailedLine = 102;
constexpr LONG kNoRecordLine = 130;

constexpr ULONG kTickMs = 5000;
constexpr ULONG kNothingToShow = 1;

SmartWinData *recordOf(HWND window) {
  return static_cast<SmartWinData *>(WinQueryWindowPtr(window, QWL_USER));
}

void hide(HWND window) {
  if (WinIsWindowVisible(window)) WinShowWindow(window, FALSE);
}

// Shows the window on top of the others, so that a helper covered by another window comes
// forward too, and starts its ticks anew: a text shown just before a tick still stays for a
// whole tick.
void show(HWND window) {
  WinSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
  WinStartTimer(WinQueryAnchorBlock(window), window, ID_HELPER_TIMER, kTickMs);
}

MRESULT initialise(HWND window, MPARAM mp1, MPARAM mp2) {
  auto *data = static_cast<SmartWinData *>(PVOIDFROMMP(mp2));
  if (data == nullptr) {
    reportInternalError(WinQueryAnchorBlock(window), "Could not allocate Memory for Instance Data",
                        kModule, kNoRecordLine);
  } else {
    WinSetWindowPtr(window, QWL_USER, data);
    data->ownerWord = kNothingToShow;
  }
  WinDismissDlg(window, 0);
  // Beside the clock, which is on every workspace.
  PmSetWindowHints(window, PMWH_ALLWORKSPACES);
  WinStartTimer(WinQueryAnchorBlock(window), window, ID_HELPER_TIMER, kTickMs);
  return smartWinProc(window, WM_INITDLG, mp1, mp2);
}

}  // namespace

HWND createExplanationWindow(HWND owner, ULONG templateId, HWND helpInstance, const char *title) {
  SmartWinData *data = allocSmartWinData();
  if (data == nullptr) {
    reportInternalError(WinQueryAnchorBlock(owner), "No memory for instance data!", kModule,
                        kNoMemoryLine);
    return NULLHANDLE;
  }
  // Template 150 gives "Explanation150". The 11 letters, up to 20 digits of a 64-bit number and
  // the terminating zero just fill the 32 bytes.
  char key[32];
  snprintf(key, sizeof key, "Explanation%lu", static_cast<unsigned long>(templateId));
  setSmartWinKey(data, title, key);
  data->helpInstance = helpInstance;
  HWND window = WinLoadDlg(HWND_DESKTOP, owner, explanationProc, 0, templateId, data);
  if (window == NULLHANDLE) {
    reportInternalError(WinQueryAnchorBlock(owner), "WinLoadDlg for configure failed", kModule,
                        kLoadFailedLine);
  }
  return window;
}

MRESULT explanationProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  if (message == WM_INITDLG) return initialise(window, mp1, mp2);
  SmartWinData *data = recordOf(window);
  if (data == nullptr) return smartWinProc(window, message, mp1, mp2);
  switch (message) {
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != ID_HELPER_TIMER) break;
      if (data->ownerWord > kNothingToShow) {
        --data->ownerWord;
      } else {
        // Hidden with nothing to show, the window waits without ticks: showing it starts them
        // again.
        hide(window);
        WinStopTimer(WinQueryAnchorBlock(window), window, ID_HELPER_TIMER);
      }
      return MRFROMLONG(0);
    case UM_HELPERTEXT: {
      ULONG count = SHORT1FROMMP(mp2);
      if (count == kNothingToShow) {
        data->ownerWord = kNothingToShow;
        hide(window);
        return MRFROMLONG(0);
      }
      if (mp1 != nullptr) {
        WinSetDlgItemText(window, IDC_HELPER_TEXT, static_cast<const char *>(PVOIDFROMMP(mp1)));
      }
      show(window);
      data->ownerWord = count;
      return MRFROMLONG(0);
    }
    case UM_MOUSEOVER:
      if (data->ownerWord != kNothingToShow) {
        if (!WinIsWindowShowing(window)) show(window);
      } else {
        hide(window);
      }
      return MRFROMLONG(0);
    default:
      break;
  }
  return smartWinProc(window, message, mp1, mp2);
}
