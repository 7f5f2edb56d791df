// The program's help instance: one for the clock window, which also serves the dialogs that
// the libraries open for it.  Help texts come from the help library "tamzel.hlp"; the help
// table of the program's resources maps each window to its extended help panel.
#pragma once

#include "pm/window.h"

// Creates the help instance for `window` from help table `helpTableId` of `helpTableModule`
// and the help library `library`, and associates it with the window, so that the window's help
// requests reach it.  Answers the instance, or 0 (reported) when there is no help.
HWND installHelp(HWND window, ULONG helpTableId, const char *library, const char *title,
                 HMODULE helpTableModule);
