// The session: the backend chosen at the first WinInitialize, the screen and the scale factor
// with which point sizes and dialog units become pixels.
#pragma once

#include "backend/backend.h"
#include "pm/types.h"

namespace pm {

// The session starts at the first call that needs the display (WinInitialize, a message
// queue, a window, a system value): it connects to the backend that TAMZEL_BACKEND names.
// When that fails the session stays without a display for the rest of the process: the calls
// that need one fail with PMERR_NOT_IN_A_PM_SESSION, and the error's message says why in one
// line that names the display, for the program to tell its user.
//
// Answers whether the session has a usable display, starting it when none runs yet.
bool startSession();
// The same, recording PMERR_NOT_IN_A_PM_SESSION for the calling thread when there is none.
bool requireSession();
// True once a session with a usable display runs; never starts one.
bool sessionStarted();
// The session's backend, starting the session when none runs yet; a backend that does
// nothing when the display could not be used.
Backend &backend();
// The system window classes (frame, static, button, ...) belong to the layer above the core:
// the controls name their registration here while the library loads, and every session
// registers them when it starts.
using ClassRegistration = void (*)(HAB hab);
void setSystemClassRegistration(ClassRegistration registration);
// Pixels per 96-DPI pixel: the backend's display scale, or TAMZEL_SCALE when set.
double displayScale();
SIZEL screenSize();
// Converts between desktop coordinates (bottom-left origin) and the cairo convention of a
// window's back buffer (top-left origin) for a rectangle of a top-level window.
struct CairoRect {
  int x, y, width, height;
};
CairoRect toBufferRect(LONG windowHeight, const RECTL &r);

}  // namespace pm
