// The help manager's entry into the window core.  WinDefWindowProc passes WM_HELP up from a
// control to its top-level window, and from there to the hook, which shows the help of the
// help instance associated with the window or its owner chain.  The help manager sets the hook
// when it creates its first instance.
#pragma once

#include "pm/window.h"

namespace pm {

// Answers true when it showed help for the window.
using HelpHook = bool (*)(HWND topLevel, MPARAM mp1, MPARAM mp2);
void setHelpHook(HelpHook hook);
HelpHook helpHook();

}  // namespace pm
