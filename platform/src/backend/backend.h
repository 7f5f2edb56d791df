// The display backend interface.  Only top-level windows (frames, dialogs, popup menus,
// message boxes) are native; the core draws every child into its top-level's back buffer and
// tells the backend which rectangle changed.  A backend is a small set of operations, in the
// manner of a display driver table; the headless and X11 backends implement it.
//
// Coordinates across this interface are desktop pixels with the origin at the bottom left of
// the screen and y upwards (the layer's convention); a backend converts to its own.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pm/types.h"

namespace pm {

enum class NativeKind {
  Frame,   // an ordinary top-level window (the clock, helper windows, modeless dialogs)
  Dialog,  // a modal dialog or message box: transient for its owner
  Popup,   // a popup menu or drop-down list: no decoration, no window manager, grabs input
};

// The room a window manager's frame (title bar, border) takes on each side of a top-level
// window, in pixels.
struct FrameExtents {
  LONG left = 0, right = 0, top = 0, bottom = 0;
};

struct NativeWindowDesc {
  HWND hwnd = 0;
  NativeKind kind = NativeKind::Frame;
  HWND transientFor = 0;   // the owner's top-level window, for dialogs
  bool decorated = false;  // false: no title bar or border from the window manager
  RECTL rect{};            // desktop pixels, bottom-left origin
  std::string title;
};

// What a backend reports back to the core.  Calls arrive on the thread that runs
// Backend::dispatchEvents.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Pointer input at a desktop position; top is the native window under the pointer (or the
  // grabbing window).  button 0 = motion, 1 or 2 = that button; down true on press.
  virtual void pointerEvent(HWND top, POINTL desktop, int button, bool down, bool doubleClick,
                            ULONG keyFlags, ULONG timeMs) = 0;
  // A key for the focus window of top.  vk is VK_* or 0, ch a Unicode code point or 0,
  // flags KC_* (KC_KEYUP on release).
  virtual void keyEvent(HWND top, ULONG vk, ULONG ch, ULONG flags, ULONG timeMs) = 0;
  virtual void focusEvent(HWND top, bool gained) = 0;
  // The window manager moved or resized a window (rect in desktop pixels).
  virtual void configureEvent(HWND top, RECTL rect) = 0;
  // The window manager asks a window to close.
  virtual void closeRequest(HWND top) = 0;
  // Another client destroyed the native window (xdotool windowclose); the backend has
  // forgotten it already.
  virtual void windowDestroyed(HWND top) = 0;
  // The screen's size, its work area or the frame around a window changed: the core places
  // its windows again.  Windows whose desktop rectangle moved with the screen's size (the
  // origin is at the bottom) were reported through configureEvent first.
  virtual void screenChanged() = 0;
  // The display connection is gone; the program should end cleanly.
  virtual void displayLost(const char *reason) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char *name() const = 0;

  virtual SIZEL screenSize() = 0;
  // The part of the screen that the desktop's panels leave to windows (the window manager's
  // work area), in desktop pixels; the whole screen when nobody says otherwise.
  virtual RECTL workArea() = 0;
  // The frame the window manager puts around a top-level window (none for popups, or
  // without a window manager).
  virtual FrameExtents frameExtents(HWND top) = 0;
  // Pixels per dialog-font point relative to 96 DPI (1.0 at 96 DPI), before any user override.
  virtual double displayScale() = 0;

  // A file descriptor that becomes readable when events are waiting (-1: none, e.g. headless).
  virtual int eventFd() = 0;
  // Delivers every waiting event to the sink without blocking.
  virtual void dispatchEvents(EventSink &sink) = 0;

  virtual void createWindow(const NativeWindowDesc &desc) = 0;
  virtual void destroyWindow(HWND top) = 0;
  virtual void setWindowRect(HWND top, RECTL rect) = 0;
  virtual void showWindow(HWND top, bool show) = 0;
  // Puts top directly behind `behind` (0 = on top of every window) in the stacking order.
  virtual void restackWindow(HWND top, HWND behind) = 0;
  virtual void setTitle(HWND top, const char *title) = 0;
  // Adds the window to the task list under the title, with an icon (ARGB32 cairo surface or
  // nullptr); windows without an entry stay out of the task list.
  virtual void setTaskListEntry(HWND top, const char *title, cairo_surface_t *icon) = 0;
  // How the window manager treats the window: PMWH_* flags (pm/window.h).
  virtual void setWindowHints(HWND top, ULONG hints) = 0;

  // The back buffer of a window, in window pixels with the origin at the top left (cairo's
  // convention); valid until the window is resized, hidden or destroyed.  A backend may keep
  // none for a hidden window (the X11 one does): the core draws a window when it is shown.
  virtual cairo_surface_t *backBuffer(HWND top) = 0;
  // Shows the changed rectangle (window pixels, top-left origin) of the back buffer.
  virtual void present(HWND top, int x, int y, int width, int height) = 0;

  // False when the window is unmapped or wholly covered by other windows.
  virtual bool isWindowShowing(HWND top) = 0;
  // isWindowShowing of each window, in their order, from one look at the stacking order: what
  // asking about every window costs grows with the number of windows, not with its square.
  virtual std::vector<bool> windowsShowing(const std::vector<HWND> &tops) = 0;
  virtual POINTL pointerPosition() = 0;
  virtual void setPointerPosition(POINTL desktop) = 0;
  // Pointer (and for popups keyboard) grab for capture and popup menus; top 0 releases.
  virtual void grabPointer(HWND top, bool withKeyboard) = 0;
  virtual void setFocus(HWND top) = 0;

  // Rings the display bell (the sound fallback of DosBeep, handed to the display thread).
  virtual void bell() = 0;
  virtual void setClipboardText(const std::string &utf8) = 0;
  virtual std::string clipboardText() = 0;
};

// The backend that TAMZEL_BACKEND names: "headless", or "x11" (also when the variable is unset
// or empty).  Returns nullptr when that backend cannot start (no display, an unreachable one,
// an unknown name), with one line in *why that says so and names the display.
std::unique_ptr<Backend> createBackend(std::string *why);
std::unique_ptr<Backend> createHeadlessBackend();
// Gives the headless backend's virtual screen a new size and work area (tests), reported to
// the sink at the next dispatchEvents as a display reports its own; false for other backends.
bool setVirtualScreen(Backend &backend, SIZEL size, RECTL workArea);
// nullptr when the display that DISPLAY names cannot be opened or used; *why then says so.
std::unique_ptr<Backend> createX11Backend(std::string *why = nullptr);
// The backend of a session whose display could not be used: no screen, every call does
// nothing.  No message queue and hence no window exists in such a session.
std::unique_ptr<Backend> createNullBackend();

}  // namespace pm
