// The display's bell, for the beep of a machine without a sound device.  Implemented by the
// window core (core/session.cpp), which owns the display; the services ring it.
#pragma once

namespace pm {

// Rings the display's bell when a session runs, from any thread; nothing otherwise.
void ringDisplayBell();

}  // namespace pm
