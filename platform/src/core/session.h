// The session: the backend chosen at the first WinInitialize, the screen and the scale factor
// with which point sizes and dialog units become pixels.
#pragma once

#include "backend/backend.h"
#include "pm/types.h"

namespace pm {

// The backend, starting the session when none runs yet; never nullptr after that.
Backend &backend();
bool sessionStarted();
void startSession();
// Rings the display's bell when a session runs, from any thread; nothing otherwise.
void ringDisplayBell();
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
