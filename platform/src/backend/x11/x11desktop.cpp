// The desktop around the X11 backend's windows: the screen's size (RandR may change it while
// the program runs), the work area that the window manager leaves between the desktop's
// panels, the workspace in front, the states a window asks its manager for (_NET_WM_STATE and
// _NET_WM_DESKTOP) and the frames the manager puts around windows (_NET_FRAME_EXTENTS).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "backend/x11/x11backend.h"

namespace pm {
namespace x11 {
namespace {

constexpr long kAllDesktops = 0xFFFFFFFFl;
// The first decorated window waits this long at most for its manager to say what frame it
// will get (later ones take the same frame at once).
constexpr auto kFrameExtentsWait = std::chrono::milliseconds(200);

// The 32-bit items of a CARDINAL property (longs, as Xlib hands them out), or none.
std::vector<long> cardinals(Display *display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char *data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, XA_CARDINAL, &type, &format,
                         &count, &remaining, &data) == Success &&
      data && format == 32) {
    const auto *items = reinterpret_cast<const long *>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

bool operator!=(const FrameExtents &a, const FrameExtents &b) {
  return a.left != b.left || a.right != b.right || a.top != b.top || a.bottom != b.bottom;
}

bool operator!=(const PixelRect &a, const PixelRect &b) {
  return a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height;
}

}  // namespace

void X11Backend::followDesktop() {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, root_, &attributes);
  rootWidth_ = attributes.width;
  rootHeight_ = attributes.height;
  // Listen first, then read: a change in between arrives as an event.
  XSelectInput(display_, root_, StructureNotifyMask | PropertyChangeMask);
  readCurrentDesktop();
  readWorkArea();
}

void X11Backend::readCurrentDesktop() {
  const std::vector<long> desktop = cardinals(display_, root_, atoms_._NET_CURRENT_DESKTOP);
  currentDesktop_ = desktop.empty() ? -1 : desktop.front();
}

void X11Backend::readWorkArea() {
  // Four items (x, y, width, height) per workspace; the one in front counts.
  const std::vector<long> areas = cardinals(display_, root_, atoms_._NET_WORKAREA);
  const size_t at = currentDesktop_ >= 0 ? static_cast<size_t>(currentDesktop_) * 4 : 0;
  if (areas.size() < at + 4) {
    workArea_ = areas.size() >= 4
                    ? PixelRect{static_cast<int>(areas[0]), static_cast<int>(areas[1]),
                                static_cast<int>(areas[2]), static_cast<int>(areas[3])}
                    : PixelRect{};
    return;
  }
  workArea_ = {static_cast<int>(areas[at]), static_cast<int>(areas[at + 1]),
               static_cast<int>(areas[at + 2]), static_cast<int>(areas[at + 3])};
}

RECTL X11Backend::workArea() {
  const PixelRect screen{0, 0, static_cast<int>(screenWidth()), static_cast<int>(screenHeight())};
  const PixelRect area = workArea_.empty() ? screen : intersect(workArea_, screen);
  return toDesktop(area.empty() ? screen : area);
}

FrameExtents X11Backend::frameExtents(HWND top) {
  NativeWindow *window = find(top);
  if (!window || !window->managed() || !windowManagerRunning()) return {};
  if (window->extentsKnown) return window->extents;
  if (!window->decorated) return {};
  if (window->extentsRequested && !decoratedExtentsKnown_) {
    // The manager answers the request sent when the window was made; a placement before the
    // answer would put the title bar off the screen.  It is waited for once.
    window->extentsRequested = false;
    const auto deadline = std::chrono::steady_clock::now() + kFrameExtentsWait;
    while (!readFrameExtents(*window) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    finishRequests();
    if (window->extentsKnown) return window->extents;
  }
  return decoratedExtents_;
}

void X11Backend::requestFrameExtents(NativeWindow &window) {
  if (!window.managed() || !windowManagerRunning() ||
      !wmSupports(atoms_._NET_REQUEST_FRAME_EXTENTS))
    return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.xid;
  event.xclient.message_type = atoms_._NET_REQUEST_FRAME_EXTENTS;
  event.xclient.format = 32;
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  window.extentsRequested = true;
}

bool X11Backend::readFrameExtents(NativeWindow &window) {
  const std::vector<long> sides = cardinals(display_, window.xid, atoms_._NET_FRAME_EXTENTS);
  if (sides.size() < 4) return false;
  const auto side = [&](size_t i) {
    return static_cast<LONG>(std::clamp<long>(sides[i], 0, 1024));
  };
  window.extents = FrameExtents{side(0), side(1), side(2), side(3)};
  window.extentsKnown = true;
  if (window.decorated) {
    decoratedExtents_ = window.extents;
    decoratedExtentsKnown_ = true;
  }
  return true;
}

std::vector<Atom> X11Backend::statesFor(const NativeWindow &window) const {
  std::vector<Atom> states;
  const bool everywhere = (window.hints & PMWH_ALLWORKSPACES) != 0;
  if (!window.inTaskList) states.push_back(atoms_._NET_WM_STATE_SKIP_TASKBAR);
  // A window on every workspace is no workspace's: the pager leaves it out.
  if (!window.inTaskList || everywhere) states.push_back(atoms_._NET_WM_STATE_SKIP_PAGER);
  if (everywhere) states.push_back(atoms_._NET_WM_STATE_STICKY);
  if (window.hints & PMWH_ABOVE) states.push_back(atoms_._NET_WM_STATE_ABOVE);
  if (window.hints & PMWH_ATTENTION) states.push_back(atoms_._NET_WM_STATE_DEMANDS_ATTENTION);
  return states;
}

void X11Backend::applyWindowState(NativeWindow &window) {
  if (!window.managed()) return;
  const std::vector<Atom> wanted = statesFor(window);
  if (!window.mapped || !windowManagerRunning()) {
    // Before mapping (or without a manager) the client owns the property; a manager reads it
    // when the window is mapped.
    if (wanted.empty()) {
      XDeleteProperty(display_, window.xid, atoms_._NET_WM_STATE);
    } else {
      XChangeProperty(display_, window.xid, atoms_._NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(wanted.data()),
                      static_cast<int>(wanted.size()));
    }
    window.statesAsked = wanted;
    return;
  }
  const auto ask = [&](Atom state, bool add) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.xid;
    event.xclient.message_type = atoms_._NET_WM_STATE;
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(state);
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  };
  const auto has = [](const std::vector<Atom> &set, Atom a) {
    return std::find(set.begin(), set.end(), a) != set.end();
  };
  for (Atom state : window.statesAsked)
    if (!has(wanted, state)) ask(state, false);
  for (Atom state : wanted)
    if (!has(window.statesAsked, state)) ask(state, true);
  window.statesAsked = wanted;
}

// A window on every workspace, or on the one in front when it opens.
void X11Backend::writeDesktopProperty(NativeWindow &window) {
  if (!window.managed()) return;
  if (!(window.hints & PMWH_ALLWORKSPACES)) readCurrentDesktop();
  const long desktop = (window.hints & PMWH_ALLWORKSPACES) ? kAllDesktops : currentDesktop_;
  if (window.mapped && windowManagerRunning()) {
    if (desktop < 0) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.xid;
    event.xclient.message_type = atoms_._NET_WM_DESKTOP;
    event.xclient.format = 32;
    event.xclient.data.l[0] = desktop;
    event.xclient.data.l[1] = 1;  // from an application
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    return;
  }
  if (desktop < 0) {
    XDeleteProperty(display_, window.xid, atoms_._NET_WM_DESKTOP);
    return;
  }
  XChangeProperty(display_, window.xid, atoms_._NET_WM_DESKTOP, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(&desktop), 1);
}

void X11Backend::setWindowHints(HWND top, ULONG hints) {
  NativeWindow *window = find(top);
  if (!window) return;
  const ULONG before = window->hints;
  window->hints = hints;
  applyWindowState(*window);
  if ((before ^ hints) & PMWH_ALLWORKSPACES) writeDesktopProperty(*window);
  if ((before ^ hints) & PMWH_ATTENTION) setWmHints(*window);
  finishRequests();
}

// A new screen size moves every window's desktop rectangle (its origin is at the bottom)
// while the windows stay where they are on the root: the core hears of each, then of the
// change, and places its windows again.
void X11Backend::onRootConfigure(const XConfigureEvent &event, EventSink &sink) {
  if (event.width == screenWidth() && event.height == screenHeight()) return;
  rootWidth_ = event.width;
  rootHeight_ = event.height;
  readWorkArea();
  for (auto &[hwnd, window] : windows_) sink.configureEvent(hwnd, toDesktop(window->wanted));
  sink.screenChanged();
}

void X11Backend::onProperty(const XPropertyEvent &event, EventSink &sink) {
  if (event.window == root_) {
    if (event.atom != atoms_._NET_WORKAREA && event.atom != atoms_._NET_CURRENT_DESKTOP) return;
    const PixelRect before = workArea_;
    readCurrentDesktop();
    readWorkArea();
    if (workArea_ != before) sink.screenChanged();
    return;
  }
  if (event.atom != atoms_._NET_FRAME_EXTENTS) return;
  NativeWindow *window = findX(event.window);
  if (!window) return;
  // What placements took the frame to be until now.
  const FrameExtents before = window->extentsKnown                          ? window->extents
                              : window->decorated && decoratedExtentsKnown_ ? decoratedExtents_
                                                                            : FrameExtents{};
  if (readFrameExtents(*window) && window->extents != before) sink.screenChanged();
}

}  // namespace x11
}  // namespace pm
