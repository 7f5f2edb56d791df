// Helper windows: small frameless text windows beside the clock window that show a text for a
// while and hide again by themselves.  The zone helper window (template 150) shows the name and
// cities of the shown zone, the start-up window (template 151) the moment of the start.  Both
// are kept by the window keeper: they can be dragged and remember their places.
//
// A helper window counts down once every 5000 ms (timer 150), counted from when it was last
// shown.  Its countdown is 1 when it has
// nothing to show (hidden; the pointer over the clock window does not bring it back), 0 when it
// has a text (hidden at the next tick, shown again whenever the pointer moves over the clock
// window) and n > 1 to stay visible for n - 1 more ticks.
#pragma once

#include "pm/window.h"

// Creates a helper window, hidden, from its template in the program's resources, owned by
// `owner`, with its position stored under (title, "Explanation<templateId>").  Answers the
// window, or 0 on failure.
HWND createExplanationWindow(HWND owner, ULONG templateId, HWND helpInstance, const char *title);

// The helper windows' procedure: WM_INITDLG, WM_TIMER, UM_HELPERTEXT (mp1 = text or 0, low 16
// bits of mp2 = display count) and UM_MOUSEOVER; everything else goes to the window keeper.
// The text is not copied: it must live as long as the window shows it.
MRESULT explanationProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
