// The X11 backend's event translation: every X event the connection delivers becomes what
// the core hears through its EventSink (pointer and keys in desktop terms, focus, the window
// manager's moves and close requests), or is answered here (Expose from the back buffer,
// pings, the clipboard's requests).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "backend/x11/x11backend.h"

namespace pm {
namespace x11 {
namespace {

bool isInput(int type) {
  switch (type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
      return true;
    default:
      return false;
  }
}

}  // namespace

void X11Backend::dispatchEvents(EventSink &sink) {
  sink_ = &sink;
  // With nothing in Xlib's queue and nothing to read, one look suffices: XPending would flush
  // and read the connection at every turn of the loop.
  epoll_event ready{};
  if (XQLength(display_) == 0 && epoll_wait(pollFd_, &ready, 1, 0) <= 0) return;
  uint64_t wakeups = 0;
  [[maybe_unused]] const ssize_t got = read(wakeFd_, &wakeups, sizeof wakeups);
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    // Input that another client sent (XSendEvent) is not what the user did, and a forged key
    // (keycode 0) would reach the input method's lookup: keys, buttons, motion and crossings
    // sent are dropped unseen.  The input method's own key events, which carry composed text
    // with keycode 0, are not sent; nor is input synthesised through XTEST.
    if (isInput(event.type) && event.xany.send_event) continue;
    if (XFilterEvent(&event, None)) continue;
    if (fixesEventBase_ >= 0 && event.type == fixesEventBase_ + XFixesSelectionNotify) {
      onSelectionOwner(event);
      continue;
    }
    switch (event.type) {
      case Expose:
        onExpose(event.xexpose);
        break;
      case ConfigureNotify:
        if (event.xconfigure.window == root_) {
          onRootConfigure(event.xconfigure, sink);
        } else {
          onConfigure(event.xconfigure, sink);
        }
        break;
      case PropertyNotify:
        onProperty(event.xproperty, sink);
        break;
      case ReparentNotify:
        if (NativeWindow *window = findX(event.xreparent.window)) {
          window->parent = event.xreparent.parent;
        }
        break;
      case MapNotify:
        onMap(event.xmap, sink);
        break;
      case DestroyNotify:
        onDestroy(event.xdestroywindow, sink);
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
  // A buffer made for a window just shown is answered once the core has drawn it (its first
  // present follows at once).
  NativeWindow *window = findX(event.window);
  if (window && window->painted) putImage(*window, event.x, event.y, event.width, event.height);
}

void X11Backend::onMap(const XMapEvent &event, EventSink &sink) {
  NativeWindow *window = findX(event.window);
  if (!window) return;
  window->mapped = true;
  if (window->managed() && window->statesAsked != window->statesAtMap) {
    // States asked for while the window was being mapped went into the property, which the
    // manager may have read before they did (the clock's window list entry): they are asked
    // for again, from what the property held at the map.
    window->statesAsked = window->statesAtMap;
    applyWindowState(*window);
  }
  if (window->hwnd == focusWanted_)
    XSetInputFocus(display_, window->xid, RevertToParent, CurrentTime);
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
  if (window.back && (now.width != window.wanted.width || now.height != window.wanted.height)) {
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
                    doubleClick, keyFlagsFromState(event.state), static_cast<ULONG>(event.time));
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
                    keyFlagsFromState(event.state), static_cast<ULONG>(event.time));
}

void X11Backend::onCrossing(const XCrossingEvent &event, EventSink &sink) {
  // Entering a window is a move onto it; crossings caused by grabs are not.
  if (event.mode != NotifyNormal) return;
  NativeWindow *window = findX(event.window);
  if (!window) return;
  sink.pointerEvent(window->hwnd, pointToDesktop(event.x_root, event.y_root), 0, false, false,
                    keyFlagsFromState(event.state), static_cast<ULONG>(event.time));
}

void X11Backend::onKey(XKeyEvent &event, EventSink &sink) {
  NativeWindow *window = findX(event.window);
  if (!window) return;
  lastEventTime_ = event.time;
  const HWND hwnd = window->hwnd;
  const ULONG time = static_cast<ULONG>(event.time);
  const unsigned int keycode = event.keycode & 0xff;
  const ULONG modifiers = keyFlagsFromState(event.state);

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
      const ULONG cp = decodeUtf8(text.data(), length, &pos);
      if (cp >= 0x20 && cp != 0x7f) typed.push_back(cp);
    }
  } else {
    char latin1[32];
    XLookupString(&event, latin1, sizeof latin1, &keysym, nullptr);
  }

  const ULONG vk = virtualKeyFromKeysym(keysym);
  // With Ctrl held the lookup gives a control character; the key's own character is wanted.
  const ULONG keyChar = codePointFromKeysym(keysym);
  const ULONG ch = typed.empty() || ((modifiers & KC_CTRL) && keyChar) ? keyChar : typed.front();
  if (!vk && !ch) return;  // a key the layer has no name for

  // Keycode 0 is the input method handing over composed text: no key of it is held, and no
  // release follows.
  ULONG repeat = 0;
  if (keycode != 0) {
    PressedKey &pressed = pressedKeys_[keycode];
    repeat = pressed.down ? KC_PREVDOWN : 0;
    pressed = {true, vk, ch};
  }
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
  if (gained && window->hwnd == focusWanted_) focusWanted_ = 0;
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

// The backend forgets a window before it destroys it itself, so a window still known here was
// destroyed by another client: its buffer and input context go, and the core hears of it.
void X11Backend::onDestroy(const XDestroyWindowEvent &event, EventSink &sink) {
  NativeWindow *window = findX(event.window);
  if (!window) return;
  const HWND hwnd = window->hwnd;
  if (grabbing_ == hwnd) grabPointer(0, false);
  if (window->ic) XDestroyIC(window->ic);
  releaseBackBuffer(*window);
  byXid_.erase(window->xid);
  windows_.erase(hwnd);
  sink.windowDestroyed(hwnd);
}

}  // namespace x11
}  // namespace pm
