// The choice of the backend, and the null backend of a session without a usable display.
#include "backend/backend.h"

#include <cstdlib>
#include <cstring>

namespace pm {
namespace {

// Answers every call with nothing: the session has no screen, no windows and no events.
class NullBackend final : public Backend {
 public:
  const char *name() const override { return ""; }
  SIZEL screenSize() override { return {0, 0}; }
  RECTL workArea() override { return {0, 0, 0, 0}; }
  FrameExtents frameExtents(HWND) override { return {}; }
  double displayScale() override { return 1.0; }
  int eventFd() override { return -1; }
  void dispatchEvents(EventSink &) override {}
  void createWindow(const NativeWindowDesc &) override {}
  void destroyWindow(HWND) override {}
  void setWindowRect(HWND, RECTL) override {}
  void showWindow(HWND, bool) override {}
  void restackWindow(HWND, HWND) override {}
  void setTitle(HWND, const char *) override {}
  void setTaskListEntry(HWND, const char *, cairo_surface_t *) override {}
  void setWindowHints(HWND, ULONG) override {}
  cairo_surface_t *backBuffer(HWND) override { return nullptr; }
  void present(HWND, int, int, int, int) override {}
  bool isWindowShowing(HWND) override { return false; }
  std::vector<bool> windowsShowing(const std::vector<HWND> &tops) override {
    return std::vector<bool>(tops.size(), false);
  }
  POINTL pointerPosition() override { return {0, 0}; }
  void setPointerPosition(POINTL) override {}
  void grabPointer(HWND, bool) override {}
  void setFocus(HWND) override {}
  void bell() override {}
  void setClipboardText(const std::string &) override {}
  std::string clipboardText() override { return {}; }
};

}  // namespace

// The X11 backend's sources define the real one; without them the X11 backend is absent.
__attribute__((weak)) std::unique_ptr<Backend> createX11Backend(std::string *why) {
  if (why) *why = "this build has no X11 backend";
  return nullptr;
}

std::unique_ptr<Backend> createBackend(std::string *why) {
  // An invisible program is never a fallback: the headless backend only when it is asked for.
  const char *wanted = std::getenv("TAMZEL_BACKEND");
  if (wanted && std::strcmp(wanted, "headless") == 0) return createHeadlessBackend();
  if (!wanted || !*wanted || std::strcmp(wanted, "x11") == 0) return createX11Backend(why);
  if (why) {
    *why = "TAMZEL_BACKEND=\"";
    *why += wanted;
    *why += "\" names no backend (\"x11\" or \"headless\")";
  }
  return nullptr;
}

std::unique_ptr<Backend> createNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace pm
