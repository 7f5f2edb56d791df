// The headless backend: top-level windows on a virtual screen, each drawn into a cairo image
// surface in memory.  The stacking order and the window rectangles answer whether a window is
// covered; tests inject input through the core and take screenshots of the composed screen.
// Tests may change the screen's size and work area (setVirtualScreen), which the core hears of
// as of a display's change; windows have no frames.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "backend/backend.h"
#include "backend/coverage.h"

namespace pm {
namespace {

constexpr LONG kMaxWindowSide = 8192;  // bounds the memory of one buffer, as on X

SIZEL screenFromEnvironment() {
  SIZEL size{1024, 768};
  if (const char *s = std::getenv("TAMZEL_SCREEN")) {
    int w = 0, h = 0;
    // Both numbers must parse and lie in 64..16384, or the whole setting is dropped: "1280x800"
    // gives that size, while "32x600" leaves 1024x768.
    if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 16384 && h <= 16384)
      size = SIZEL{w, h};
  }
  return size;
}

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() : screen_(screenFromEnvironment()), workArea_{0, 0, screen_.cx, screen_.cy} {}
  ~HeadlessBackend() override {
    for (auto &[hwnd, n] : windows_)
      if (n.buffer) cairo_surface_destroy(n.buffer);
  }

  const char *name() const override { return "headless"; }
  SIZEL screenSize() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return screen_;
  }
  RECTL workArea() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return workArea_;
  }
  FrameExtents frameExtents(HWND) override { return {}; }
  double displayScale() override { return 1.0; }
  int eventFd() override { return -1; }

  // A new screen size moves every window with the top edge, as an X screen does (its origin
  // is at the top): the core hears of each window's new desktop rectangle, then of the change.
  void dispatchEvents(EventSink &sink) override {
    std::vector<std::pair<HWND, RECTL>> moved;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!screenChanged_) return;
      screenChanged_ = false;
      const LONG dy = screen_.cy - reportedHeight_;
      reportedHeight_ = screen_.cy;
      for (auto &[hwnd, n] : windows_) {
        if (dy == 0) break;
        n.rect.yBottom += dy;
        n.rect.yTop += dy;
        moved.emplace_back(hwnd, n.rect);
      }
    }
    for (const auto &[hwnd, rect] : moved) sink.configureEvent(hwnd, rect);
    sink.screenChanged();
  }

  void setScreen(SIZEL size, RECTL workArea) {
    std::lock_guard<std::mutex> lock(mutex_);
    screen_ = size;
    workArea_ = workArea;
    screenChanged_ = true;
  }

  void createWindow(const NativeWindowDesc &desc) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Native &n = windows_[desc.hwnd];
    n.rect = desc.rect;
    n.buffer = newBuffer(desc.rect);
    // A new window starts on top of the stack but invisible, so it covers nothing until
    // showWindow.
    stack_.insert(stack_.begin(), desc.hwnd);
  }

  void destroyWindow(HWND top) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(top);
    if (it == windows_.end()) return;
    if (it->second.buffer) cairo_surface_destroy(it->second.buffer);
    windows_.erase(it);
    // isWindowShowing looks up the handles in front of its window with windows_.at, which throws
    // for a missing one, so a handle must leave the stack together with its map entry.
    stack_.erase(std::remove(stack_.begin(), stack_.end(), top), stack_.end());
  }

  void setWindowRect(HWND top, RECTL rect) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(top);
    if (it == windows_.end()) return;
    Native &n = it->second;
    // A move keeps the buffer and its pixels: from 0..100 by 0..50 to 10..110 by 10..60 is still
    // 100 by 50. A size change swaps in a blank buffer, so a pointer obtained earlier from
    // backBuffer is dead and the contents must be drawn again.
    bool resized = width(rect) != width(n.rect) || height(rect) != height(n.rect);
    n.rect = rect;
    if (resized) {
      if (n.buffer) cairo_surface_destroy(n.buffer);
      n.buffer = newBuffer(rect);
    }
  }

  void showWindow(HWND top, bool show) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = windows_.find(top); it != windows_.end()) it->second.visible = show;
  }

  void restackWindow(HWND top, HWND behind) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = std::find(stack_.begin(), stack_.end(), top);
    if (it == stack_.end()) return;
    stack_.erase(it);
    // The search follows the erase, which shifts the entries. With the stack A, B, C, putting A
    // behind C leaves B, C and then gives B, C, A. If behind is 0, unknown or top itself, the
    // window goes to the front.
    auto at = std::find(stack_.begin(), stack_.end(), behind);
    if (behind == 0 || at == stack_.end())
      stack_.insert(stack_.begin(), top);
    else
      stack_.insert(at + 1, top);
  }

  void setTitle(HWND, const char *) override {}
  void setTaskListEntry(HWND top, const char *title, cairo_surface_t *) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = windows_.find(top); it != windows_.end())
      it->second.taskListTitle = title ? title : "";
  }
  void setWindowHints(HWND, ULONG) override {}

  cairo_surface_t *backBuffer(HWND top) override {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = windows_.find(top);
    return it == windows_.end() ? nullptr : it->second.buffer;
  }

  // The screen is composed from the back buffers when a screenshot is taken.
  void present(HWND, int, int, int, int) override {}

  bool isWindowShowing(HWND top) override { return windowsShowing({top}).front(); }

  // Down the stacking order from the top: each visible window is showing when some of it on
  // the screen lies outside the windows above it, and then covers the windows below.
  std::vector<bool> windowsShowing(const std::vector<HWND> &tops) override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::map<HWND, bool> showing;
    CoveredArea covered(0, 0, screen_.cx, screen_.cy);
    for (HWND hwnd : stack_) {
      const Native &n = windows_.at(hwnd);
      if (!n.visible) continue;
      const RECTL &r = n.rect;
      showing[hwnd] = covered.uncovers(r.xLeft, r.yBottom, width(r), height(r));
      covered.add(r.xLeft, r.yBottom, width(r), height(r));
    }
    std::vector<bool> answers;
    for (HWND top : tops) {
      auto it = showing.find(top);
      answers.push_back(it != showing.end() && it->second);
    }
    return answers;
  }

  POINTL pointerPosition() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return pointer_;
  }
  void setPointerPosition(POINTL desktop) override {
    std::lock_guard<std::mutex> lock(mutex_);
    pointer_ = desktop;
  }
  void grabPointer(HWND, bool) override {}
  void setFocus(HWND) override {}
  void bell() override {}
  void setClipboardText(const std::string &utf8) override {
    std::lock_guard<std::mutex> lock(mutex_);
    clipboard_ = utf8;
  }
  std::string clipboardText() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return clipboard_;
  }

 private:
  struct Native {
    RECTL rect{};
    bool visible = false;
    cairo_surface_t *buffer = nullptr;
    std::string taskListTitle;
  };

  static int width(const RECTL &r) { return std::max<int>(0, r.xRight - r.xLeft); }
  static int height(const RECTL &r) { return std::max<int>(0, r.yTop - r.yBottom); }
  static cairo_surface_t *newBuffer(const RECTL &r) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                      std::clamp<int>(width(r), 1, kMaxWindowSide),
                                      std::clamp<int>(height(r), 1, kMaxWindowSide));
  }

  std::mutex mutex_;
  SIZEL screen_;
  RECTL workArea_;
  bool screenChanged_ = false;
  LONG reportedHeight_ = screen_.cy;  // the screen height the core's rectangles are based on
  std::map<HWND, Native> windows_;
  std::vector<HWND> stack_;  // topmost first
  POINTL pointer_{0, 0};
  std::string clipboard_;
};

}  // namespace

std::unique_ptr<Backend> createHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

bool setVirtualScreen(Backend &backend, SIZEL size, RECTL workArea) {
  auto *headless = dynamic_cast<HeadlessBackend *>(&backend);
  if (!headless) return false;
  headless->setScreen(size, workArea);
  return true;
}

}  // namespace pm
