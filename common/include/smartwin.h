// The window keeper of the frameless dialogs (the clock window, its helper windows, the
// calendar): the window keeps its position between runs, moves when dragged with mouse button 1
// anywhere on its body, opens its context menu on mouse button 2, and owns its record of window
// data.  Each deliverable that carries it compiles its own copy.
//
// Use: allocate the record with allocSmartWinData, fill it (setSmartWinKey names the stored
// position), hand it to WinLoadDlg as the creation data, attach it as window word 0 (QWL_USER)
// in WM_INITDLG before the keeper sees that message, and call smartWinProc for every message
// the dialog procedure does not answer, instead of WinDefDlgProc.  The keeper restores the
// position on WM_INITDLG, stores it and frees the record on WM_DESTROY, and absorbs commands
// (WM_COMMAND never dismisses a kept window).
#pragma once

#include "pm/window.h"

// The record of a kept window, window word 0 of the window.  The libraries' dialog entry
// points read only the leading appName.
struct SmartWinData {
  char appName[64];        // profile application name of the stored position: the program title
  char windowKey[16];      // profile key of the stored position, 15 characters at most
  HMODULE resourceModule;  // module of the owning window's resources (0 = the program)
  HWND contextMenu;        // popup menu for mouse button 2; 0 = none
  HWND helpInstance;       // 0 = no help
  ULONG ownerWord;         // for the owning window; window handles fit in 32 bits
  POINTL dragOrigin;       // pointer position (desktop) at the last drag step; (0, 0) = none
};

// A cleared record from the heap, or null when memory is short.  The keeper frees it when the
// window is destroyed.
SmartWinData *allocSmartWinData();

// Names the stored position: appName and windowKey, each cut to its field.  A cut key is the
// same for every run, so the position stored under it keeps working.
void setSmartWinKey(SmartWinData *data, const char *appName, const char *windowKey);

// The keeper's procedure, with the dialog procedure's signature.
MRESULT smartWinProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
