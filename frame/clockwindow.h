// The clock window: a small dialog without title bar (template 100) that shows the time of one
// zone with the seconds, a zone label and a date button, a zone button and an alarm button.  It
// keeps itself in front of other windows, opens its context menu (menu 140) on mouse button 2,
// moves when dragged with button 1 and keeps its position (the window keeper), and ends the
// program with its Close command.  Its record is a SmartWinData: start-up allocates it and hands
// it over as the creation data, and fills in helpInstance and, as ownerWord, the zone helper
// window.
#pragma once

#include "pm/window.h"

// The dialog procedure of the clock window.
MRESULT clockDialogProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// After an accepted setup dialog: prepares the calendar again, takes the options from the
// configuration again and posts UM_REFRESH to every direct child of the clock window and to
// the calendar windows it owns.
void applyAcceptedSetup(HWND clock);
