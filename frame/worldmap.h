// The world map painter on the clock window's hours-and-minutes field (control 105): while the
// engine shows a foreign zone and the options ask for the map, the field draws the map picture
// stretched over it and its text in its foreground colour over the picture.
#pragma once

#include "pm/window.h"

// The subclass procedure; the clock window installs it on its set-up.
MRESULT timeFieldProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// Subclasses control 105 with the painter; FALSE when it cannot be subclassed.
BOOL installTimeField(HWND time);
