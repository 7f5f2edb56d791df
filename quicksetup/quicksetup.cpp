// The alarm setup dialog: the three alarms of glbAlarmCntl in one modal window (template 650).
// The value set picks the alarm shown; switching to another stores the shown one into the
// table first.  "Accept" stores the shown alarm and writes the whole table to the profile,
// "Cancel" reads the stored table back.  The "Off" button is subclassed so that every change of
// its check, by the user or by the program, enables or disables the alarm's other controls; the
// hour spin button is subclassed to own the quick-time menu.
#include "quicksetup.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "alarmstorage.h"
#include "commondata.h"
#include "errorreport.h"
#include "messagelist.h"
#include "pm/pm.h"
#include "quicksetupinterface.h"
#include "quicksetuplogic.h"
#include "smartwin.h"
#include "tamzelqsrc.h"
#include "windowplace.h"

namespace {

constexpr const char *kModule = "quicksetup";
constexpr const char *kLibraryName = "tamzelqs";
constexpr const char *kSoundMask = "*.wav";
constexpr const char *kAlarmNumbers[] = {"1", "2", "3"};
constexpr SHORT kMessageLimit = 50;
constexpr SHORT kSoundLimit = 258;
constexpr USHORT kAccepted = 0;
constexpr USHORT kCancelled = 1;

constexpr LONG kNoMemoryLine = 94;
constexpr LONG kNoModuleLine = 100;
constexpr LONG kNoDialogLine = 107;
constexpr LONG kNoInstanceLine = 152;
constexpr LONG kNoMenuLine = 203;
constexpr LONG kNoSpinLine = 210;
constexpr LONG kNoValueSetLine = 221;
constexpr LONG kNoOffButtonLine = 257;
constexpr LONG kNoSubclassLine = 259;
constexpr LONG kReadOnOpenLine = 280;
constexpr LONG kWriteOnAcceptLine = 319;
constexpr LONG kReadOnCancelLine = 337;

// Popup flags: keyboard and button 1, constrained to the screen; from a press of button 2 also
// that button, the menu being open while it is held.
constexpr ULONG kQuickMenuFlags = 0x246;
constexpr ULONG kQuickMenuFlagsButton2 = 0x2D6;

// The classes' own procedures, which the subclasses hand what they do not answer.
PFNWP spinButtonProc = nullptr;
PFNWP radioButtonProc = nullptr;

// The open dialog's state, its window word: the instance data of every library dialog first
// (the program title leads it), then what the dialog keeps while it is open.
struct AlarmSetupState {
  SmartWinData instance;
  uint32_t shownAlarm = 0;  // the alarm the controls hold
  HWND quickTimeMenu = NULLHANDLE;
  // The table as the dialog found it, for a Cancel that cannot read the profile back: with no
  // record stored yet, the edits must go all the same.
  AlarmControl alarmsAtOpening{};
  // True while the dialog selects the shown alarm itself, which is no choice of the user's.
  bool selectingShownAlarm = false;
};

// The dialog that is open (it is modal: one at a time), whose state keepOnceAlarmOff changes.
HWND openDialog = NULLHANDLE;

AlarmSetupState *stateOf(HWND dialog) {
  return static_cast<AlarmSetupState *>(WinQueryWindowPtr(dialog, QWL_USER));
}

const char *titleOf(HWND dialog) {
  const AlarmSetupState *state = stateOf(dialog);
  return state != nullptr ? state->instance.appName : "";
}

HWND dialogOf(HWND control) { return WinQueryWindow(control, QW_PARENT); }

HWND quickTimeMenuOf(HWND spin) {
  const AlarmSetupState *state = stateOf(dialogOf(spin));
  return state != nullptr ? state->quickTimeMenu : NULLHANDLE;
}

// Fills the quick-time menu after its "Escape" item.
void fillQuickTimeMenu(HWND spin, HWND quickTimeMenu) {
  fillQuickTimes();
  if (quickTimeMenu == NULLHANDLE) return;
  WinEnableWindowUpdate(spin, FALSE);
  for (int item = 0; item < QUICK_TIME_COUNT; ++item) {
    char text[32];
    formatQuickTime(item, text, sizeof text);
    MENUITEM entry{};
    entry.iPosition = MIT_END;
    entry.afStyle = MIS_TEXT;
    entry.id = static_cast<USHORT>(item);
    WinSendMsg(quickTimeMenu, MM_INSERTITEM, MPFROMP(&entry), MPFROMP(text));
  }
  WinEnableWindowUpdate(spin, TRUE);
}

// Opens the quick-time menu at the pointer, or for the keyboard at the quick-time button, with
// "Escape" highlighted so that Enter leaves it without effect.
void popUpQuickTimeMenu(HWND spin, bool atPointer, ULONG flags) {
  const HWND quickTimeMenu = quickTimeMenuOf(spin);
  if (quickTimeMenu == NULLHANDLE) return;
  POINTL at{0, 0};
  if (atPointer) {
    WinQueryMsgPos(WinQueryAnchorBlock(spin), &at);
  } else {
    WinMapWindowPoints(WinWindowFromID(dialogOf(spin), IDC_QS_QUICKTIME), HWND_DESKTOP, &at, 1);
  }
  WinPopupMenu(HWND_DESKTOP, spin, quickTimeMenu, at.x, at.y, 1, flags);
  WinSendMsg(quickTimeMenu, MM_SELECTITEM, MPFROM2SHORT(IDM_QUICKTIME_ESCAPE, FALSE),
             MPFROM2SHORT(0, FALSE));
}

// A quick-time value as a time of day in seconds: a negative one counts from now (the
// seconds of now left out).
uint32_t timeOfQuickValue(LONG value) {
  if (value > 0) return static_cast<uint32_t>(value);
  DATETIME now{};
  DosGetDateTime(&now);
  return static_cast<uint32_t>(now.hours * 3600 + now.minutes * 60 - value);
}

void readBackStoredAlarms(HWND dialog, const AlarmSetupState &state) {
  if (!readStoredAlarms(titleOf(dialog), glbAlarmCntl)) {
    reportInternalError(WinQueryAnchorBlock(dialog), "could not get profile data ", kModule,
                        kReadOnCancelLine);
    std::memcpy(glbAlarmCntl, state.alarmsAtOpening, sizeof glbAlarmCntl);
  }
}

// The alarms ring as set also when the profile cannot take them; the user is told so.
void accept(HWND dialog, const AlarmSetupState &state) {
  storeAlarmEntry(dialog, state.shownAlarm);
  const std::string failure = writeStoredAlarms(titleOf(dialog), glbAlarmCntl);
  if (!failure.empty()) {
    reportInternalError(WinQueryAnchorBlock(dialog), "could not read profile data ", kModule,
                        kWriteOnAcceptLine);
    noticeAlarmsNotStored(dialog, failure);
  }
  WinDismissDlg(dialog, kAccepted);
}

void findSoundFile(HWND dialog, const AlarmSetupState &state) {
  char path[ALARM_SOUND_FILE_SIZE];
  if (!selectSoundFile(dialog, IDS_SELECTSOUNDFILE, kSoundMask, path)) return;
  std::memcpy(glbAlarmCntl[state.shownAlarm].soundFile, path, sizeof path);
  WinSetDlgItemText(dialog, IDC_QS_SOUND, path);
}

bool subclass(HWND control, PFNWP proc, PFNWP *previous) {
  const PFNWP old = control != NULLHANDLE ? WinSubclassWindow(control, proc) : nullptr;
  if (old == nullptr) return false;
  *previous = old;
  return true;
}

void initialise(HWND dialog, AlarmSetupState *state) {
  const HAB hab = WinQueryAnchorBlock(dialog);
  if (state == nullptr) {
    reportInternalError(hab, "Could not allocate Memory for Instance Data", kModule,
                        kNoInstanceLine);
    return;
  }
  WinSetWindowPtr(dialog, QWL_USER, state);
  openDialog = dialog;
  state->shownAlarm = 0;
  centreOnScreen(dialog);

  const LONG lastHour = nationalSettings.iTime == 1 ? 23 : 12;
  WinSendDlgItemMsg(dialog, IDC_QS_HOUR, SPBM_SETLIMITS, MPFROMLONG(lastHour), MPFROMLONG(0));
  WinSendDlgItemMsg(dialog, IDC_QS_HOUR, SPBM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);
  WinSendDlgItemMsg(dialog, IDC_QS_MINUTE, SPBM_SETLIMITS, MPFROMLONG(59), MPFROMLONG(0));
  WinSendDlgItemMsg(dialog, IDC_QS_MINUTE, SPBM_SETTEXTLIMIT, MPFROMSHORT(2), MPVOID);

  const HWND quickTimeMenu = WinLoadMenu(dialog, state->instance.resourceModule, ID_QUICKTIMEMENU);
  state->quickTimeMenu = quickTimeMenu;
  if (quickTimeMenu == NULLHANDLE) {
    reportInternalError(hab, "Contex menu could not be loaded", kModule, kNoMenuLine);
  }
  const HWND hourSpin = WinWindowFromID(dialog, IDC_QS_HOUR);
  if (!subclass(hourSpin, hourSpinProc, &spinButtonProc)) {
    reportInternalError(hab, "Getting spin button handle failed", kModule, kNoSpinLine);
  } else {
    WinSendMsg(hourSpin, UM_INITQUICKMENU, MPFROMHWND(quickTimeMenu),
               MPFROMHWND(WinWindowFromID(dialog, IDC_QS_MINUTE)));
  }

  const HWND alarms = WinWindowFromID(dialog, IDC_QS_ALARMS);
  if (alarms == NULLHANDLE) {
    reportInternalError(hab, "Getting value set handle failed", kModule, kNoValueSetLine);
  }
  for (USHORT row = 1; row <= ALARM_COUNT; ++row)
    WinSendMsg(alarms, VM_SETITEM, MPFROM2SHORT(row, 1), MPFROMP(kAlarmNumbers[row - 1]));

  const HWND message = WinWindowFromID(dialog, IDC_QS_MESSAGE);
  WinSendMsg(message, EM_SETTEXTLIMIT, MPFROMSHORT(kMessageLimit), MPVOID);
  loadMessageList(message);
  WinSendDlgItemMsg(dialog, IDC_QS_SOUND, EM_SETTEXTLIMIT, MPFROMSHORT(kSoundLimit), MPVOID);

  const HWND offButton = WinWindowFromID(dialog, IDC_QS_OFF);
  if (offButton == NULLHANDLE) {
    reportInternalError(hab, "Getting Checkbox handle failed", kModule, kNoOffButtonLine);
  } else if (!subclass(offButton, offButtonProc, &radioButtonProc)) {
    reportInternalError(hab, "Getting sub class wnd proc failed", kModule, kNoSubclassLine);
  }
  // No mode is checked yet, so none is "Off": the alarm's controls start as for an alarm that
  // is on, and checking "Off" disables them.
  enableAlarmControls(dialog, true);

  WinSendDlgItemMsg(dialog, IDC_QS_AMPM, VM_SETITEM, MPFROM2SHORT(1, 1), MPFROMP("AM"));
  WinSendDlgItemMsg(dialog, IDC_QS_AMPM, VM_SETITEM, MPFROM2SHORT(1, 2), MPFROMP("PM"));

  if (!readStoredAlarms(titleOf(dialog), glbAlarmCntl)) {
    reportInternalError(hab, "could not get profile data ", kModule, kReadOnOpenLine);
  }
  std::memcpy(state->alarmsAtOpening, glbAlarmCntl, sizeof state->alarmsAtOpening);
  showAlarmEntry(dialog, 0);
  // The value set shows which alarm the controls hold.
  state->selectingShownAlarm = true;
  WinSendMsg(alarms, VM_SELECTITEM, MPFROM2SHORT(1, 1), MPVOID);
  state->selectingShownAlarm = false;
}

}  // namespace

MRESULT offButtonProc(HWND button, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == BM_SETCHECK) enableAlarmControls(dialogOf(button), SHORT1FROMMP(mp1) == 0);
  return radioButtonProc(button, msg, mp1, mp2);
}

MRESULT hourSpinProc(HWND spin, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_INITQUICKMENU:
      WinSetWindowPtr(spin, QWL_USER, PVOIDFROMMP(mp2));
      fillQuickTimeMenu(spin, HWNDFROMMP(mp1));
      return 0;
    case UM_SETALARMTIME: {
      const uint32_t time = timeOfQuickValue(LONGFROMMP(mp1));
      const HWND minuteSpin = reinterpret_cast<uintptr_t>(WinQueryWindowPtr(spin, QWL_USER));
      if (minuteSpin != NULLHANDLE) showClockTime(spin, minuteSpin, time);
      return 0;
    }
    case UM_QUICKMENU:
      popUpQuickTimeMenu(spin, LONGFROMMP(mp1) != FALSE, kQuickMenuFlags);
      return MRFROMLONG(1);
    case WM_BUTTON2DOWN:
      popUpQuickTimeMenu(spin, true, kQuickMenuFlagsButton2);
      return MRFROMLONG(1);
    case WM_COMMAND: {
      const USHORT item = SHORT1FROMMP(mp1);
      if (item != IDM_QUICKTIME_ESCAPE && item < QUICK_TIME_COUNT) {
        WinPostMsg(spin, UM_SETALARMTIME, MPFROMLONG(quickTimes[item]), MPVOID);
      }
      break;
    }
    default:
      break;
  }
  return spinButtonProc(spin, msg, mp1, mp2);
}

MRESULT quickSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    initialise(dialog, static_cast<AlarmSetupState *>(PVOIDFROMMP(mp2)));
    return MRFROMLONG(FALSE);
  }
  AlarmSetupState *state = stateOf(dialog);
  if (state == nullptr) return WinDefDlgProc(dialog, msg, mp1, mp2);
  switch (msg) {
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == IDC_QS_ALARMS && SHORT2FROMMP(mp1) == VN_SELECT &&
          !state->selectingShownAlarm) {
        WinPostMsg(dialog, UM_SELECTALARM, mp2, MPVOID);
      }
      return 0;
    case UM_SELECTALARM: {
      const USHORT row = SHORT1FROMMP(mp1);
      if (row < 1 || row > ALARM_COUNT) return 0;
      storeAlarmEntry(dialog, state->shownAlarm);
      state->shownAlarm = row - 1u;
      showAlarmEntry(dialog, state->shownAlarm);
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          accept(dialog, *state);
          break;
        case DID_CANCEL:
          readBackStoredAlarms(dialog, *state);
          WinDismissDlg(dialog, kCancelled);
          break;
        case IDC_QS_FIND:
          findSoundFile(dialog, *state);
          break;
        case IDC_QS_QUICKTIME:
          WinPostMsg(WinWindowFromID(dialog, IDC_QS_HOUR), UM_QUICKMENU,
                     MPFROMLONG(SHORT2FROMMP(mp2)), MPVOID);
          break;
        default:
          break;
      }
      return 0;
    case WM_DESTROY:
      WinDestroyWindow(state->quickTimeMenu);
      state->quickTimeMenu = NULLHANDLE;
      WinSetWindowPtr(dialog, QWL_USER, nullptr);
      if (openDialog == dialog) openDialog = NULLHANDLE;
      break;
    default:
      break;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void keepOnceAlarmOff(uint32_t alarmIndex, uint32_t alarmTime) {
  AlarmSetupState *state = openDialog != NULLHANDLE ? stateOf(openDialog) : nullptr;
  if (state == nullptr || alarmIndex >= ALARM_COUNT) return;
  AlarmEntry &atOpening = state->alarmsAtOpening[alarmIndex];
  if (atOpening.alarmMode == ALARM_ONCE && atOpening.alarmTime == alarmTime) {
    atOpening.alarmMode = ALARM_OFF;
  }
  // The dialog showing the alarm as it rang: its "Off" is checked, so that Accept keeps it off.
  // Controls the user has changed to another time or mode are left as they are.
  if (state->shownAlarm == alarmIndex && shownAlarmMode(openDialog) == ALARM_ONCE &&
      shownAlarmTime(openDialog) == alarmTime - alarmTime % 60000) {
    WinSendDlgItemMsg(openDialog, IDC_QS_OFF, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  }
}

uint16_t showQuickSetupDialog(HWND owner, HWND helpInstance, const char *programTitle) {
  const HAB hab = WinQueryAnchorBlock(owner);
  queryNationalSettings(&nationalSettings);
  auto *state = new (std::nothrow) AlarmSetupState{};
  if (state == nullptr) {
    reportInternalError(hab, "No memory for instance data!", kModule, kNoMemoryLine);
    return DID_ERROR;
  }
  SmartWinData &instance = state->instance;
  instance.helpInstance = helpInstance;
  std::snprintf(instance.appName, sizeof instance.appName, "%s",
                programTitle != nullptr ? programTitle : "");
  if (DosQueryModuleHandle(kLibraryName, &instance.resourceModule) != NO_ERROR) {
    reportInternalError(hab, "Module not loaded!", kModule, kNoModuleLine);
  }
  const ULONG result = WinDlgBox(HWND_DESKTOP, owner, quickSetupDlgProc, instance.resourceModule,
                                 ID_ALARMSETUP, state);
  if (result == DID_ERROR) {
    reportInternalError(hab, "WinLoadDlg for quicksetup failed", kModule, kNoDialogLine);
  }
  // The window is gone: its state goes with it.
  delete state;
  return static_cast<uint16_t>(result);
}
