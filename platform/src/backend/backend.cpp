// The choice of the backend.
#include "backend/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pm {

// The X11 backend's sources define the real one; without them the X11 backend is absent.
__attribute__((weak)) std::unique_ptr<Backend> createX11Backend() { return nullptr; }

std::unique_ptr<Backend> createBackend() {
  const char *wanted = std::getenv("TAMZEL_BACKEND");
  const char *display = std::getenv("DISPLAY");
  bool headless = (wanted && std::strcmp(wanted, "headless") == 0) || !display || !*display;
  if (!headless) {
    if (std::unique_ptr<Backend> x11 = createX11Backend()) return x11;
    std::fprintf(stderr, "tamzel: cannot use the display \"%s\"; drawing off-screen instead\n",
                 display);
  }
  return createHeadlessBackend();
}

}  // namespace pm
