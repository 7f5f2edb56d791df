// Internal error reports.  Each deliverable compiles its own copy, with its own diagnostics
// switch: off by default, so that a report does nothing; on (option "-gdiag") a report beeps,
// shows a message box and appends to "tamzel.err" in the current folder.
#pragma once

#include <string>

#include "pm/types.h"

// Stores the diagnostics switch of this deliverable (0 = off, anything else = on).
void setDiagnostics(LONG on);

// Reports one failure of the calling thread (hab is its anchor block); returns normally
// whatever happens, including an error file that cannot be opened.
void reportInternalError(HAB hab, const char *message, const char *module, LONG line);

// The message of the calling thread's last failed window-system or profile call, as its error
// information gives it ("The profile /path could not be written: ..."), or "" when it holds
// none.  Read it right after the failure: the next call clears it.
std::string lastFailureText(HAB hab);
