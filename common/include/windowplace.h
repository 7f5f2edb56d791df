// Where the program's windows stand on the screen.
#pragma once

#include "pm/pm.h"

// Moves a window to the middle of the screen, its size unchanged: the dialogs that the window
// keeper does not place stand there whatever the screen's size.
void centreOnScreen(HWND window);

// Moves a top-level window wholly onto the screen, by as little as it takes; a window that
// opens beside its owner or where it was left may lie partly off it (a clock near the top, a
// smaller screen than last time).
void keepOnScreen(HWND window);
