// The X11 backend's connection: opening the display and choosing its visual, the error
// handlers, the display scale, the pending requests, the bell and the clipboard.
#include <X11/XKBlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "backend/x11/x11backend.h"

namespace pm {
namespace x11 {
namespace {

// Xlib reads the keyboard map, and opens the locale's character set for it, at the first key
// it looks up.  Read at the start they lie among the connection's other data; read at the
// first key of a dialog, some 35 kB of small blocks landed all over the heap that the dialog
// had grown, and kept its pages after it had closed.
void readKeyboardMapNow(Display *display) {
  XKeyEvent key{};
  key.type = KeyPress;
  key.display = display;
  key.keycode = XKeysymToKeycode(display, XK_Escape);
  char text[8];
  KeySym keysym = NoSymbol;
  XLookupString(&key, text, sizeof text, &keysym, nullptr);
}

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

[[noreturn]] int onXIOError(Display *) {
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

}  // namespace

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
  followDesktop();

  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.event_mask = PropertyChangeMask;
  leader_ = XCreateWindow(display_, root_, -1, -1, 1, 1, 0, depth_, InputOutput, visual_,
                          CWColormap | CWEventMask | CWBorderPixel, &attributes);
  followManagerSelections();
  clipboard_ = std::make_unique<Clipboard>(display_, leader_, atoms_);
  gc_ = XCreateGC(display_, leader_, 0, nullptr);

  // Key releases of held keys arrive only when the key goes up, so that a repeat is a press
  // of a key already down.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display_, True, &detectable);
  if (XSupportsLocale()) XSetLocaleModifiers("");
  readKeyboardMapNow(display_);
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

void X11Backend::bell() {
  XBell(display_, 0);
  finishRequests();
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

}  // namespace x11

std::unique_ptr<Backend> createX11Backend(std::string *why) { return x11::X11Backend::open(why); }

}  // namespace pm
