// Input: focus, activation, pointer capture, and the way the display's pointer and key events
// become messages.
//
// An event of the backend (or of PmInject*/PmQueue*) joins the input of the display thread's
// queue in arrival order, after the hit-test of the moment it arrived (the deepest visible
// window under the pointer) and the double-click rule.  It becomes a message only when a loop
// takes it (WinGetMsg, WinPeekMsg, PmProcessPending), after sent and posted messages: then a
// pointer event goes to the capture window, if any, else to the window it arrived for, with
// window coordinates of that moment; a key goes to the focus window (F1 as WM_HELP); a window
// that is disabled itself or in its tree (the owner of a modal dialog) gets nothing; a press
// taken from the queue activates its top-level window.  The message carries the event's time
// and pointer position.
//
// The focus, the active window and the capture belong to the display thread: only it changes
// them (calls from other threads run there), and other threads read them atomically.
#pragma once

#include <deque>

#include "pm/window.h"

namespace pm {

struct Queue;

struct InputEvent {
  bool key = false;
  HWND top = 0;     // the native window the event arrived at (0: none, or the focus decides)
  HWND target = 0;  // pointer events: the window under the pointer when the event arrived
  POINTL desktop{0, 0};
  int button = 0;  // 0 motion, 1 or 2 that button
  bool down = false;
  bool doubleClick = false;
  ULONG vk = 0, ch = 0;
  ULONG flags = 0;  // KC_* flags
  ULONG time = 0;
};

// Reads the backend's waiting events into the display thread's input (its loop calls this).
void dispatchBackendEvents();
// Takes the first input event of q whose message matches the window and range filter; true
// with the message in out.  Without remove the event stays and nothing is changed, so that the
// same message is found again.  Events that no window can take any more are dropped.
bool takeInput(Queue &q, QMSG *out, HWND filter, ULONG first, ULONG last, bool remove);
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
