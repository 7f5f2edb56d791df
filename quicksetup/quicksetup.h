// The alarm setup dialog (template 650): its window procedures and what the library's other
// modules tell it.  The entry point that opens it, showQuickSetupDialog, is exported
// (quicksetupinterface.h).
#pragma once

#include <cstdint>

#include "pm/types.h"

MRESULT quickSetupDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT hourSpinProc(HWND spin, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT offButtonProc(HWND button, ULONG msg, MPARAM mp1, MPARAM mp2);

// A once-alarm has rung and was switched off in glbAlarmCntl and the profile, perhaps while the
// dialog is open: a Cancel that cannot read the profile back keeps it off.
void keepOnceAlarmOff(uint32_t alarmIndex);
