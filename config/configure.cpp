// The setup dialog: the options of configEnvironment in one modal window (template 500).  The
// three source buttons are subclassed so that checking one, by the user or by the program,
// refills the zone list; the list is subclassed to answer that refill request (UM_REFILLZONES).
// Accept stores the record and the version entry, Cancel stores nothing; "Edit Default Msg" opens
// the alarm messages in the user's editor and leaves the dialog open.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "configureinterface.h"
#include "configurelogic.h"
#include "configuresettings.h"
#include "edittextfile.h"
#include "errorreport.h"
#include "pm/pm.h"
#include "tamzelcfrc.h"
#include "usernotice.h"
#include "windowplace.h"

namespace {

constexpr const char *kModule = "configure";
constexpr const char *kLibraryName = "tamzelcf";
constexpr const char *kMessageFile = "alarmmsg.ttx";
constexpr ULONG kSourceIds[] = {IDC_SETUP_DEACTIVE, IDC_SETUP_TZVARIABLE, IDC_SETUP_TZTABLE};

// The dialog's instance data: what showConfigureDialog hands to the window.
struct SetupInstance {
  char *title;  // the profile application name
};

HAB anchorOf(HWND hwnd) { return WinQueryAnchorBlock(hwnd); }

PFNWP superclassOf(HWND hwnd) { return reinterpret_cast<PFNWP>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// A source button that becomes checked has the list refilled as soon as it is checked (and the
// rest of its group unchecked), before any further input reaches the dialog: keys typed right
// after the click go to the new list.
MRESULT sourceButtonProc(HWND button, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const MRESULT result = superclassOf(button)(button, msg, mp1, mp2);
  if (msg == BM_SETCHECK && SHORT1FROMMP(mp1) == 1) {
    WinSendMsg(WinWindowFromID(WinQueryWindow(button, QW_PARENT), IDC_SETUP_ZONELIST),
               UM_REFILLZONES, MPVOID, MPVOID);
  }
  return result;
}

// A double click selects the line under the pointer, as its first click did, and goes no further:
// the list box would take it for Enter, and the dialog would store every option at once, with
// no chance to cancel.
MRESULT zoneListProc(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_REFILLZONES) {
    refillZoneList(list);
    return 0;
  }
  if (msg == WM_BUTTON1DBLCLK) msg = WM_BUTTON1DOWN;
  return superclassOf(list)(list, msg, mp1, mp2);
}

// Subclasses a control, keeping its procedure in window word 0 for the subclass procedure.
bool subclass(HWND control, PFNWP proc) {
  PFNWP previous = control != NULLHANDLE ? WinSubclassWindow(control, proc) : nullptr;
  if (previous == nullptr) return false;
  WinSetWindowPtr(control, QWL_USER, reinterpret_cast<PVOID>(previous));
  return true;
}

void initialise(HWND dialog, SetupInstance *instance) {
  const HAB hab = anchorOf(dialog);
  if (instance == nullptr) {
    reportInternalError(hab, "Could not allocate Memory for Instance Data", kModule, __LINE__);
  }
  WinSetWindowPtr(dialog, QWL_USER, instance);
  centreOnScreen(dialog);
  for (ULONG id : kSourceIds) {
    if (!subclass(WinWindowFromID(dialog, id), sourceButtonProc)) {
      reportInternalError(hab, "Getting Checkbox handle failed", kModule, __LINE__);
    }
  }
  if (!subclass(WinWindowFromID(dialog, IDC_SETUP_ZONELIST), zoneListProc)) {
    reportInternalError(hab, "Getting Listbox handle failed", kModule, __LINE__);
  }
  if (instance != nullptr) reloadOptions(instance->title);
  setControlsFromOptions(dialog);
}

// The options take effect also when the profile cannot take them; the user is told so.
void accept(HWND dialog) {
  readControlsIntoOptions(dialog);
  const auto *instance = static_cast<SetupInstance *>(WinQueryWindowPtr(dialog, QWL_USER));
  const std::string failure = instance != nullptr ? storeOptions(instance->title) : "";
  if (!failure.empty()) {
    noticeSettingsNotStored(dialog, "options", "Your options could not be stored.", failure,
                            "They are in force until Tamzel ends, but not after its next start.",
                            NoticeWait::UntilClosed);
  }
  WinDismissDlg(dialog, DID_OK);
}

MRESULT configureDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      // The focus starts on the first tab stop, the source buttons, at the checked one.
      initialise(dialog, static_cast<SetupInstance *>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          accept(dialog);
          break;
        case DID_CANCEL:
          WinDismissDlg(dialog, DID_CANCEL);
          break;
        case IDC_SETUP_EDITMESSAGES:
          editTextFile(".", kMessageFile);
          break;
        default:
          break;
      }
      return 0;
    case WM_CONTROL:
      // Enter in the zone list presses the default button, as Enter does elsewhere in a dialog.
      if (SHORT1FROMMP(mp1) == IDC_SETUP_ZONELIST && SHORT2FROMMP(mp1) == LN_ENTER) {
        accept(dialog);
        return 0;
      }
      break;
    case WM_DESTROY:
      WinSetWindowPtr(dialog, QWL_USER, nullptr);
      break;
    default:
      break;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

}  // namespace

// The dialog needs no help instance of its own: F1 reaches the one associated with its owner.
uint32_t showConfigureDialog(HWND owner, HWND /*helpInstance*/, const char *programTitle) {
  const HAB hab = anchorOf(owner);
  queryNationalSettings(&nationalSettings);
  HMODULE module = NULLHANDLE;
  if (DosQueryModuleHandle(kLibraryName, &module) != NO_ERROR) {
    reportInternalError(hab, "Module not loaded!", kModule, __LINE__);
  }
  auto *instance = new (std::nothrow) SetupInstance{};
  char *title = programTitle != nullptr ? strdup(programTitle) : nullptr;
  if (instance == nullptr || title == nullptr) {
    reportInternalError(hab, "No memory for instance data!", kModule, __LINE__);
    delete instance;
    std::free(title);
    return DID_ERROR;
  }
  *instance = {title};
  const ULONG result =
      WinDlgBox(HWND_DESKTOP, owner, configureDialogProc, module, ID_SETUPDIALOG, instance);
  if (result == DID_ERROR) {
    reportInternalError(hab, "WinDlgBox for configure failed", kModule, __LINE__);
  }
  // The window is gone: its instance data goes with it.
  std::free(instance->title);
  delete instance;
  return result;
}
