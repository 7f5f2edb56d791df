// The X11 backend's native windows: creation and destruction, geometry and stacking, the back
// buffers and their presentation, whether a window shows, the pointer, grabs and focus.
#include "backend/x11/x11backend.h"

#include <X11/Xlib.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace pm {
namespace x11 {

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

void X11Backend::createWindow(const NativeWindowDesc &desc) {
  if (find(desc.hwnd)) destroyWindow(desc.hwnd);
  auto owned = std::make_unique<NativeWindow>();
  NativeWindow &window = *owned;
  window.hwnd = desc.hwnd;
  window.kind = desc.kind;
  window.decorated = desc.decorated;
  window.parent = root_;
  window.wanted = toRoot(desc.rect);

  XSetWindowAttributes attributes{};
  unsigned long mask = CWColormap | CWBorderPixel | CWBackPixmap | CWBitGravity | CWEventMask;
  attributes.colormap = colormap_;
  attributes.background_pixmap = None;  // no clearing before Expose: the buffer repaints
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = ExposureMask | StructureNotifyMask | VisibilityChangeMask |
                          ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          EnterWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask |
                          PropertyChangeMask;
  if (desc.kind == NativeKind::Popup) {
    attributes.override_redirect = True;
    attributes.save_under = True;
    mask |= CWOverrideRedirect | CWSaveUnder;
  }
  window.xid =
      XCreateWindow(display_, root_, window.wanted.x, window.wanted.y, window.wanted.width,
                    window.wanted.height, 0, depth_, InputOutput, visual_, mask, &attributes);

  if (im_) {
    window.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                          window.xid, XNFocusWindow, window.xid, nullptr);
    long filterMask = 0;
    if (window.ic && !XGetICValues(window.ic, XNFilterEvents, &filterMask, nullptr)) {
      XSelectInput(display_, window.xid, attributes.event_mask | filterMask);
    }
  }

  setWindowManagerHints(window, desc);

  byXid_[window.xid] = &window;
  windows_[desc.hwnd] = std::move(owned);
  applyWindowState(window);
  // The frame of the first decorated window is asked for at once, so that it is known when
  // the window is placed.
  if (window.decorated && !decoratedExtentsKnown_) requestFrameExtents(window);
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
  const bool resized =
      wanted.width != window->wanted.width || wanted.height != window->wanted.height;
  if (resized && window->back) allocateBackBuffer(*window, wanted.width, wanted.height);
  window->wanted = wanted;
  if (window->managed()) {
    window->placementChecks = kPlacementRetries;
    // A shown window's size hints follow its new size, which they would otherwise forbid.
    if (!window->mapped || resized) setSizeHints(*window);
  }
  window->moveSerial = NextRequest(display_);
  XMoveResizeWindow(display_, window->xid, wanted.x, wanted.y, wanted.width, wanted.height);
  finishRequests();
}

void X11Backend::showWindow(HWND top, bool show) {
  NativeWindow *window = find(top);
  if (!window) return;
  if (show) {
    // A shown window has a buffer, which the core paints before it is presented.
    if (!window->back) {
      allocateBackBuffer(*window, window->wanted.width, window->wanted.height);
      window->painted = false;
    }
    if (window->managed()) {
      setSizeHints(*window);
      // A manager forgets a withdrawn window's states and workspace: they are said anew.
      applyWindowState(*window);
      window->statesAtMap = window->statesAsked;
      writeDesktopProperty(*window);
      window->placementChecks = kPlacementRetries;
      XMapWindow(display_, window->xid);
    } else {
      XMapRaised(display_, window->xid);
    }
  } else {
    if (window->managed()) {
      XWithdrawWindow(display_, window->xid, screen_);
      window->mapped = false;
    } else {
      XUnmapWindow(display_, window->xid);
    }
    // A hidden window keeps no pixels: a helper window or a menu that waits to be shown again
    // would otherwise hold its buffer all the time.
    releaseBackBuffer(*window);
  }
  finishRequests();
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

cairo_surface_t *X11Backend::backBuffer(HWND top) {
  NativeWindow *window = find(top);
  return window ? window->back : nullptr;
}

void X11Backend::putImage(NativeWindow &window, int x, int y, int width, int height) {
  if (!window.image) return;
  const PixelRect area =
      intersect({x, y, width, height}, {0, 0, window.image->width, window.image->height});
  if (area.empty()) return;
  XPutImage(display_, window.xid, gc_, window.image, area.x, area.y, area.x, area.y, area.width,
            area.height);
}

void X11Backend::present(HWND top, int x, int y, int width, int height) {
  NativeWindow *window = find(top);
  if (!window || !window->back) return;
  window->painted = true;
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

bool X11Backend::isWindowShowing(HWND top) {
  NativeWindow *window = find(top);
  if (!window) return false;
  // A window that the events already show mapped and unobscured needs no question about its
  // state (a round trip, which the clock would otherwise pay every five seconds).
  const bool unobscured = window->visibility == VisibilityUnobscured;
  if (!window->mapped || !unobscured) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window->xid, &attributes) ||
        attributes.map_state != IsViewable) {
      finishRequests();
      return false;
    }
  }
  // Without a compositing manager the server's own report of an unobscured window is exact;
  // every other case is decided from the stacking order and the geometry.
  if (unobscured && !compositorRunning()) {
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
  return isPartlyUncovered(
      own, {0, 0, static_cast<int>(screenWidth()), static_cast<int>(screenHeight())}, above);
}

// As isWindowShowing for each window, with one look at the stacking order for all of them:
// the windows that the server's reports do not decide are answered in one walk down the root's
// children, each before it joins the area covered for the windows below it.
std::vector<bool> X11Backend::windowsShowing(const std::vector<HWND> &tops) {
  std::vector<bool> answers(tops.size(), false);
  const bool compositor = compositorRunning();
  // The windows to decide by geometry: their place among the root's children, their rectangle.
  struct Undecided {
    size_t answer;
    Window top;
    PixelRect own;
  };
  std::vector<Undecided> undecided;
  for (size_t i = 0; i < tops.size(); ++i) {
    NativeWindow *window = find(tops[i]);
    if (!window) continue;
    const bool unobscured = window->visibility == VisibilityUnobscured;
    if (!window->mapped || !unobscured) {
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display_, window->xid, &attributes) ||
          attributes.map_state != IsViewable) {
        continue;
      }
    }
    if (unobscured && !compositor) {
      answers[i] = true;
      continue;
    }
    undecided.push_back({i, rootChildOf(window->xid), rootGeometry(window->xid)});
  }
  if (!undecided.empty()) {
    Window rootReturn = None, parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    // A window whose top is none of the root's children has nothing above it.
    CoveredArea covered(0, 0, static_cast<int>(screenWidth()), static_cast<int>(screenHeight()));
    std::map<Window, std::vector<const Undecided *>> byTop;
    for (const Undecided &u : undecided) {
      byTop[u.top].push_back(&u);
      answers[u.answer] = covered.uncovers(u.own.x, u.own.y, u.own.width, u.own.height);
    }
    if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count) && children) {
      // Children come bottom to top.
      for (unsigned int k = count; k-- > 0;) {
        if (auto asked = byTop.find(children[k]); asked != byTop.end()) {
          for (const Undecided *u : asked->second) {
            answers[u->answer] = covered.uncovers(u->own.x, u->own.y, u->own.width, u->own.height);
          }
        }
        XWindowAttributes other{};
        if (!XGetWindowAttributes(display_, children[k], &other)) continue;
        if (other.map_state != IsViewable || other.c_class != InputOutput) continue;
        covered.add(other.x, other.y, other.width + 2 * other.border_width,
                    other.height + 2 * other.border_width);
      }
    }
    if (children) XFree(children);
  }
  finishRequests();
  return answers;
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
  // Asked again when the window is mapped, until the server reports the focus there: a window
  // just shown is not viewable until its window manager maps it.
  focusWanted_ = top;
  XSetInputFocus(display_, window->xid, RevertToParent, CurrentTime);
  // The window manager is asked too: it handles requests and the windows that go in the order
  // they reach it, so that its own choice of a window to focus after one was unmapped (which
  // may be none) does not undo this request, made before it heard of the unmapping.
  if (window->managed() && window->mapped && wmSupports(atoms_._NET_ACTIVE_WINDOW)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window->xid;
    event.xclient.message_type = atoms_._NET_ACTIVE_WINDOW;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;  // from an application
    event.xclient.data.l[1] = static_cast<long>(lastEventTime_);
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  }
  finishRequests();
}

}  // namespace x11
}  // namespace pm
