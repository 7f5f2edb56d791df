#include "core/input.h"

#include <cstdlib>

#include "base/clock.h"
#include "base/utf8.h"
#include "core/errors.h"
#include "core/queue.h"
#include "core/session.h"
#include "core/window.h"
#include "pm/testing.h"

namespace pm {
namespace {

HWND g_focus = 0;
HWND g_active = 0;
HWND g_capture = 0;
POINTL g_pointer{0, 0};

struct LastPress {
  HWND hwnd = 0;
  int button = 0;
  ULONG time = 0;
  POINTL pos{0, 0};
  bool valid = false;
} g_lastPress;

constexpr ULONG kDoubleClickMs = 500;
constexpr LONG kDoubleClickDistance = 4;

bool contains(const Window &w, POINTL p) {
  return p.x >= w.x && p.x < w.x + w.cx && p.y >= w.y && p.y < w.y + w.cy;
}

// The top-level window under a desktop point, topmost first.
HWND topLevelAt(POINTL desk) {
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  for (HWND h : desktopWindow().children) {
    WindowPtr w = findWindow(h);
    if (w && (w->style & WS_VISIBLE) && contains(*w, desk)) return h;
  }
  return 0;
}

void setActive(HWND top) {
  if (top == g_active) return;
  HWND old = g_active;
  g_active = top;
  if (WindowPtr o = findWindow(old))
    callWindowProc(o, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMHWND(top));
  if (WindowPtr n = findWindow(top)) {
    callWindowProc(n, WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMHWND(old));
    backend().setFocus(top);
  }
}

class CoreSink : public EventSink {
 public:
  void pointerEvent(HWND top, POINTL desktop, int button, bool down, bool doubleClick,
                    ULONG keyFlags, ULONG timeMs) override {
    g_pointer = desktop;
    setMessageContext(desktop, timeMs);
    HWND target = 0;
    if (g_capture && findWindow(g_capture)) {
      target = g_capture;
    } else {
      if (!top || !findWindow(top)) top = topLevelAt(desktop);
      WindowPtr t = findWindow(top);
      if (!t) return;
      target = windowFromPoint(top, POINTL{desktop.x - t->x, desktop.y - t->y}, true, true);
      WindowPtr w = findWindow(target);
      if (!w || !isEnabledInTree(*w)) return;  // disabled, or the owner of a modal dialog
    }
    WindowPtr w = findWindow(target);
    if (!w) return;
    ULONG msg = WM_MOUSEMOVE;
    if (button == 1 || button == 2) {
      bool dbl = false;
      if (down) {
        dbl = doubleClick ||
              (g_lastPress.valid && g_lastPress.hwnd == target && g_lastPress.button == button &&
               timeMs - g_lastPress.time <= kDoubleClickMs &&
               std::labs(desktop.x - g_lastPress.pos.x) <= kDoubleClickDistance &&
               std::labs(desktop.y - g_lastPress.pos.y) <= kDoubleClickDistance);
        // A double click ends the pair: the next press starts a new one.
        g_lastPress = dbl ? LastPress{} : LastPress{target, button, timeMs, desktop, true};
        HWND wTop = topLevelOf(target);
        if (wTop && wTop != g_active) setActive(wTop);
      }
      if (button == 1)
        msg = down ? (dbl ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN) : WM_BUTTON1UP;
      else
        msg = down ? (dbl ? WM_BUTTON2DBLCLK : WM_BUTTON2DOWN) : WM_BUTTON2UP;
    }
    POINTL origin = originOnDesktop(*w);
    callWindowProc(w, msg, MPFROM2SHORT(desktop.x - origin.x, desktop.y - origin.y),
                   MPFROM2SHORT(0, keyFlags));
  }

  void keyEvent(HWND top, ULONG vk, ULONG ch, ULONG flags, ULONG timeMs) override {
    setMessageContext(g_pointer, timeMs);
    HWND target = g_focus;
    if (!target || !findWindow(target) || (top && !isDescendant(target, top)))
      target = top ? top : g_active;
    WindowPtr w = findWindow(target);
    if (!w || !isEnabledInTree(*w)) return;
    if (vk == VK_F1) {
      if (!(flags & KC_KEYUP))
        callWindowProc(w, WM_HELP, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
      return;
    }
    ULONG kc = flags;
    if (vk) kc |= KC_VIRTUALKEY;
    if (ch) kc |= KC_CHAR;
    callWindowProc(w, WM_CHAR, MPFROMSH2CH(kc, 1, 0), MPFROM2SHORT(ch, vk));
  }

  void focusEvent(HWND top, bool gained) override {
    if (gained && findWindow(top)) setActive(top);
  }

  void configureEvent(HWND top, RECTL rect) override {
    WindowPtr w = findWindow(top);
    if (!w) return;
    LONG oldCx = w->cx, oldCy = w->cy;
    w->x = rect.xLeft;
    w->y = rect.yBottom;
    w->cx = rect.xRight - rect.xLeft;
    w->cy = rect.yTop - rect.yBottom;
    if (oldCx != w->cx || oldCy != w->cy) {
      w->dirty = RECTL{0, 0, w->cx, w->cy};
      w->hasDirty = true;
      callWindowProc(w, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(w->cx, w->cy));
    }
  }

  void closeRequest(HWND top) override { WinPostMsg(top, WM_CLOSE, MPVOID, MPVOID); }

  void displayLost(const char *reason) override {
    std::fprintf(stderr, "tamzel: the display is gone (%s)\n", reason ? reason : "no reason");
    if (auto q = mainQueue()) postToQueue(*q, QMSG{0, WM_QUIT, MPVOID, MPVOID, 0, {0, 0}, 0});
  }
};

CoreSink &sink() {
  static auto *s = new CoreSink();
  return *s;
}

ULONG nowMs() { return static_cast<ULONG>(clockMonotonicMs()); }

}  // namespace

void dispatchBackendEvents() { backend().dispatchEvents(sink()); }

POINTL currentPointerPos() { return g_pointer; }

HWND windowFromPoint(HWND parent, POINTL pt, bool children, bool forInput) {
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  WindowPtr p = findWindow(parent);
  if (!p) return 0;
  for (HWND h : p->children) {
    WindowPtr c = findWindow(h);
    if (!c || !(c->style & WS_VISIBLE) || c->destroying || !contains(*c, pt)) continue;
    if (forInput && c->cls && c->cls->passesPointer && c->cls->passesPointer(*c)) continue;
    if (!children) return h;
    return windowFromPoint(h, POINTL{pt.x - c->x, pt.y - c->y}, true, forInput);
  }
  if (isRoot(parent) && !forInput) return parent;
  return isRoot(parent) ? 0 : parent;
}

void forgetWindowInput(HWND hwnd) {
  if (g_focus && isDescendant(g_focus, hwnd)) {
    HWND old = g_focus;
    g_focus = 0;
    if (WindowPtr o = findWindow(old)) callWindowProc(o, WM_SETFOCUS, MPVOID, MPFROMLONG(FALSE));
  }
  if (g_capture && isDescendant(g_capture, hwnd)) {
    g_capture = 0;
    backend().grabPointer(0, false);
  }
  if (g_active == hwnd) g_active = 0;
}

void topLevelShown(HWND top) {
  if (top == g_active) backend().setFocus(top);
}

}  // namespace pm

using namespace pm;

PMAPI BOOL WinSetFocus(HWND, HWND hwndSetFocus) {
  if (hwndSetFocus == HWND_DESKTOP || hwndSetFocus == 0) {
    HWND old = g_focus;
    g_focus = 0;
    if (WindowPtr o = findWindow(old)) callWindowProc(o, WM_SETFOCUS, MPVOID, MPFROMLONG(FALSE));
    return TRUE;
  }
  WindowPtr w = checkWindow(hwndSetFocus);
  if (!w || isRoot(hwndSetFocus)) return FALSE;
  if (g_focus == hwndSetFocus) return TRUE;
  HWND old = g_focus;
  g_focus = hwndSetFocus;
  if (WindowPtr o = findWindow(old))
    callWindowProc(o, WM_SETFOCUS, MPFROMHWND(hwndSetFocus), MPFROMLONG(FALSE));
  HWND top = topLevelOf(hwndSetFocus);
  if (WindowPtr t = findWindow(top)) t->focusChild = hwndSetFocus;
  if (top) setActive(top);
  if (g_focus == hwndSetFocus) callWindowProc(w, WM_SETFOCUS, MPFROMHWND(old), MPFROMLONG(TRUE));
  return TRUE;
}

PMAPI HWND WinQueryFocus(HWND) {
  if (g_focus && !findWindow(g_focus)) g_focus = 0;
  return g_focus;
}

PMAPI HWND WinQueryActiveWindow(HWND) {
  if (g_active && !findWindow(g_active)) g_active = 0;
  return g_active;
}

PMAPI BOOL WinSetActiveWindow(HWND, HWND hwnd) {
  HWND top = topLevelOf(hwnd);
  if (!top) {
    setInvalidWindowError(hwnd);
    return FALSE;
  }
  setActive(top);
  if (!g_focus || !isDescendant(g_focus, top)) {
    WindowPtr t = findWindow(top);
    HWND focus = (t && t->focusChild && isDescendant(t->focusChild, top)) ? t->focusChild : top;
    WinSetFocus(HWND_DESKTOP, focus);
  }
  return TRUE;
}

PMAPI BOOL WinSetCapture(HWND, HWND hwnd) {
  if (hwnd == 0 || hwnd == HWND_DESKTOP) {
    HWND old = g_capture;
    g_capture = 0;
    if (old) {
      backend().grabPointer(0, false);
      if (WindowPtr o = findWindow(old)) callWindowProc(o, WM_CAPTURECHANGED, MPVOID, MPVOID);
    }
    return TRUE;
  }
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  g_capture = hwnd;
  backend().grabPointer(topLevelOf(hwnd), false);
  return TRUE;
}

PMAPI HWND WinQueryCapture(HWND) {
  if (g_capture && !findWindow(g_capture)) g_capture = 0;
  return g_capture;
}

PMAPI BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
  if (!pptl) {
    setError(PMERR_INVALID_PARAMETER, "No point to fill");
    return FALSE;
  }
  startSession();
  *pptl = backend().pointerPosition();
  return TRUE;
}

PMAPI BOOL WinSetPointerPos(HWND, LONG x, LONG y) {
  startSession();
  g_pointer = POINTL{x, y};
  backend().setPointerPosition(g_pointer);
  return TRUE;
}

PMAPI void PmInjectMouse(LONG x, LONG y, ULONG button, ULONG action) {
  startSession();
  POINTL p{x, y};
  backend().setPointerPosition(p);
  HWND top = g_capture ? topLevelOf(g_capture) : 0;
  if (!top) top = topLevelAt(p);
  int b = (action == PM_MOUSE_MOVE) ? 0 : static_cast<int>(button);
  sink().pointerEvent(top, p, b, action == PM_MOUSE_DOWN, false, 0, nowMs());
}

PMAPI void PmInjectClick(LONG x, LONG y, ULONG button) {
  PmInjectMouse(x, y, button, PM_MOUSE_DOWN);
  PmInjectMouse(x, y, button, PM_MOUSE_UP);
}

PMAPI void PmInjectKey(ULONG vk, ULONG ch, ULONG fl) {
  startSession();
  HWND top = g_focus ? topLevelOf(g_focus) : g_active;
  sink().keyEvent(top, vk, ch, fl & ~KC_KEYUP, nowMs());
  top = g_focus ? topLevelOf(g_focus) : g_active;
  sink().keyEvent(top, vk, ch, fl | KC_KEYUP, nowMs());
}

PMAPI void PmInjectText(PCSZ utf8) {
  if (!utf8) return;
  const std::string_view text(utf8);
  for (size_t pos = 0; pos < text.size();) {
    const ULONG cp = decodeUtf8(text, pos);
    PmInjectKey(cp == ' ' ? VK_SPACE : 0, cp, 0);
  }
}
