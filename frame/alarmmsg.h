// The alarm message window: a ringing alarm's message over a picture of a blue sky, with an
// "OK" button, modal to the clock window and centred on the screen.
#pragma once

#include "pm/window.h"

// Runs the alarm message window (template 700) for one message (null shows none); returns 1
// when it has been closed, or DID_ERROR at once when it could not be created.  Called on the
// main thread for each UM_ALARM; the clock keeps running under it, and a second alarm opens a
// second window on top of the first.
USHORT showAlarmMessage(HWND clockWindow, const char *message);

// The dialog procedure of template 700.
MRESULT alarmMessageDlgProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
