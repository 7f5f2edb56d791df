// Input: focus, activation, pointer capture, and the routing of the backend's pointer and key
// events to windows.  Pointer events go to the capture window or to the deepest visible child
// under the pointer; keys go to the focus window as WM_CHAR (F1 as WM_HELP).  Windows of a
// disabled top-level window (the owner of a modal dialog) receive no input.
#pragma once

#include "pm/window.h"

namespace pm {

// Delivers the backend's waiting events (the main thread's loop calls this).
void dispatchBackendEvents();
POINTL currentPointerPos();
// The deepest visible window under pt (coordinates of parent) among parent's descendants,
// or parent itself; with children false only parent's direct children count.
HWND windowFromPoint(HWND parent, POINTL pt, bool children, bool forInput);
// Focus, capture and activation leave a window that is destroyed, hidden or disabled.
void forgetWindowInput(HWND hwnd);
// A top-level window became visible: when it is the active window, the backend gives it the
// keyboard now (it could not while the window was hidden).
void topLevelShown(HWND top);

}  // namespace pm
