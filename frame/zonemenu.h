// The zone label of the clock window (control 112) and the time zone popup menu (menu 147):
// "~LOCAL" and one item per zone of the time zone table, opened from the zone button or with
// mouse button 2 on the label; a choice becomes UM_SELECTZONE for the clock engine.
#pragma once

#include "pm/window.h"

// The zone menu once the label has taken it over at set-up, else 0 (an empty table).
HWND zoneMenu();

// The label's subclass procedure.  UM_INIT (mp1 = the loaded menu 147, mp2 = the engine)
// appends the zones; UM_REFRESH enables or disables their items by whether the table holds
// the local zone; UM_ZONEMENU and mouse button 2 open the menu.
MRESULT zoneLabelProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// Subclasses the label with zoneLabelProc; FALSE when it cannot be subclassed.
BOOL installZoneLabel(HWND label);
