// The alarm setup dialog (template 650): its window procedures and what the library's other
// modules tell it.  The entry point that opens it, showQuickSetupDialog, is exported
// (quicksetupinterface.h).
#pragma once

#include <cstdint>

#include "pm/types.h"

MRESULT quickSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT hourSpinProc(HWND spin, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT offButtonProc(HWND button, ULONG msg, MPARAM mp1, MPARAM mp2);

// The once-alarm `alarmIndex` has rung at `alarmTime`, perhaps while the dialog is open: a
// Cancel that cannot read the profile back keeps it off, and so does Accept when the dialog
// shows that alarm with that time and mode.
void keepOnceAlarmOff(uint32_t alarmIndex, uint32_t alarmTime);
