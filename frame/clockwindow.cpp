// The clock window's dialog procedure: its set-up, its commands, keeping it in front, the
// zone helper window's messages and its end.
#include "clockwindow.h"

#include <cstdio>

#include "alarmmsg.h"
#include "alarmscheduler.h"
#include "calendarinstallation.h"
#include "clockengine.h"
#include "configureinterface.h"
#include "errorreport.h"
#include "national.h"
#include "pm/help.h"
#include "programrc.h"
#include "quicksetupinterface.h"
#include "smartwin.h"
#include "tamzel.h"
#include "worldmap.h"
#include "zonemenu.h"

namespace {

constexpr const char kModule[] = "tamzel";
// These numbers go into the error reports as the place of the failure. They tell apart reports
// with the same text: the context menu and the zone menu both report "Contex menu could not be
// loaded", one with 721, the other with 759.
constexpr LONG kNoRecordLine = 696;
constexpr LONG kWindowWordLine = 698;
constexpr LONG kContextMenuLine = 721;
constexpr LONG kEngineMissingLine = 740;
constexpr LONG kEngineSubclassLine = 742;
constexpr LONG kTimeMissingLine = 750;
constexpr LONG kTimeSubclassLine = 752;
constexpr LONG kZoneMenuLine = 759;
constexpr LONG kLabelMissingLine = 768;
constexpr LONG kLabelSubclassLine = 770;
constexpr LONG kZOrderLine = 936;
constexpr LONG kRefreshEngineLine = 954;

constexpr int32_t kLogoMs = 4000;
constexpr ULONG kZOrderCheckMs = 5000;
constexpr ULONG kTickMs = 1000;
constexpr char kWindowKeyPrefix[] = "Tamzel";

// Null before setUp has stored the record, and for good when the window was created without one,
// so callers check the result.
SmartWinData *recordOf(HWND window) {
  return static_cast<SmartWinData *>(WinQueryWindowPtr(window, QWL_USER));
}

HWND zoneHelperOf(const SmartWinData *data) {
  return data ? static_cast<HWND>(data->ownerWord) : NULLHANDLE;
}

void report(HWND window, const char *message, LONG line) {
  reportInternalError(WinQueryAnchorBlock(window), message, kModule, line);
}

// Finds a control of the clock window and subclasses it; each failure has its own report.
HWND subclassControl(HWND window, ULONG id, BOOL (*install)(HWND), LONG missingLine,
                     LONG subclassLine) {
  HWND control = WinWindowFromID(window, id);
  if (control == NULLHANDLE) {
    report(window, "Getting Clock Handle failed", missingLine);
    return NULLHANDLE;
  }
  // A control that is found but cannot be subclassed is still returned, so the caller goes on with
  // a valid handle. NULLHANDLE means that the control does not exist.
  if (!install(control)) report(window, "Subclassing the Clock failed!", subclassLine);
  return control;
}

// The order matters: the record first, then the engine, then the zone label, which is given the
// engine's handle, and the window keeper's own set-up last. A failed step is reported and the rest
// still runs, so a missing menu or record does not stop the clock.
MRESULT setUp(HWND window, MPARAM mp1, MPARAM mp2) {
  // The product information shows as a logo first, closing itself after 4000 ms.
  if (programSettings.suppressLogo == 0) showProductInfoDialog(window, kLogoMs);
  auto *data = static_cast<SmartWinData *>(PVOIDFROMMP(mp2));
  if (data == nullptr) {
    report(window, "Could not allocate Memory for Instance Data", kNoRecordLine);
  } else if (!WinSetWindowPtr(window, QWL_USER, data)) {
    report(window, "WinSetWindowPtr failed", kWindowWordLine);
  }
  HAB hab = WinQueryAnchorBlock(window);
  if (data != nullptr) {
    *data = SmartWinData{};
    data->contextMenu = WinLoadMenu(window, 0, ID_CLOCK_CONTEXTMENU);
    if (data->contextMenu == NULLHANDLE)
      report(window, "Contex menu could not be loaded", kContextMenuLine);
  }
  WinStartTimer(hab, window, ID_CLOCK_TIMER_ZORDER, kZOrderCheckMs);
  // A desktop clock is on every workspace.
  PmSetWindowHints(window, PMWH_ALLWORKSPACES);
  if (data != nullptr) {
    // With the initial zone CET the key is "TamzelCET", without one just "Tamzel", so clocks
    // started for different zones have different keys. Each sizeof counts a terminator, which
    // leaves one byte to spare.
    char key[sizeof kWindowKeyPrefix + sizeof programSettings.initialZone];
    snprintf(key, sizeof key, "%s%s", kWindowKeyPrefix, programSettings.initialZone);
    setSmartWinKey(data, programSettings.programTitle, key);
  }
  HWND engine = subclassControl(window, IDC_CLOCK_SECONDS, installClockFace, kEngineMissingLine,
                                kEngineSubclassLine);
  // The engine allocates its record on this message and takes the initial zone and the offsets in
  // force. Until then it answers WM_TIMER and UM_REFRESH by doing nothing, so this has to come
  // before the first tick.
  WinSendMsg(engine, UM_INIT, MPVOID, MPVOID);
  subclassControl(window, IDC_CLOCK_TIME, installTimeField, kTimeMissingLine, kTimeSubclassLine);
  HWND menu = WinLoadMenu(window, data ? data->resourceModule : 0, ID_ZONEMENU);
  if (menu == NULLHANDLE) report(window, "Contex menu could not be loaded", kZoneMenuLine);
  HWND label = subclassControl(window, IDC_CLOCK_ZONELABEL, installZoneLabel, kLabelMissingLine,
                               kLabelSubclassLine);
  WinSendMsg(label, UM_INIT, MPFROMHWND(menu), MPFROMHWND(engine));
  // The full second is just a starting value. Each tick sets this timer again for the rest of the
  // current second: at 37 hundredths it asks for 1000 - 370 = 630 ms.
  WinStartTimer(hab, engine, ID_CLOCK_TIMER_ENGINE, kTickMs);
  // The first tick at once, so that the window never shows its template's texts.
  WinSendMsg(engine, WM_TIMER, MPFROMSHORT(ID_CLOCK_TIMER_ENGINE), MPVOID);
  return smartWinProc(window, WM_INITDLG, mp1, mp2);
}

// Without a record or a help instance the request is dropped silently. Messages are sent, not
// posted, so two calls in a row reach the help instance in that order.
void sendHelp(const SmartWinData *data, ULONG message, MPARAM mp1, MPARAM mp2) {
  if (data != nullptr && data->helpInstance != NULLHANDLE) {
    WinSendMsg(data->helpInstance, message, mp1, mp2);
  }
}

MRESULT command(HWND window, MPARAM mp1, MPARAM mp2) {
  SmartWinData *data = recordOf(window);
  const MPARAM clockPanel = MPFROMSHORT(ID_HELPPANEL_CLOCK);
  switch (SHORT1FROMMP(mp1)) {
    case IDC_CLOCK_ZONEBUTTON:
      // Posted, so this command has returned before the label field handles the request.
      WinPostMsg(WinWindowFromID(window, IDC_CLOCK_ZONELABEL), UM_ZONEMENU, MPVOID, MPVOID);
      return MRFROMLONG(0);
    case IDC_CLOCK_DATEBUTTON:  // one more calendar, its position kept under the program title
      if (data != nullptr) showCalendarDialog(window, data->helpInstance, data->appName);
      return MRFROMLONG(0);
    case IDM_CLOCK_ALARMSETUP:
      // Whatever the dialog's answer, the scheduler takes the alarms as they now are.
      showQuickSetupDialog(window, data != nullptr ? data->helpInstance : NULLHANDLE,
                           data != nullptr ? data->appName : programSettings.programTitle);
      rearmAlarmScheduler();
      return MRFROMLONG(0);
    case IDM_CLOCK_PREFERENCES: {
      const HWND help = data != nullptr ? data->helpInstance : NULLHANDLE;
      const char *title = data != nullptr ? data->appName : programSettings.programTitle;
      // Unlike the alarm set-up above, a dialog ended in another way than OK changes nothing here.
      // The comparison uses the low 16 bits of the answer.
      if ((showConfigureDialog(window, help, title) & 0xFFFF) == DID_OK) applyAcceptedSetup(window);
      return MRFROMLONG(0);
    }
    case IDM_CLOCK_ABOUT:
      showProductInfoDialog(window, 0);
      return MRFROMLONG(0);
    case IDM_CLOCK_CLOSE:
      WinDismissDlg(window, IDM_CLOCK_CLOSE);
      // Posted, so WM_CLOSE arrives after this command has returned. clockDialogProc has no case
      // for it and passes it to smartWinProc.
      WinPostMsg(window, WM_CLOSE, MPVOID, MPVOID);
      return MRFROMLONG(0);
    case IDM_HELP_SPECIFIC:
      sendHelp(data, HM_HELP_CONTENTS, MPVOID, MPVOID);
      sendHelp(data, HM_DISPLAY_HELP, clockPanel, MPFROMSHORT(HM_RESOURCEID));
      return MRFROMLONG(0);
    case IDM_HELP_CONTENTS:
      sendHelp(data, HM_HELP_CONTENTS, MPVOID, MPVOID);
      return MRFROMLONG(0);
    case IDM_HELP_USING:
      sendHelp(data, HM_DISPLAY_HELP, MPFROMSHORT(0), MPFROMSHORT(HM_RESOURCEID));
      return MRFROMLONG(0);
    default:
      return smartWinProc(window, WM_COMMAND, mp1, mp2);
  }
}

// Puts the window on top of all others when no part of it is showing.
void keepInFront(HWND window) {
  // A clock that is partly covered keeps its place. With SWP_ZORDER alone the zeros for position
  // and size are ignored.
  if (WinIsWindowShowing(window)) return;
  if (!WinSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER)) {
    report(window, "Can not change z-order", kZOrderLine);
  }
}

// The windows the clock window owns (its helper windows) end with it, so that they store
// their places too.
void destroyOwnedWindows(HWND window) {
  // The handles are collected first and destroyed afterwards, because destroying a window during
  // the walk would break the QW_NEXT chain. Owned windows are children of the desktop, hence the
  // search there.
  HWND owned[16];
  int count = 0;
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w != NULLHANDLE && count < 16;
       w = WinQueryWindow(w, QW_NEXT)) {
    if (WinQueryWindow(w, QW_OWNER) == window) owned[count++] = w;
  }
  for (int i = 0; i < count; ++i) WinDestroyWindow(owned[i]);
}

MRESULT destroy(HWND window, MPARAM mp1, MPARAM mp2) {
  SmartWinData *data = recordOf(window);
  // The helper is closed while the clock's record still holds its handle. WM_CLOSE is sent, so the
  // helper has handled it before the clock is taken down further.
  if (HWND helper = zoneHelperOf(data)) {
    WinDismissDlg(helper, 0);
    WinSendMsg(helper, WM_CLOSE, MPVOID, MPVOID);
  }
  if (data != nullptr && data->contextMenu != NULLHANDLE) WinDestroyWindow(data->contextMenu);
  destroyOwnedWindows(window);
  return smartWinProc(window, WM_DESTROY, mp1, mp2);
}

}  // namespace

void applyAcceptedSetup(HWND clock) {
  ProgramSettings &settings = programSettings;
  // The settings are renewed before any UM_REFRESH is posted, so the windows read the new values
  // when they handle it.
  initGlobalCalendarEnv(settings.programDir);
  takeFrameOptions(settings);
  for (HWND child = WinQueryWindow(clock, QW_TOP); child != NULLHANDLE;
       child = WinQueryWindow(child, QW_NEXT)) {
    WinPostMsg(child, UM_REFRESH, MPVOID, MPVOID);
  }
  // The open calendars, owned by the clock, show the new day-of-year and week-number settings.
  for (HWND window = WinQueryWindow(HWND_DESKTOP, QW_TOP); window != NULLHANDLE;
       window = WinQueryWindow(window, QW_NEXT)) {
    // The desktop's children include windows of other programs and other clocks, so the id alone
    // is not enough: the owner has to be this clock.
    if (WinQueryWindowUShort(window, QWS_ID) == ID_CALENDARWINDOW &&
        WinQueryWindow(window, QW_OWNER) == clock) {
      WinPostMsg(window, UM_REFRESH, MPVOID, MPVOID);
    }
  }
}

// Cases that return have answered the message; those that break also let smartWinProc see it.
MRESULT clockDialogProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case WM_INITDLG:
      return setUp(window, mp1, mp2);
    case WM_COMMAND:
      return command(window, mp1, mp2);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == ID_CLOCK_TIMER_ZORDER) keepInFront(window);
      break;
    case WM_MOUSEMOVE:
      WinPostMsg(zoneHelperOf(recordOf(window)), UM_MOUSEOVER, MPVOID, MPVOID);
      break;
    case PL_ALTERED: {
      // The local zone is now the one of TZ, the system's, until the next accepted setup.
      queryNationalSettings(&programSettings.nationalSettings);
      // Set before the refresh is posted: the engine then takes the local offset from the system's
      // zone instead of looking up the abbreviation in the zone table.
      programSettings.localZoneFromSystem = 1;
      HWND engine = WinWindowFromID(window, IDC_CLOCK_SECONDS);
      if (engine == NULLHANDLE) {
        report(window, "Getting Clock Handle failed", kRefreshEngineLine);
      } else {
        // The engine alone is enough here, as its refresh also rewrites the date, time and zone
        // label fields.
        WinPostMsg(engine, UM_REFRESH, MPVOID, MPVOID);
      }
      break;
    }
    case UM_ALARM:
      // mp1 carries a pointer to the text, which has to stay valid until this message is handled.
      showAlarmMessage(window, static_cast<const char *>(PVOIDFROMMP(mp1)));
      return MRFROMLONG(0);
    case UM_HELPERTEXT:
      // Passes on what the engine posts at a refresh: the shown zone's cities with 0 in mp2, or a
      // null text with 1 for local time.
      WinPostMsg(zoneHelperOf(recordOf(window)), UM_HELPERTEXT, mp1, mp2);
      return MRFROMLONG(1);
    case WM_DESTROY:
      return destroy(window, mp1, mp2);
    default:
      break;
  }
  return smartWinProc(window, message, mp1, mp2);
}
