// Dialogs: windows built from a module's dialog templates, run modelessly or modally.
#pragma once

#include "pm/resources.h"
#include "pm/window.h"

namespace pm {

struct DialogState {
  PFNWP frameProc = nullptr;  // the frame class's procedure, for WinDefDlgProc
  bool initializing = false;
  bool hiddenDuringInit = false;
  bool modal = false;
  bool dismissed = false;
  ULONG result = 0;
  // The window that was active when the dialog was shown: it is activated again when the
  // dialog ends (the owner's window, or a dialog below this one).
  HWND activeBefore = 0;
};

// Pixels per dialog unit, horizontally and vertically: those of the original desktop's default
// dialog font, times the display scale.
struct DialogUnits {
  double x;
  double y;
};
DialogUnits dialogUnits();

HWND createDialog(HWND parent, HWND owner, PFNWP dlgProc, HMODULE hmod, const PMDLGTEMPLATE &tmpl,
                  PVOID createParams);
// The push button with BS_DEFAULT among the dialog's descendants, or 0.
HWND defaultButtonOf(HWND dialog);

}  // namespace pm
