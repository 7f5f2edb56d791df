// The help manager's entry for the window core: a help request (F1, WM_HELP) of a window.
#pragma once

#include "pm/types.h"

namespace pm::help {

// Shows the extended help panel that the help table of the instance associated with hwnd
// (directly or through its owners and parents) gives for hwnd's top-level window.  False
// when no instance is associated.
bool requestHelp(HWND hwnd);

}  // namespace pm::help
