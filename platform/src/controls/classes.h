// The window procedures of the control classes in this folder, for the class registry.
#pragma once

#include "pm/window.h"

namespace pm::controls {

MRESULT entryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT listBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT comboBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT spinButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT valueSetWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT sliderWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT menuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm::controls
