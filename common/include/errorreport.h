// Internal error reports.  Each deliverable compiles its own copy, with its own diagnostics
// switch: off by default, so that a report does nothing; on (option "-gdiag") a report beeps,
// shows a message box and appends to "tamzel.err" in the current folder.
#pragma once

#include "pm/types.h"

// Stores the diagnostics switch of this deliverable (0 = off, anything else = on).
void setDiagnostics(LONG on);

// Reports one failure of the calling thread (hab is its anchor block); returns normally
// whatever happens, including an error file that cannot be opened.
void reportInternalError(HAB hab, const char *message, const char *module, LONG line);
