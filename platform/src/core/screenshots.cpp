// Screenshots for tests and tools: the screen composed from the top-level windows' back
// buffers in stacking order, or one top-level window.
#include <cairo.h>

#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/paint.h"
#include "core/queue.h"
#include "core/session.h"
#include "core/window.h"
#include "pm/testing.h"

namespace pm {
namespace {

// Builds images from the back buffers of the top-level windows, after repainting those that belong
// to the calling thread. Each public call first passes itself to the display thread and goes on
// where it is only if that was not possible. The whole screen is composed on a new cairo surface,
// a single window is written straight from its buffer, and a pixel query composes the screen only
// when the topmost buffer's pixel is not opaque.
constexpr ULONG kDesktopColor = 0x3A6EA5;

void paintEverything() {
  std::vector<HWND> tops;
  {
    // The list is copied so that this lock is not held while windows paint; each handle is then
    // looked up again, as its window may be gone by then.
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    tops = desktopWindow().children;
  }
  for (HWND h : tops) {
    WindowPtr w = findWindow(h);
    if (w && w->queue && w->queue->thread == std::this_thread::get_id()) paintTopLevel(h);
  }
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t *composeScreen() {
  paintEverything();
  SIZEL size = screenSize();
  cairo_surface_t *screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
  cairo_t *cr = cairo_create(screen);
  cairo_set_source_rgb(cr, ((kDesktopColor >> 16) & 0xFF) / 255.0,
                       ((kDesktopColor >> 8) & 0xFF) / 255.0, (kDesktopColor & 0xFF) / 255.0);
  cairo_paint(cr);
  std::vector<HWND> tops;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    tops = desktopWindow().children;
  }
  // The list starts with the topmost window, so drawing runs backwards and upper windows cover
  // lower ones.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    WindowPtr w = findWindow(*it);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    cairo_surface_t *buffer = backend().backBuffer(*it);
    if (!buffer) continue;
    cairo_surface_flush(buffer);
    // Window positions count from the bottom, cairo's from the top: on a screen 600 high, a window
    // with y 100 and cy 200 starts at row 300.
    cairo_set_source_surface(cr, buffer, w->x, size.cy - (w->y + w->cy));
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(screen);
  return screen;
}

}  // namespace
}  // namespace pm

using namespace pm;

// Screenshots repaint and read the back buffers: on the display thread, whoever asks.
PMAPI BOOL PmSaveScreenPng(PCSZ path) {
  BOOL result = FALSE;
  if (!onDisplayThread() && callOnDisplayThread([&] { result = PmSaveScreenPng(path); }))
    return result;
  if (!path) return FALSE;
  startSession();
  cairo_surface_t *screen = composeScreen();
  bool ok = cairo_surface_write_to_png(screen, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(screen);
  if (!ok) setError(PMERR_INVALID_PARAMETER, "The PNG file could not be written");
  return ok;
}

PMAPI BOOL PmSaveWindowPng(HWND hwnd, PCSZ path) {
  BOOL result = FALSE;
  if (!onDisplayThread() && callOnDisplayThread([&] { result = PmSaveWindowPng(hwnd, path); }))
    return result;
  WindowPtr w = checkWindow(hwnd);
  if (!w || missing(path)) return FALSE;
  // A child window has no buffer of its own here, so its whole top-level window is saved.
  HWND top = w->native ? hwnd : topLevelOf(hwnd);
  if (!top) {
    setError(PMERR_INVALID_HWND, "The window is not on the screen");
    return FALSE;
  }
  paintEverything();
  // The buffer stays the backend's, so it is not destroyed after writing.
  cairo_surface_t *buffer = backend().backBuffer(top);
  if (!buffer) return FALSE;
  cairo_surface_flush(buffer);
  bool ok = cairo_surface_write_to_png(buffer, path) == CAIRO_STATUS_SUCCESS;
  if (!ok) setError(PMERR_INVALID_PARAMETER, "The PNG file could not be written");
  return ok;
}

// Reads the pixel from the topmost visible top-level window there, or the desktop colour.
PMAPI ULONG PmQueryScreenPixel(LONG x, LONG y) {
  ULONG result = 0;
  if (!onDisplayThread() && callOnDisplayThread([&] { result = PmQueryScreenPixel(x, y); }))
    return result;
  startSession();
  SIZEL size = screenSize();
  // Outside the screen the result is 0, not the desktop colour.
  if (x < 0 || y < 0 || x >= size.cx || y >= size.cy) return 0;
  paintEverything();
  std::vector<HWND> tops;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    tops = desktopWindow().children;
  }
  for (HWND h : tops) {
    WindowPtr w = findWindow(h);
    if (!w || !(w->style & WS_VISIBLE) || x < w->x || x >= w->x + w->cx || y < w->y ||
        y >= w->y + w->cy)
      continue;
    cairo_surface_t *buffer = backend().backBuffer(h);
    if (!buffer) break;
    cairo_surface_flush(buffer);
    // The row is flipped within the window: with y 100 and cy 200, screen y 299 is row 0 and y 100
    // is row 199.
    int bx = x - w->x, by = w->cy - 1 - (y - w->y);
    // A buffer smaller than its window has no such pixel; the desktop colour is returned then.
    if (bx >= cairo_image_surface_get_width(buffer) || by >= cairo_image_surface_get_height(buffer))
      break;
    uint32_t pixel;
    std::memcpy(
        &pixel,
        cairo_image_surface_get_data(buffer) + by * cairo_image_surface_get_stride(buffer) + bx * 4,
        sizeof pixel);
    // The top byte is alpha; it is masked off to leave 0xRRGGBB.
    if ((pixel >> 24) == 0xFF) return pixel & 0xFFFFFF;
    // A pixel that is not opaque shows what lies under it: compose the screen.
    cairo_surface_t *screen = composeScreen();
    std::memcpy(&pixel,
                cairo_image_surface_get_data(screen) +
                    (size.cy - 1 - y) * cairo_image_surface_get_stride(screen) + x * 4,
                sizeof pixel);
    cairo_surface_destroy(screen);
    return pixel & 0xFFFFFF;
  }
  return kDesktopColor;
}
