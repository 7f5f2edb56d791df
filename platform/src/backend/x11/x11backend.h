// The X11 display backend: the class behind createX11Backend, shared by its sources.
//
// Each native window (frame, dialog, popup) is an X window with a cairo image surface as its
// back buffer.  The core draws into that buffer; present() and Expose copy rectangles of it to
// the window with XPutImage.  An image back buffer keeps the pixels the same as on the
// headless backend, works over any connection (no shared memory needed) and repaints exposed
// parts without asking the window procedures; the windows of a clock are small, so the copy
// costs little.
//
// Coordinates: the core speaks desktop pixels with the origin at the bottom left; X speaks
// root pixels with the origin at the top left.  toRoot()/toDesktop() convert.
//
// Every call comes from the display thread (docs/platform.md), the bell's too (other threads
// hand it to that thread).  Events are read in dispatchEvents.  eventFd() is an epoll
// descriptor that watches both the X connection and a wake-up eventfd: round trips made
// outside dispatchEvents (pointer queries, the stacking order, the clipboard) can leave events
// in Xlib's queue where the connection no longer signals them, and the wake-up covers that.
//
// The sources, by concern:
//   x11connection.cpp  the connection, its visual, error handlers, scale, bell, clipboard
//   x11backend.cpp     native windows: creation, geometry, stacking, buffers, showing, grabs
//   x11hints.cpp       what window managers read: hints, titles, the task list entry
//   x11desktop.cpp     the desktop around the windows: the screen's size, the work area,
//                      workspaces, window states (_NET_WM_STATE) and the managers' frames
//   x11events.cpp      the translation of X events into what the core hears
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/backend.h"
#include "backend/coverage.h"
#include "backend/x11/x11atoms.h"
#include "backend/x11/x11clipboard.h"
#include "backend/x11/x11coverage.h"
#include "backend/x11/x11input.h"
#include "pm/window.h"

namespace pm {
namespace x11 {

constexpr int kMaxWindowSide = 8192;  // bounds the memory of one back buffer
constexpr int kPlacementRetries = 2;  // how often a window manager's own placement is undone

// One native window.
struct NativeWindow {
  HWND hwnd = 0;
  NativeKind kind = NativeKind::Frame;
  Window xid = None;
  Window parent = None;  // the root, or a window manager's frame after reparenting
  XIC ic = nullptr;
  cairo_surface_t *back = nullptr;  // while the window is shown: hidden windows have none
  XImage *image = nullptr;
  bool painted = false;          // the core has drawn the buffer since it was made
  PixelRect wanted;              // where the core put the window, in root pixels
  int placementChecks = 0;       // re-assertions of `wanted` still allowed
  unsigned long moveSerial = 0;  // request number of the latest move or resize we asked for
  bool mapped = false;
  int visibility = VisibilityFullyObscured;  // until the server says otherwise
  bool inTaskList = false;
  bool decorated = false;
  ULONG hints = 0;                // PMWH_* of the core
  std::vector<Atom> statesAsked;  // the _NET_WM_STATE atoms last asked for while mapped
  std::vector<Atom> statesAtMap;  // those the property held when the window was mapped
  bool extentsKnown = false;      // the manager has said what frame it gives the window
  bool extentsRequested = false;  // asked for, and not yet waited for
  FrameExtents extents;

  bool managed() const { return kind != NativeKind::Popup; }
};

class X11Backend final : public Backend {
 public:
  static std::unique_ptr<Backend> open(std::string *why);
  ~X11Backend() override;

  const char *name() const override { return "x11"; }
  SIZEL screenSize() override { return {screenWidth(), screenHeight()}; }
  RECTL workArea() override;
  FrameExtents frameExtents(HWND top) override;
  double displayScale() override;
  int eventFd() override { return pollFd_; }
  void dispatchEvents(EventSink &sink) override;

  void createWindow(const NativeWindowDesc &desc) override;
  void destroyWindow(HWND top) override;
  void setWindowRect(HWND top, RECTL rect) override;
  void showWindow(HWND top, bool show) override;
  void restackWindow(HWND top, HWND behind) override;
  void setTitle(HWND top, const char *title) override;
  void setTaskListEntry(HWND top, const char *title, cairo_surface_t *icon) override;
  void setWindowHints(HWND top, ULONG hints) override;
  cairo_surface_t *backBuffer(HWND top) override;
  void present(HWND top, int x, int y, int width, int height) override;
  bool isWindowShowing(HWND top) override;
  std::vector<bool> windowsShowing(const std::vector<HWND> &tops) override;
  POINTL pointerPosition() override;
  void setPointerPosition(POINTL desktop) override;
  void grabPointer(HWND top, bool withKeyboard) override;
  void setFocus(HWND top) override;
  void bell() override;
  void setClipboardText(const std::string &utf8) override;
  std::string clipboardText() override;

  static void onInputMethodGone(XIM, XPointer self, XPointer) {
    auto *backend = reinterpret_cast<X11Backend *>(self);
    backend->im_ = nullptr;
    for (auto &[hwnd, window] : backend->windows_) window->ic = nullptr;
  }

  // Called from the I/O error handler: reports the loss and never returns.
  [[noreturn]] void connectionLost();

 private:
  X11Backend(Display *display, Visual *visual, int depth, Colormap colormap);

  // The root window's size, followed through its ConfigureNotify (RandR changes); read from
  // any thread (system values).
  LONG screenWidth() const { return rootWidth_.load(); }
  LONG screenHeight() const { return rootHeight_.load(); }
  PixelRect toRoot(const RECTL &rect) const;
  RECTL toDesktop(const PixelRect &rect) const;
  POINTL pointToDesktop(int rootX, int rootY) const { return {rootX, screenHeight() - 1 - rootY}; }

  NativeWindow *find(HWND top);
  NativeWindow *findX(Window xid);
  void allocateBackBuffer(NativeWindow &window, int width, int height);
  void releaseBackBuffer(NativeWindow &window);
  void putImage(NativeWindow &window, int x, int y, int width, int height);
  void setSizeHints(const NativeWindow &window);
  // WM_CLASS, WM_HINTS, the protocols, the pid, decorations, transient owner and window type.
  void setWindowManagerHints(const NativeWindow &window, const NativeWindowDesc &desc);
  // WM_HINTS: input, the initial state, the group and, for a window that wants attention, the
  // urgency.
  void setWmHints(const NativeWindow &window);
  // The desktop (x11desktop.cpp).
  void followDesktop();  // the root's size and properties, read once and then through events
  void readWorkArea();
  void readCurrentDesktop();
  // _NET_WM_STATE and _NET_WM_DESKTOP as the window's task list entry and hints ask: written
  // as properties before the window is mapped (a manager reads them then, and forgets them
  // when a window is withdrawn), asked of the manager while it is mapped.
  std::vector<Atom> statesFor(const NativeWindow &window) const;
  void applyWindowState(NativeWindow &window);
  void writeDesktopProperty(NativeWindow &window);
  void requestFrameExtents(NativeWindow &window);
  bool readFrameExtents(NativeWindow &window);
  void onRootConfigure(const XConfigureEvent &event, EventSink &sink);
  void onProperty(const XPropertyEvent &event, EventSink &sink);
  bool wmSupports(Atom hint);
  Window rootChildOf(Window xid);
  PixelRect rootGeometry(Window xid);
  // Whether a manager holds its screen selection: WM_Sn (a window manager) or _NET_WM_CM_Sn (a
  // compositing manager).  With the XFixes extension the owners are followed through events,
  // so the question costs no round trip (the clock asks every five seconds).
  enum ManagerSelection { kWindowManager, kCompositor, kManagerSelections };
  void followManagerSelections();
  bool managerRunning(ManagerSelection which);
  bool windowManagerRunning() { return managerRunning(kWindowManager); }
  bool compositorRunning() { return managerRunning(kCompositor); }
  void onSelectionOwner(const XEvent &event);
  void finishRequests();

  // Event handlers; each takes the event and the sink to report to.
  void onExpose(const XExposeEvent &event);
  void onConfigure(const XConfigureEvent &event, EventSink &sink);
  void onMap(const XMapEvent &event, EventSink &sink);
  void onButton(const XButtonEvent &event, EventSink &sink);
  void onMotion(XMotionEvent event, EventSink &sink);
  void onCrossing(const XCrossingEvent &event, EventSink &sink);
  void onKey(XKeyEvent &event, EventSink &sink);
  void onFocus(const XFocusChangeEvent &event, EventSink &sink);
  void onClientMessage(const XClientMessageEvent &event, EventSink &sink);
  void onDestroy(const XDestroyWindowEvent &event, EventSink &sink);
  void reconcilePosition(NativeWindow &window, const PixelRect &now, EventSink &sink);

  Display *display_;
  int screen_;
  Window root_;
  std::atomic<LONG> rootWidth_{0};
  std::atomic<LONG> rootHeight_{0};
  // The work area of the workspace in front, root pixels (empty: the manager gives none), and
  // which workspace that is (-1: no manager with workspaces).
  PixelRect workArea_;
  long currentDesktop_ = -1;
  // The frame the manager gave the windows it decorates, once one has been seen; a window
  // without decorations has none until its manager says otherwise.
  bool decoratedExtentsKnown_ = false;
  FrameExtents decoratedExtents_;
  Visual *visual_;
  int depth_;
  Colormap colormap_;
  Atoms atoms_;
  Window leader_ = None;  // unmapped: client leader, selection owner and requestor
  Atom managerAtoms_[kManagerSelections] = {};
  bool managerOwned_[kManagerSelections] = {};
  int fixesEventBase_ = -1;  // -1: the server has no XFixes, each question asks the server
  std::unique_ptr<Clipboard> clipboard_;
  GC gc_ = nullptr;
  XIM im_ = nullptr;
  int pollFd_ = -1;
  int wakeFd_ = -1;
  std::unordered_map<HWND, std::unique_ptr<NativeWindow>> windows_;
  std::unordered_map<Window, NativeWindow *> byXid_;
  HWND grabbing_ = 0;
  HWND focusWanted_ = 0;  // asked for the keyboard, the server has not reported it there yet
  Time lastEventTime_ = CurrentTime;
  // What each held key reported when it went down (X key codes are 8 bits).
  struct PressedKey {
    bool down = false;
    ULONG vk = 0;
    ULONG ch = 0;
  };
  std::array<PressedKey, 256> pressedKeys_{};
  DoubleClickDetector doubleClick_;
  EventSink *sink_ = nullptr;
  bool lost_ = false;
};

}  // namespace x11
}  // namespace pm
