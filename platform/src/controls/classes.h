// The system window classes: each file of this folder is one class, one window procedure over
// a switch of messages and the function that registers it.  registry.cpp lists them for the
// session.  A class built on another (the spin button's text field on the entry field) calls
// that class's procedure as its superclass.
#pragma once

#include "pm/window.h"

namespace pm::controls {

// Registers every class below; the session calls it when it starts.
void registerSystemClasses(HAB hab);

MRESULT frameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT staticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT buttonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT entryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT listBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT comboBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT spinButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT valueSetWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT sliderWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT menuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT scrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

void registerFrameClass(HAB hab);
void registerStaticClass(HAB hab);
void registerButtonClass(HAB hab);
void registerEntryFieldClass(HAB hab);
void registerListBoxClass(HAB hab);
void registerComboBoxClass(HAB hab);
void registerSpinButtonClass(HAB hab);
void registerValueSetClass(HAB hab);
void registerSliderClass(HAB hab);
void registerMenuClass(HAB hab);
void registerScrollBarClass(HAB hab);

}  // namespace pm::controls
