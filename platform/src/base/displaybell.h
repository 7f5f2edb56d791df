// The display's bell, for the beep of a machine without a sound device, and the display
// thread's turn, which a beep started there waits for.  Implemented by the window core
// (core/session.cpp), which owns the display; the services call them.
#pragma once

namespace pm {

// Rings the display's bell when a session runs, from any thread (the display thread rings it
// at its next turn); nothing otherwise.
void ringDisplayBell();
// Returns once the display thread has turned to its messages again, so that what it was doing
// (showing a window) comes first; at once without a session or a display thread.  Not for the
// display thread itself.
void awaitDisplayTurn();

}  // namespace pm
