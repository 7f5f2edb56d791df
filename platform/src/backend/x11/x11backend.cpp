// The X11 display backend.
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
// Events are read on the thread that calls dispatchEvents.  eventFd() is an epoll descriptor
// that watches both the X connection and a wake-up eventfd: round trips made outside
// dispatchEvents (pointer queries, the stacking order, the clipboard) can leave events in
// Xlib's queue where the connection no longer signals them, and the wake-up covers that.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "backend/x11/x11atoms.h"
#include "backend/x11/x11clipboard.h"
#include "backend/x11/x11coverage.h"
#include "backend/x11/x11input.h"
#include "pm/window.h"

namespace pm {
namespace {

using x11::PixelRect;

constexpr int kMaxWindowSide = 8192;  // bounds the memory of one back buffer
constexpr int kPlacementRetries = 2;  // how often a window manager's own placement is undone
constexpr long kMwmHintsDecorations = 1L << 1;

// One native window.
struct NativeWindow {
  HWND hwnd = 0;
  NativeKind kind = NativeKind::Frame;
  Window xid = None;
  Window parent = None;  // the root, or a window manager's frame after reparenting
  XIC ic = nullptr;
  cairo_surface_t *back = nullptr;
  XImage *image = nullptr;
  PixelRect wanted;              // where the core put the window, in root pixels
  int placementChecks = 0;       // re-assertions of `wanted` still allowed
  unsigned long moveSerial = 0;  // request number of the latest move or resize we asked for
  bool mapped = false;
  int visibility = VisibilityFullyObscured;  // until the server says otherwise
  bool inTaskList = false;

  bool managed() const { return kind != NativeKind::Popup; }
};

class X11Backend;
X11Backend *activeBackend = nullptr;  // for the process-wide Xlib error handlers

// Core protocol request codes (from X11/Xproto.h, whose BOOL clashes with the layer's).
constexpr unsigned char kRequestConfigureWindow = 12;
constexpr unsigned char kRequestGetGeometry = 14;
constexpr unsigned char kRequestSetInputFocus = 42;
constexpr unsigned char kRequestPutImage = 72;

// Requests whose errors are expected: the window may be gone, or not viewable for focus.
bool isExpectedError(const XErrorEvent &error) {
  if (error.error_code == BadWindow) return true;
  if (error.error_code == BadMatch) {
    return error.request_code == kRequestSetInputFocus ||
           error.request_code == kRequestConfigureWindow;
  }
  if (error.error_code == BadDrawable) {
    return error.request_code == kRequestPutImage || error.request_code == kRequestGetGeometry;
  }
  return false;
}

int onXError(Display *display, XErrorEvent *error) {
  if (isExpectedError(*error)) return 0;
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "tamzel: X error: %s (request %d.%d, resource 0x%lx)\n", text,
               error->request_code, error->minor_code, error->resourceid);
  return 0;
}

[[noreturn]] int onXIOError(Display *display);

class X11Backend final : public Backend {
 public:
  static std::unique_ptr<Backend> open(std::string *why);
  ~X11Backend() override;

  const char *name() const override { return "x11"; }
  SIZEL screenSize() override { return {screenWidth(), screenHeight()}; }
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
  cairo_surface_t *backBuffer(HWND top) override;
  void present(HWND top, int x, int y, int width, int height) override;
  bool isWindowShowing(HWND top) override;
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

  LONG screenWidth() const { return DisplayWidth(display_, screen_); }
  LONG screenHeight() const { return DisplayHeight(display_, screen_); }
  PixelRect toRoot(const RECTL &rect) const;
  RECTL toDesktop(const PixelRect &rect) const;
  POINTL pointToDesktop(int rootX, int rootY) const { return {rootX, screenHeight() - 1 - rootY}; }

  NativeWindow *find(HWND top);
  NativeWindow *findX(Window xid);
  void allocateBackBuffer(NativeWindow &window, int width, int height);
  void releaseBackBuffer(NativeWindow &window);
  void putImage(NativeWindow &window, int x, int y, int width, int height);
  void setSizeHints(const NativeWindow &window);
  void setSkipTaskList(NativeWindow &window, bool skip);
  bool wmSupports(Atom hint);
  Window rootChildOf(Window xid);
  PixelRect rootGeometry(Window xid);
  // Whether a manager holds its screen selection (WM_Sn, _NET_WM_CM_Sn).
  bool selectionOwned(const char *prefix);
  bool windowManagerRunning() { return selectionOwned("WM_S"); }
  bool compositorRunning() { return selectionOwned("_NET_WM_CM_S"); }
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
  void reconcilePosition(NativeWindow &window, const PixelRect &now, EventSink &sink);

  Display *display_;
  // A connection of its own for the bell, which any thread may ring (Xlib connections are not
  // shared between threads here); opened at the first bell.
  std::mutex bellMutex_;
  Display *bellDisplay_ = nullptr;
  int screen_;
  Window root_;
  Visual *visual_;
  int depth_;
  Colormap colormap_;
  x11::Atoms atoms_;
  Window leader_ = None;  // unmapped: client leader, selection owner and requestor
  std::unique_ptr<x11::Clipboard> clipboard_;
  GC gc_ = nullptr;
  XIM im_ = nullptr;
  int pollFd_ = -1;
  int wakeFd_ = -1;
  std::unordered_map<HWND, std::unique_ptr<NativeWindow>> windows_;
  std::unordered_map<Window, NativeWindow *> byXid_;
  HWND grabbing_ = 0;
  Time lastEventTime_ = CurrentTime;
  // What each held key reported when it went down (X key codes are 8 bits).
  struct PressedKey {
    bool down = false;
    ULONG vk = 0;
    ULONG ch = 0;
  };
  std::array<PressedKey, 256> pressedKeys_{};
  x11::DoubleClickDetector doubleClick_;
  EventSink *sink_ = nullptr;
  bool lost_ = false;
};

int onXIOError(Display *) {
  if (activeBackend) activeBackend->connectionLost();
  std::fputs("tamzel: the connection to the X display was lost; ending.\n", stderr);
  std::exit(1);
}

// Finds a TrueColor visual whose pixels are 0xRRGGBB, as cairo's RGB24 images hold them.
bool findVisual(Display *display, int screen, Visual *&visual, int &depth) {
  const auto fits = [](const Visual *v) {
    return v->c_class == TrueColor && v->red_mask == 0xff0000 && v->green_mask == 0x00ff00 &&
           v->blue_mask == 0x0000ff;
  };
  visual = DefaultVisual(display, screen);
  depth = DefaultDepth(display, screen);
  if ((depth == 24 || depth == 32) && fits(visual)) return true;
  for (const int wanted : {24, 32}) {
    XVisualInfo info;
    if (XMatchVisualInfo(display, screen, wanted, TrueColor, &info) && fits(info.visual)) {
      visual = info.visual;
      depth = wanted;
      return true;
    }
  }
  return false;
}

std::unique_ptr<Backend> X11Backend::open(std::string *why) {
  const char *name = std::getenv("DISPLAY");
  if (!name || !*name) {
    if (why) *why = "no X display to show windows on: DISPLAY is not set";
    return nullptr;
  }
  Display *display = XOpenDisplay(name);
  if (!display) {
    if (why) *why = std::string("cannot open the X display \"") + name + "\"";
    return nullptr;
  }
  const int screen = DefaultScreen(display);
  Visual *visual = nullptr;
  int depth = 0;
  if (!findVisual(display, screen, visual, depth)) {
    if (why) *why = std::string("the X display \"") + name + "\" offers no 24-bit TrueColor visual";
    XCloseDisplay(display);
    return nullptr;
  }
  const Colormap colormap =
      visual == DefaultVisual(display, screen)
          ? DefaultColormap(display, screen)
          : XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
  return std::unique_ptr<Backend>(new X11Backend(display, visual, depth, colormap));
}

X11Backend::X11Backend(Display *display, Visual *visual, int depth, Colormap colormap)
    : display_(display),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      visual_(visual),
      depth_(depth),
      colormap_(colormap) {
  activeBackend = this;
  XSetErrorHandler(onXError);
  XSetIOErrorHandler(onXIOError);
  atoms_.intern(display_);

  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.event_mask = PropertyChangeMask;
  leader_ = XCreateWindow(display_, root_, -1, -1, 1, 1, 0, depth_, InputOutput, visual_,
                          CWColormap | CWEventMask | CWBorderPixel, &attributes);
  clipboard_ = std::make_unique<x11::Clipboard>(display_, leader_, atoms_);
  gc_ = XCreateGC(display_, leader_, 0, nullptr);

  // Key releases of held keys arrive only when the key goes up, so that a repeat is a press
  // of a key already down.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display_, True, &detectable);
  if (XSupportsLocale()) XSetLocaleModifiers("");
  im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
  if (im_) {
    // An input method server that goes away takes its contexts with it; keys then go
    // through XLookupString.
    XIMCallback destroyed{reinterpret_cast<XPointer>(this), &X11Backend::onInputMethodGone};
    XSetIMValues(im_, XNDestroyCallback, &destroyed, nullptr);
  }

  pollFd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event watch{};
  watch.events = EPOLLIN;
  watch.data.fd = ConnectionNumber(display_);
  epoll_ctl(pollFd_, EPOLL_CTL_ADD, ConnectionNumber(display_), &watch);
  watch.data.fd = wakeFd_;
  epoll_ctl(pollFd_, EPOLL_CTL_ADD, wakeFd_, &watch);
  XFlush(display_);
}

X11Backend::~X11Backend() {
  // After the connection is lost (the process is ending from the I/O error handler) only
  // local memory is released: every request would fail again.
  for (auto &[hwnd, window] : windows_) {
    if (!lost_) {
      if (window->ic) XDestroyIC(window->ic);
      XDestroyWindow(display_, window->xid);
    }
    releaseBackBuffer(*window);
  }
  if (!lost_) {
    if (bellDisplay_) XCloseDisplay(bellDisplay_);
    if (im_) XCloseIM(im_);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, leader_);
    if (colormap_ != DefaultColormap(display_, screen_)) XFreeColormap(display_, colormap_);
    XCloseDisplay(display_);
  }
  close(pollFd_);
  close(wakeFd_);
  XSetIOErrorHandler(nullptr);
  XSetErrorHandler(nullptr);
  activeBackend = nullptr;
}

void X11Backend::connectionLost() {
  lost_ = true;
  // The sink may end the program itself; when it returns, the process ends here, as Xlib
  // forbids returning from this handler.  The profile is written synchronously, so nothing
  // waits to be saved.
  if (EventSink *sink = std::exchange(sink_, nullptr)) {
    sink->displayLost("the connection to the X display was lost");
  }
  std::fputs("tamzel: the connection to the X display was lost; ending.\n", stderr);
  std::exit(1);
}

PixelRect X11Backend::toRoot(const RECTL &rect) const {
  const int width = std::clamp<LONG>(rect.xRight - rect.xLeft, 1, kMaxWindowSide);
  const int height = std::clamp<LONG>(rect.yTop - rect.yBottom, 1, kMaxWindowSide);
  return {static_cast<int>(rect.xLeft), static_cast<int>(screenHeight() - rect.yTop), width,
          height};
}

RECTL X11Backend::toDesktop(const PixelRect &rect) const {
  const LONG top = screenHeight() - rect.y;
  return {rect.x, top - rect.height, rect.x + rect.width, top};
}

NativeWindow *X11Backend::find(HWND top) {
  const auto it = windows_.find(top);
  return it == windows_.end() ? nullptr : it->second.get();
}

NativeWindow *X11Backend::findX(Window xid) {
  const auto it = byXid_.find(xid);
  return it == byXid_.end() ? nullptr : it->second;
}

// Pushes what the Xlib output buffer holds and, when round trips have queued events that the
// connection will no longer signal, wakes the poller.
void X11Backend::finishRequests() {
  XFlush(display_);
  if (XQLength(display_) > 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
  }
}

double X11Backend::displayScale() {
  const char *resources = XResourceManagerString(display_);
  if (!resources) return 1.0;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  double scale = 1.0;
  char *type = nullptr;
  XrmValue value{};
  if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    const double dpi = std::strtod(value.addr, nullptr);
    if (dpi >= 24 && dpi <= 960) scale = dpi / 96.0;
  }
  if (database) XrmDestroyDatabase(database);
  return scale;
}

void X11Backend::allocateBackBuffer(NativeWindow &window, int width, int height) {
  cairo_surface_t *old = window.back;
  window.back = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (old) {
    // Keep what was drawn, so that the window does not flash until the core repaints.
    cairo_t *cr = cairo_create(window.back);
    cairo_set_source_surface(cr, old, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(old);
  }
  if (window.image) {
    window.image->data = nullptr;  // cairo owns the pixels
    XDestroyImage(window.image);
  }
  cairo_surface_flush(window.back);
  window.image = XCreateImage(display_, visual_, depth_, ZPixmap, 0,
                              reinterpret_cast<char *>(cairo_image_surface_get_data(window.back)),
                              width, height, 32, cairo_image_surface_get_stride(window.back));
  // The pixels are in this machine's byte order, 32 bits each; Xlib converts for the server.
  window.image->byte_order = (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) ? LSBFirst : MSBFirst;
  window.image->bits_per_pixel = 32;
  XInitImage(window.image);
}

void X11Backend::releaseBackBuffer(NativeWindow &window) {
  if (window.image) {
    window.image->data = nullptr;
    XDestroyImage(window.image);
    window.image = nullptr;
  }
  if (window.back) cairo_surface_destroy(window.back);
  window.back = nullptr;
}

void X11Backend::setSizeHints(const NativeWindow &window) {
  XSizeHints hints{};
  // StaticGravity: the position is that of the window itself, whatever frame a window
  // manager puts around it.
  hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
  hints.x = window.wanted.x;
  hints.y = window.wanted.y;
  hints.width = window.wanted.width;
  hints.height = window.wanted.height;
  hints.win_gravity = StaticGravity;
  XSetWMNormalHints(display_, window.xid, &hints);
}

void X11Backend::createWindow(const NativeWindowDesc &desc) {
  if (find(desc.hwnd)) destroyWindow(desc.hwnd);
  auto owned = std::make_unique<NativeWindow>();
  NativeWindow &window = *owned;
  window.hwnd = desc.hwnd;
  window.kind = desc.kind;
  window.parent = root_;
  window.wanted = toRoot(desc.rect);

  XSetWindowAttributes attributes{};
  unsigned long mask = CWColormap | CWBorderPixel | CWBackPixmap | CWBitGravity | CWEventMask;
  attributes.colormap = colormap_;
  attributes.background_pixmap = None;  // no clearing before Expose: the buffer repaints
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = ExposureMask | StructureNotifyMask | VisibilityChangeMask |
                          ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          EnterWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
  if (desc.kind == NativeKind::Popup) {
    attributes.override_redirect = True;
    attributes.save_under = True;
    mask |= CWOverrideRedirect | CWSaveUnder;
  }
  window.xid =
      XCreateWindow(display_, root_, window.wanted.x, window.wanted.y, window.wanted.width,
                    window.wanted.height, 0, depth_, InputOutput, visual_, mask, &attributes);
  allocateBackBuffer(window, window.wanted.width, window.wanted.height);

  if (im_) {
    window.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                          window.xid, XNFocusWindow, window.xid, nullptr);
    long filterMask = 0;
    if (window.ic && !XGetICValues(window.ic, XNFilterEvents, &filterMask, nullptr)) {
      XSelectInput(display_, window.xid, attributes.event_mask | filterMask);
    }
  }

  XClassHint classHint{const_cast<char *>("tamzel"), const_cast<char *>("Tamzel")};
  XSetClassHint(display_, window.xid, &classHint);
  if (window.managed()) {
    setSizeHints(window);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint | WindowGroupHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    wmHints.window_group = leader_;
    XSetWMHints(display_, window.xid, &wmHints);
    Atom protocols[] = {atoms_.WM_DELETE_WINDOW, atoms_._NET_WM_PING};
    XSetWMProtocols(display_, window.xid, protocols, 2);
    const long pid = getpid();
    XChangeProperty(display_, window.xid, atoms_._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    if (!desc.decorated) {
      const long motif[5] = {kMwmHintsDecorations, 0, 0, 0, 0};
      XChangeProperty(display_, window.xid, atoms_._MOTIF_WM_HINTS, atoms_._MOTIF_WM_HINTS, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char *>(motif), 5);
    }
    if (desc.kind == NativeKind::Dialog && desc.transientFor) {
      if (const NativeWindow *owner = find(desc.transientFor)) {
        XSetTransientForHint(display_, window.xid, owner->xid);
      }
    }
  }
  const Atom type = desc.kind == NativeKind::Frame    ? atoms_._NET_WM_WINDOW_TYPE_NORMAL
                    : desc.kind == NativeKind::Dialog ? atoms_._NET_WM_WINDOW_TYPE_DIALOG
                                                      : atoms_._NET_WM_WINDOW_TYPE_POPUP_MENU;
  XChangeProperty(display_, window.xid, atoms_._NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(&type), 1);

  byXid_[window.xid] = &window;
  windows_[desc.hwnd] = std::move(owned);
  setSkipTaskList(window, true);
  setTitle(desc.hwnd, desc.title.c_str());
  finishRequests();
}

void X11Backend::destroyWindow(HWND top) {
  NativeWindow *window = find(top);
  if (!window) return;
  if (grabbing_ == top) grabPointer(0, false);
  if (window->ic) XDestroyIC(window->ic);
  XDestroyWindow(display_, window->xid);
  releaseBackBuffer(*window);
  byXid_.erase(window->xid);
  windows_.erase(top);
  finishRequests();
}

void X11Backend::setWindowRect(HWND top, RECTL rect) {
  NativeWindow *window = find(top);
  if (!window) return;
  const PixelRect wanted = toRoot(rect);
  if (wanted.width != window->wanted.width || wanted.height != window->wanted.height) {
    allocateBackBuffer(*window, wanted.width, wanted.height);
  }
  window->wanted = wanted;
  if (window->managed()) {
    window->placementChecks = kPlacementRetries;
    if (!window->mapped) setSizeHints(*window);
  }
  window->moveSerial = NextRequest(display_);
  XMoveResizeWindow(display_, window->xid, wanted.x, wanted.y, wanted.width, wanted.height);
  finishRequests();
}

void X11Backend::showWindow(HWND top, bool show) {
  NativeWindow *window = find(top);
  if (!window) return;
  if (show) {
    if (window->managed()) {
      setSizeHints(*window);
      window->placementChecks = kPlacementRetries;
      XMapWindow(display_, window->xid);
    } else {
      XMapRaised(display_, window->xid);
    }
  } else if (window->managed()) {
    XWithdrawWindow(display_, window->xid, screen_);
  } else {
    XUnmapWindow(display_, window->xid);
  }
  finishRequests();
}

bool X11Backend::wmSupports(Atom hint) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char *data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display_, root_, atoms_._NET_SUPPORTED, 0, 4096, False, XA_ATOM, &type,
                         &format, &count, &remaining, &data) == Success &&
      data && format == 32) {
    const auto *atoms = reinterpret_cast<const Atom *>(data);
    found = std::find(atoms, atoms + count, hint) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

// The ancestor of xid that is a child of the root: the window itself or its manager's frame.
Window X11Backend::rootChildOf(Window xid) {
  Window current = xid;
  for (;;) {
    Window rootReturn = None, parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, current, &rootReturn, &parent, &children, &count)) return xid;
    if (children) XFree(children);
    if (parent == root_ || parent == None) return current;
    current = parent;
  }
}

void X11Backend::restackWindow(HWND top, HWND behind) {
  NativeWindow *window = find(top);
  if (!window) return;
  NativeWindow *sibling = behind ? find(behind) : nullptr;
  if (behind && !sibling) return;
  if (window->managed() && (!sibling || sibling->managed()) &&
      wmSupports(atoms_._NET_RESTACK_WINDOW)) {
    // Through the window manager, as a pager would ask (source 2), so that it obeys.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window->xid;
    event.xclient.message_type = atoms_._NET_RESTACK_WINDOW;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = sibling ? static_cast<long>(sibling->xid) : 0;
    event.xclient.data.l[2] = sibling ? Below : Above;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XWindowChanges changes{};
    unsigned int mask = CWStackMode;
    changes.stack_mode = sibling ? Below : Above;
    if (sibling) {
      changes.sibling = rootChildOf(sibling->xid);
      mask |= CWSibling;
    }
    XConfigureWindow(display_, window->managed() ? window->xid : rootChildOf(window->xid), mask,
                     &changes);
  }
  finishRequests();
}

void X11Backend::setTitle(HWND top, const char *title) {
  NativeWindow *window = find(top);
  if (!window) return;
  char *text = const_cast<char *>(title ? title : "");
  XChangeProperty(display_, window->xid, atoms_._NET_WM_NAME, atoms_.UTF8_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char *>(text),
                  static_cast<int>(std::strlen(text)));
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(display_, &text, 1, XStdICCTextStyle, &property) >= Success) {
    XSetWMName(display_, window->xid, &property);
    XSetWMIconName(display_, window->xid, &property);
    XFree(property.value);
  }
  finishRequests();
}

void X11Backend::setSkipTaskList(NativeWindow &window, bool skip) {
  if (!window.managed()) return;
  const Atom states[] = {atoms_._NET_WM_STATE_SKIP_TASKBAR, atoms_._NET_WM_STATE_SKIP_PAGER};
  if (!window.mapped || !windowManagerRunning()) {
    // Before mapping (or without a manager) the client owns the property; a window manager
    // reads it on map.
    if (skip) {
      XChangeProperty(display_, window.xid, atoms_._NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(states), 2);
    } else {
      XDeleteProperty(display_, window.xid, atoms_._NET_WM_STATE);
    }
    return;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.xid;
  event.xclient.message_type = atoms_._NET_WM_STATE;
  event.xclient.format = 32;
  event.xclient.data.l[0] = skip ? 1 : 0;  // add or remove
  event.xclient.data.l[1] = static_cast<long>(states[0]);
  event.xclient.data.l[2] = static_cast<long>(states[1]);
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void X11Backend::setTaskListEntry(HWND top, const char *title, cairo_surface_t *icon) {
  NativeWindow *window = find(top);
  if (!window) return;
  // Without a title the window leaves the task list (its entry was removed).
  window->inTaskList = title != nullptr;
  setSkipTaskList(*window, !window->inTaskList);
  if (!window->inTaskList) {
    XDeleteProperty(display_, window->xid, atoms_._NET_WM_ICON);
    finishRequests();
    return;
  }
  setTitle(top, title);
  if (!icon) {
    XDeleteProperty(display_, window->xid, atoms_._NET_WM_ICON);
    finishRequests();
    return;
  }
  // _NET_WM_ICON: width, height, then unpremultiplied ARGB pixels, one per long.
  cairo_surface_t *image = cairo_surface_map_to_image(icon, nullptr);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const cairo_format_t format = cairo_image_surface_get_format(image);
  const unsigned char *data = cairo_image_surface_get_data(image);
  if (data && (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
    std::vector<unsigned long> property;
    property.reserve(2 + static_cast<size_t>(width) * height);
    property.push_back(static_cast<unsigned long>(width));
    property.push_back(static_cast<unsigned long>(height));
    for (int y = 0; y < height; ++y) {
      const auto *row = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        const uint32_t pixel = format == CAIRO_FORMAT_RGB24 ? (row[x] | 0xff000000u) : row[x];
        const uint32_t alpha = pixel >> 24;
        const auto channel = [&](int shift) -> uint32_t {
          return alpha ? ((pixel >> shift) & 0xff) * 255 / alpha : 0;
        };
        property.push_back(alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0));
      }
    }
    XChangeProperty(display_, window->xid, atoms_._NET_WM_ICON, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(property.data()),
                    static_cast<int>(property.size()));
  }
  cairo_surface_unmap_image(icon, image);
  finishRequests();
}

cairo_surface_t *X11Backend::backBuffer(HWND top) {
  NativeWindow *window = find(top);
  return window ? window->back : nullptr;
}

void X11Backend::putImage(NativeWindow &window, int x, int y, int width, int height) {
  const PixelRect area =
      x11::intersect({x, y, width, height}, {0, 0, window.image->width, window.image->height});
  if (area.empty()) return;
  XPutImage(display_, window.xid, gc_, window.image, area.x, area.y, area.x, area.y, area.width,
            area.height);
}

void X11Backend::present(HWND top, int x, int y, int width, int height) {
  NativeWindow *window = find(top);
  if (!window) return;
  cairo_surface_flush(window->back);
  // An unmapped window shows its buffer when it is mapped, through Expose.
  if (window->mapped) putImage(*window, x, y, width, height);
  finishRequests();
}

PixelRect X11Backend::rootGeometry(Window xid) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, xid, &attributes)) return {};
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(display_, xid, root_, 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

bool X11Backend::selectionOwned(const char *prefix) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%d", prefix, screen_);
  return XGetSelectionOwner(display_, XInternAtom(display_, name, False)) != None;
}

bool X11Backend::isWindowShowing(HWND top) {
  NativeWindow *window = find(top);
  if (!window) return false;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window->xid, &attributes) ||
      attributes.map_state != IsViewable) {
    finishRequests();
    return false;
  }
  // Without a compositing manager the server's own report of an unobscured window is exact;
  // every other case is decided from the stacking order and the geometry.
  if (window->visibility == VisibilityUnobscured && !compositorRunning()) {
    finishRequests();
    return true;
  }
  const PixelRect own = rootGeometry(window->xid);
  const Window ownTop = rootChildOf(window->xid);
  Window rootReturn = None, parent = None;
  Window *children = nullptr;
  unsigned int count = 0;
  std::vector<PixelRect> above;
  if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count) && children) {
    // Children come bottom to top: everything after our own top-level is above it.
    const Window *begin = children;
    const Window *end = children + count;
    const Window *self = std::find(begin, end, ownTop);
    for (const Window *it = self == end ? end : self + 1; it != end; ++it) {
      XWindowAttributes other{};
      if (!XGetWindowAttributes(display_, *it, &other)) continue;
      if (other.map_state != IsViewable || other.c_class != InputOutput) continue;
      above.push_back({other.x, other.y, other.width + 2 * other.border_width,
                       other.height + 2 * other.border_width});
    }
  }
  if (children) XFree(children);
  finishRequests();
  return x11::isPartlyUncovered(
      own, {0, 0, static_cast<int>(screenWidth()), static_cast<int>(screenHeight())}, above);
}

POINTL X11Backend::pointerPosition() {
  Window rootReturn = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
  finishRequests();
  return pointToDesktop(rootX, rootY);
}

void X11Backend::setPointerPosition(POINTL desktop) {
  XWarpPointer(display_, None, root_, 0, 0, 0, 0, desktop.x, screenHeight() - 1 - desktop.y);
  finishRequests();
}

void X11Backend::grabPointer(HWND top, bool withKeyboard) {
  if (!top) {
    XUngrabPointer(display_, CurrentTime);
    XUngrabKeyboard(display_, CurrentTime);
    grabbing_ = 0;
    finishRequests();
    return;
  }
  NativeWindow *window = find(top);
  if (!window) return;
  // Another client (a window manager finishing its own click handling) may hold the pointer
  // for a moment; try a few times before giving up.
  constexpr unsigned int events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (XGrabPointer(display_, window->xid, True, events, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) == GrabSuccess) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A popup that captures the pointer is in menu mode: the keyboard belongs to it too, so
  // that Escape and the arrows reach the menu rather than the window under it.  Without owner
  // events, keys go to the popup even while the focus is still on another window of ours.
  if (withKeyboard || window->kind == NativeKind::Popup) {
    XGrabKeyboard(display_, window->xid, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  }
  grabbing_ = top;
  finishRequests();
}

void X11Backend::setFocus(HWND top) {
  // The window may be mapped without its MapNotify read yet; a focus change the server
  // refuses (BadMatch for a window not viewable) is one of the expected errors.
  NativeWindow *window = find(top);
  if (!window) return;
  XSetInputFocus(display_, window->xid, RevertToParent, CurrentTime);
  finishRequests();
}

void X11Backend::bell() {
  std::lock_guard lock(bellMutex_);
  if (!bellDisplay_) bellDisplay_ = XOpenDisplay(DisplayString(display_));
  if (!bellDisplay_) return;
  XBell(bellDisplay_, 0);
  XFlush(bellDisplay_);
}

void X11Backend::setClipboardText(const std::string &utf8) {
  clipboard_->setText(utf8, lastEventTime_);
  finishRequests();
}

std::string X11Backend::clipboardText() {
  std::string text = clipboard_->text();
  finishRequests();
  return text;
}

// ---- Events ----

void X11Backend::dispatchEvents(EventSink &sink) {
  sink_ = &sink;
  uint64_t wakeups = 0;
  [[maybe_unused]] const ssize_t got = read(wakeFd_, &wakeups, sizeof wakeups);
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (XFilterEvent(&event, None)) continue;
    switch (event.type) {
      case Expose:
        onExpose(event.xexpose);
        break;
      case ConfigureNotify:
        onConfigure(event.xconfigure, sink);
        break;
      case ReparentNotify:
        if (NativeWindow *window = findX(event.xreparent.window)) {
          window->parent = event.xreparent.parent;
        }
        break;
      case MapNotify:
        onMap(event.xmap, sink);
        break;
      case UnmapNotify:
        if (NativeWindow *window = findX(event.xunmap.window)) window->mapped = false;
        break;
      case VisibilityNotify:
        if (NativeWindow *window = findX(event.xvisibility.window)) {
          window->visibility = event.xvisibility.state;
        }
        break;
      case ButtonPress:
      case ButtonRelease:
        onButton(event.xbutton, sink);
        break;
      case MotionNotify:
        onMotion(event.xmotion, sink);
        break;
      case EnterNotify:
        onCrossing(event.xcrossing, sink);
        break;
      case KeyPress:
      case KeyRelease:
        onKey(event.xkey, sink);
        break;
      case FocusIn:
      case FocusOut:
        onFocus(event.xfocus, sink);
        break;
      case ClientMessage:
        onClientMessage(event.xclient, sink);
        break;
      case SelectionRequest:
        clipboard_->handleRequest(event.xselectionrequest);
        break;
      case SelectionClear:
        clipboard_->handleClear(event.xselectionclear);
        break;
      case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        break;
      default:
        break;
    }
  }
  XFlush(display_);
}

void X11Backend::onExpose(const XExposeEvent &event) {
  if (NativeWindow *window = findX(event.window)) {
    putImage(*window, event.x, event.y, event.width, event.height);
  }
}

void X11Backend::onMap(const XMapEvent &event, EventSink &sink) {
  NativeWindow *window = findX(event.window);
  if (!window) return;
  window->mapped = true;
  if (window->managed()) reconcilePosition(*window, rootGeometry(window->xid), sink);
}

void X11Backend::onConfigure(const XConfigureEvent &event, EventSink &sink) {
  NativeWindow *window = findX(event.window);
  if (!window) return;
  PixelRect now{event.x, event.y, event.width, event.height};
  // Events of a reparented window are relative to its frame, and the synthetic ones that
  // window managers send may describe a state already past: ask the server.
  if (window->parent != root_ || event.send_event) now = rootGeometry(window->xid);
  // An event from before our latest move describes a place already left; while a drag moves
  // the window many times it must not count as the manager's doing.
  const bool stale = event.serial < window->moveSerial;
  if (window->managed() && window->mapped && !stale) reconcilePosition(*window, now, sink);
}

// Window managers place and constrain windows by their own rules.  The program places its
// windows exactly, so a position that differs from the wanted one is undone a few times; one
// that persists (or that comes when nothing was asked) is the user's or the manager's move,
// and the core learns it.
void X11Backend::reconcilePosition(NativeWindow &window, const PixelRect &now, EventSink &sink) {
  const PixelRect &wanted = window.wanted;
  const bool asWanted = now.x == wanted.x && now.y == wanted.y && now.width == wanted.width &&
                        now.height == wanted.height;
  if (asWanted) {
    window.placementChecks = 0;
    return;
  }
  if (window.placementChecks > 0) {
    --window.placementChecks;
    window.moveSerial = NextRequest(display_);
    XMoveResizeWindow(display_, window.xid, wanted.x, wanted.y, wanted.width, wanted.height);
    return;
  }
  if (now.width != window.wanted.width || now.height != window.wanted.height) {
    allocateBackBuffer(window, now.width, now.height);
  }
  window.wanted = now;
  sink.configureEvent(window.hwnd, toDesktop(now));
}

void X11Backend::onButton(const XButtonEvent &event, EventSink &sink) {
  NativeWindow *window = findX(event.window);
  if (!window) return;
  lastEventTime_ = event.time;
  // The platform's button 2 is the right button; the middle button and the wheel are unused.
  const int button = event.button == Button1 ? 1 : event.button == Button3 ? 2 : 0;
  if (!button) return;
  const bool down = event.type == ButtonPress;
  const bool doubleClick =
      down && doubleClick_.press(event.window, button, event.x_root, event.y_root,
                                 static_cast<uint32_t>(event.time));
  sink.pointerEvent(window->hwnd, pointToDesktop(event.x_root, event.y_root), button, down,
                    doubleClick, x11::keyFlagsFromState(event.state),
                    static_cast<ULONG>(event.time));
}

void X11Backend::onMotion(XMotionEvent event, EventSink &sink) {
  // Only the latest of a run of motions over the same window matters.
  while (XEventsQueued(display_, QueuedAlready) > 0) {
    XEvent next;
    XPeekEvent(display_, &next);
    if (next.type != MotionNotify || next.xmotion.window != event.window) break;
    XNextEvent(display_, &next);
    event = next.xmotion;
  }
  NativeWindow *window = findX(event.window);
  if (!window) return;
  lastEventTime_ = event.time;
  sink.pointerEvent(window->hwnd, pointToDesktop(event.x_root, event.y_root), 0, false, false,
                    x11::keyFlagsFromState(event.state), static_cast<ULONG>(event.time));
}

void X11Backend::onCrossing(const XCrossingEvent &event, EventSink &sink) {
  // Entering a window is a move onto it; crossings caused by grabs are not.
  if (event.mode != NotifyNormal) return;
  NativeWindow *window = findX(event.window);
  if (!window) return;
  sink.pointerEvent(window->hwnd, pointToDesktop(event.x_root, event.y_root), 0, false, false,
                    x11::keyFlagsFromState(event.state), static_cast<ULONG>(event.time));
}

void X11Backend::onKey(XKeyEvent &event, EventSink &sink) {
  NativeWindow *window = findX(event.window);
  if (!window) return;
  lastEventTime_ = event.time;
  const HWND hwnd = window->hwnd;
  const ULONG time = static_cast<ULONG>(event.time);
  const unsigned int keycode = event.keycode & 0xff;
  const ULONG modifiers = x11::keyFlagsFromState(event.state);

  // A release repeats what its press reported, whatever modifiers went up in between.
  if (event.type == KeyRelease) {
    const PressedKey pressed = pressedKeys_[keycode];
    pressedKeys_[keycode] = {};
    if (!pressed.down) return;
    sink.keyEvent(
        hwnd, pressed.vk, pressed.ch,
        modifiers | KC_KEYUP | (pressed.vk ? KC_VIRTUALKEY : 0) | (pressed.ch ? KC_CHAR : 0), time);
    return;
  }

  KeySym keysym = NoSymbol;
  std::vector<ULONG> typed;  // the code points an input method composed
  if (window->ic) {
    Status status = 0;
    std::vector<char> text(64);
    int length = Xutf8LookupString(window->ic, &event, text.data(), static_cast<int>(text.size()),
                                   &keysym, &status);
    if (status == XBufferOverflow) {
      text.resize(static_cast<size_t>(length) + 1);
      length = Xutf8LookupString(window->ic, &event, text.data(), static_cast<int>(text.size()),
                                 &keysym, &status);
    }
    if (status == XLookupNone) return;
    if (status != XLookupChars && status != XLookupBoth) length = 0;
    if (status == XLookupChars) keysym = NoSymbol;
    for (int pos = 0; pos < length;) {
      const ULONG cp = x11::decodeUtf8(text.data(), length, &pos);
      if (cp >= 0x20 && cp != 0x7f) typed.push_back(cp);
    }
  } else {
    char latin1[32];
    XLookupString(&event, latin1, sizeof latin1, &keysym, nullptr);
  }

  const ULONG vk = x11::virtualKeyFromKeysym(keysym);
  // With Ctrl held the lookup gives a control character; the key's own character is wanted.
  const ULONG keyChar = x11::codePointFromKeysym(keysym);
  const ULONG ch = typed.empty() || ((modifiers & KC_CTRL) && keyChar) ? keyChar : typed.front();
  if (!vk && !ch) return;  // a key the layer has no name for

  PressedKey &pressed = pressedKeys_[keycode];
  const ULONG repeat = pressed.down ? KC_PREVDOWN : 0;
  pressed = {true, vk, ch};
  sink.keyEvent(hwnd, vk, ch, modifiers | repeat | (vk ? KC_VIRTUALKEY : 0) | (ch ? KC_CHAR : 0),
                time);
  for (size_t i = 1; i < typed.size(); ++i)
    sink.keyEvent(hwnd, 0, typed[i], modifiers | KC_CHAR, time);
}

void X11Backend::onFocus(const XFocusChangeEvent &event, EventSink &sink) {
  // Grabs move the focus only for their duration; the focus proper stays where it was.
  if (event.mode == NotifyGrab || event.mode == NotifyUngrab) return;
  if (event.detail == NotifyPointer || event.detail == NotifyInferior) return;
  NativeWindow *window = findX(event.window);
  if (!window) return;
  const bool gained = event.type == FocusIn;
  if (window->ic) gained ? XSetICFocus(window->ic) : XUnsetICFocus(window->ic);
  sink.focusEvent(window->hwnd, gained);
}

void X11Backend::onClientMessage(const XClientMessageEvent &event, EventSink &sink) {
  if (event.message_type != atoms_.WM_PROTOCOLS || event.format != 32) return;
  const auto protocol = static_cast<Atom>(event.data.l[0]);
  if (protocol == atoms_._NET_WM_PING) {
    XEvent reply{};
    reply.xclient = event;
    reply.xclient.window = root_;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
  } else if (protocol == atoms_.WM_DELETE_WINDOW) {
    if (NativeWindow *window = findX(event.window)) sink.closeRequest(window->hwnd);
  }
}

}  // namespace

std::unique_ptr<Backend> createX11Backend(std::string *why) { return X11Backend::open(why); }

}  // namespace pm
