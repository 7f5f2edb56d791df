// A small program on the X11 backend alone: it opens one frameless window in a colour at a
// desktop rectangle and prints every event the backend reports, one per line, until the
// window is asked to close or the given number of seconds has passed.
//   x11probe [x y width height [seconds [rrggbb]]]
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "backend/backend.h"

namespace {

// Prints each event as one line on stdout and turns the two that end the probe into the closed
// flag, which main tests between rounds of dispatch.
class PrintingSink : public pm::EventSink {
 public:
  void pointerEvent(HWND top, POINTL p, int button, bool down, bool doubleClick, ULONG flags,
                    ULONG) override {
    std::printf("pointer %lu %d %d button %d %s%s flags %u\n", static_cast<unsigned long>(top), p.x,
                p.y, button, down ? "down" : "up", doubleClick ? " double" : "", flags);
  }
  void keyEvent(HWND top, ULONG vk, ULONG ch, ULONG flags, ULONG) override {
    std::printf("key %lu vk %u ch %u flags 0x%x\n", static_cast<unsigned long>(top), vk, ch, flags);
  }
  void focusEvent(HWND top, bool gained) override {
    std::printf("focus %lu %s\n", static_cast<unsigned long>(top), gained ? "in" : "out");
  }
  void configureEvent(HWND top, RECTL r) override {
    std::printf("configure %lu %d %d %d %d\n", static_cast<unsigned long>(top), r.xLeft, r.yBottom,
                r.xRight, r.yTop);
  }
  void closeRequest(HWND top) override {
    std::printf("close %lu\n", static_cast<unsigned long>(top));
    // Only sets the flag: the loop in main ends once the current dispatchEvents call has returned,
    // so later events of the same batch are still printed.
    closed = true;
  }
  void windowDestroyed(HWND top) override {
    std::printf("destroyed %lu\n", static_cast<unsigned long>(top));
    closed = true;
  }
  void screenChanged() override { std::printf("screen changed\n"); }
  void displayLost(const char *reason) override { std::printf("lost %s\n", reason); }
  bool closed = false;
};

}  // namespace

int main(int argc, char **argv) {
  // A missing argument takes the fallback, but text that is not a number becomes 0, as atol
  // reports no error.
  const auto arg = [&](int i, long fallback) { return argc > i ? std::atol(argv[i]) : fallback; };
  const LONG x = arg(1, 100), y = arg(2, 500), width = arg(3, 200), height = arg(4, 100);
  const long seconds = arg(5, 10);
  // Read as hexadecimal without a prefix: ff8000 gives red 1.0, green 128/255 (about 0.5) and blue
  // 0.
  const unsigned long rgb = argc > 6 ? std::strtoul(argv[6], nullptr, 16) : 0xff0000;
  auto backend = pm::createX11Backend();
  if (!backend) {
    std::fputs("x11probe: cannot open the display\n", stderr);
    return 1;
  }
  pm::NativeWindowDesc desc;
  desc.hwnd = 1;
  // Edges, not a size: the defaults give left 100, bottom 500, right 300, top 600, the order
  // configureEvent prints.
  desc.rect = {x, y, x + width, y + height};
  desc.title = "x11probe";
  backend->createWindow(desc);
  backend->showWindow(1, true);
  cairo_t *cr = cairo_create(backend->backBuffer(1));
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                       (rgb & 0xff) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  backend->present(1, 0, 0, width, height);
  std::printf("shown\n");
  // Stdout is block buffered when it is a pipe or file, so without the flush a reader would see
  // this line late.
  std::fflush(stdout);
  PrintingSink sink;
  // The steady clock keeps the run's length independent of changes to the system time; with 0
  // seconds the loop never runs.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!sink.closed && std::chrono::steady_clock::now() < end) {
    pollfd pfd{backend->eventFd(), POLLIN, 0};
    // Waits at most 100 ms, so the deadline is checked even when no event arrives.
    poll(&pfd, 1, 100);
    backend->dispatchEvents(sink);
    std::fflush(stdout);
  }
  return 0;
}
