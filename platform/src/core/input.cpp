#include "core/input.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/utf8.h"
#include "core/errors.h"
#include "core/paint.h"
#include "core/placement.h"
#include "core/queue.h"
#include "core/session.h"
#include "core/window.h"
#include "pm/testing.h"

namespace pm {
namespace {

// The input state belongs to the display thread, which alone writes it; other threads read it.
std::atomic<HWND> g_focus{0};
std::atomic<HWND> g_active{0};
std::atomic<HWND> g_capture{0};
// The pointer's desktop position at the latest event, both halves in one word so that any
// thread (a post stamps its message with it) reads a position that was.
std::atomic<uint64_t> g_pointer{0};

void storePointer(POINTL p) {
  g_pointer.store(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 |
                  static_cast<uint32_t>(p.y));
}

POINTL loadPointer() {
  const uint64_t v = g_pointer.load();
  return POINTL{static_cast<int32_t>(v >> 32), static_cast<int32_t>(v & 0xFFFFFFFFu)};
}

// Display thread only.
struct LastPress {
  HWND hwnd = 0;
  int button = 0;
  ULONG time = 0;
  POINTL pos{0, 0};
  bool valid = false;
} g_lastPress;

constexpr ULONG kDoubleClickMs = 500;
constexpr LONG kDoubleClickDistance = 4;
// Input waiting for a loop that does not run (a program busy for a long time) stops growing
// here; later events are dropped, as a display server drops what its client does not read.
constexpr size_t kMaxWaitingInput = 4096;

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

// Makes top the active window.  The backend gives it the keyboard unless the backend itself
// reported that it has it: answering a focus report with a focus request would start a
// ping-pong with the reports of requests still on their way (three windows opened together
// kept the X server busy for ever).
void setActive(HWND top, bool tellBackend = true) {
  HWND old = g_active.load();
  if (top == old) return;
  g_active = top;
  if (WindowPtr o = findWindow(old))
    callWindowProc(o, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMHWND(top));
  if (WindowPtr n = findWindow(top)) {
    callWindowProc(n, WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMHWND(old));
    if (tellBackend) backend().setFocus(top);
  }
}

// The focus of an active top-level window: where it was when the window was last active.
void restoreFocus(HWND top) {
  WindowPtr t = findWindow(top);
  HWND focus = g_focus.load();
  if (!t || (focus && isDescendant(focus, top))) return;
  HWND next = (t->focusChild && isDescendant(t->focusChild, top)) ? t->focusChild : top;
  WinSetFocus(HWND_DESKTOP, next);
}

// True when top is owned by owner, directly or through windows it owns.
bool ownedBy(HWND top, HWND owner) {
  int depth = 0;
  for (WindowPtr w = findWindow(top); w && depth < 64; ++depth) {
    const HWND next = topLevelOf(w->owner);
    if (!next) return false;
    if (next == owner) return true;
    w = findWindow(next);
  }
  return false;
}

// The window that takes the activation meant for top: top itself unless it is disabled, else
// the topmost visible, enabled window it owns (the modal dialog running on it), when there is
// one.
HWND enabledWindowFor(HWND top) {
  WindowPtr t = findWindow(top);
  if (!t || isEnabledInTree(*t)) return top;
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  for (HWND h : desktopWindow().children) {
    WindowPtr w = findWindow(h);
    if (w && (w->style & WS_VISIBLE) && !w->destroying && isEnabledInTree(*w) && ownedBy(h, top))
      return h;
  }
  return top;
}

// A window that the input state may name: one of the display thread's.  Records the error.
bool belongsToDisplayThread(const Window &w) {
  if (w.queue && w.queue == mainQueue()) return true;
  setError(PMERR_WRONG_THREAD, "Focus and capture go to windows of the display thread only");
  return false;
}

// Appends an event of the display to the display thread's input.  A move after a move over the
// same window replaces it: only the latest position of a run matters.
void queueInput(const InputEvent &e) {
  std::shared_ptr<Queue> q = mainQueue();
  if (!q) return;
  std::deque<InputEvent> &input = q->input;
  if (!e.key && e.button == 0 && !input.empty()) {
    InputEvent &last = input.back();
    if (!last.key && last.button == 0 && last.target == e.target) {
      last = e;
      return;
    }
  }
  if (input.size() < kMaxWaitingInput) input.push_back(e);
}

// The message an input event becomes now; false when no window takes it any more.
bool translateInput(const InputEvent &e, QMSG *out) {
  if (e.key) {
    HWND target = g_focus.load();
    if (!target || !findWindow(target) || (e.top && !isDescendant(target, e.top)))
      target = e.top ? e.top : g_active.load();
    WindowPtr w = findWindow(target);
    if (!w || isRoot(target) || w->destroying || !isEnabledInTree(*w)) return false;
    if (e.vk == VK_F1) {
      if (e.flags & KC_KEYUP) return false;
      *out = QMSG{
          target,    WM_HELP, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE), e.time,
          e.desktop, 0};
      return true;
    }
    ULONG kc = e.flags;
    if (e.vk) kc |= KC_VIRTUALKEY;
    if (e.ch) kc |= KC_CHAR;
    *out = QMSG{target,    WM_CHAR, MPFROMSH2CH(kc, 1, 0), MPFROM2SHORT(e.ch, e.vk), e.time,
                e.desktop, 0};
    return true;
  }
  HWND target = g_capture.load();
  WindowPtr w = findWindow(target);
  if (!target || !w || w->destroying) {
    // No capture: the window the event arrived for, while it can still take input.
    target = e.target;
    w = findWindow(target);
    if (!w || isRoot(target) || w->destroying || !isShowingInTree(*w) || !isEnabledInTree(*w))
      return false;
  }
  ULONG msg = WM_MOUSEMOVE;
  if (e.button == 1)
    msg = e.down ? (e.doubleClick ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN) : WM_BUTTON1UP;
  else if (e.button == 2)
    msg = e.down ? (e.doubleClick ? WM_BUTTON2DBLCLK : WM_BUTTON2DOWN) : WM_BUTTON2UP;
  POINTL origin = originOnDesktop(*w);
  *out = QMSG{target,
              msg,
              MPFROM2SHORT(e.desktop.x - origin.x, e.desktop.y - origin.y),
              MPFROM2SHORT(0, e.flags),
              e.time,
              e.desktop,
              0};
  return true;
}

class CoreSink : public EventSink {
 public:
  void pointerEvent(HWND top, POINTL desktop, int button, bool down, bool doubleClick,
                    ULONG keyFlags, ULONG timeMs) override {
    storePointer(desktop);
    HWND target = g_capture.load();
    if (!target || !findWindow(target)) {
      if (!top || !findWindow(top)) top = topLevelAt(desktop);
      WindowPtr t = findWindow(top);
      if (!t) return;
      target = windowFromPoint(top, POINTL{desktop.x - t->x, desktop.y - t->y}, true, true);
      if (!findWindow(target)) return;
    }
    InputEvent e;
    e.top = top;
    e.target = target;
    e.desktop = desktop;
    e.button = (button == 1 || button == 2) ? button : 0;
    e.down = e.button && down;
    e.flags = keyFlags;
    e.time = timeMs;
    if (e.down) {
      e.doubleClick =
          doubleClick ||
          (g_lastPress.valid && g_lastPress.hwnd == target && g_lastPress.button == button &&
           timeMs - g_lastPress.time <= kDoubleClickMs &&
           std::labs(desktop.x - g_lastPress.pos.x) <= kDoubleClickDistance &&
           std::labs(desktop.y - g_lastPress.pos.y) <= kDoubleClickDistance);
      // A double click ends the pair: the next press starts a new one.
      g_lastPress = e.doubleClick ? LastPress{} : LastPress{target, button, timeMs, desktop, true};
    }
    queueInput(e);
  }

  void keyEvent(HWND top, ULONG vk, ULONG ch, ULONG flags, ULONG timeMs) override {
    InputEvent e;
    e.key = true;
    e.top = top;
    e.desktop = loadPointer();
    e.vk = vk;
    e.ch = ch;
    e.flags = flags;
    e.time = timeMs;
    queueInput(e);
  }

  // The window manager gave a window the keyboard (a click on it, or its choice after a window
  // went).  A window that a modal dialog disabled passes it on to that dialog; the window that
  // takes it gets its focus back where it was.
  void focusEvent(HWND top, bool gained) override {
    if (!gained || !findWindow(top)) return;
    const HWND dialog = enabledWindowFor(top);
    if (dialog != top) {
      // Asked of the backend even when the dialog is active already: the server's focus is
      // elsewhere now.
      if (g_active.load() == dialog)
        backend().setFocus(dialog);
      else
        WinSetActiveWindow(HWND_DESKTOP, dialog);
      return;
    }
    setActive(top, false);
    restoreFocus(top);
  }

  // The window manager's or the user's place stands: the placement rule applies to the
  // program's own placements and to changes of the screen.
  void configureEvent(HWND top, RECTL rect) override {
    WindowPtr w = findWindow(top);
    if (!w) return;
    LONG oldCx = w->cx, oldCy = w->cy;
    const bool resized = oldCx != rect.xRight - rect.xLeft || oldCy != rect.yTop - rect.yBottom;
    if (resized) unscrollContents(*w);
    w->x = rect.xLeft;
    w->y = rect.yBottom;
    w->cx = rect.xRight - rect.xLeft;
    w->cy = rect.yTop - rect.yBottom;
    if (resized) {
      invalidateWindowArea(*w);
      callWindowProc(w, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(w->cx, w->cy));
      if (findWindow(top)) fitContents(w);
    }
  }

  // Windows that would lie off a smaller screen (or out of its work area) come back onto it,
  // and windows cut by a small one get the size they asked for again when it grows.
  void screenChanged() override {
    const SIZEL screen = backend().screenSize();
    {
      std::lock_guard<std::recursive_mutex> lock(treeLock());
      desktopWindow().cx = screen.cx;
      desktopWindow().cy = screen.cy;
    }
    placeAllAgain();
  }

  void closeRequest(HWND top) override { WinPostMsg(top, WM_CLOSE, MPVOID, MPVOID); }

  // The window goes as if the program destroyed it, once the backend's events are read.
  void windowDestroyed(HWND top) override { lostWindows.push_back(top); }

  std::vector<HWND> lostWindows;  // display thread only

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

// A pointer event from a test, as the display would report it (display thread).
void queuePointer(POINTL p, ULONG button, ULONG action) {
  backend().setPointerPosition(p);
  HWND capture = g_capture.load();
  HWND top = capture ? topLevelOf(capture) : 0;
  if (!top) top = topLevelAt(p);
  int b = (action == PM_MOUSE_MOVE) ? 0 : static_cast<int>(button);
  sink().pointerEvent(top, p, b, action == PM_MOUSE_DOWN, false, 0, nowMs());
}

// A key from a test: its press and its release, for the focus window.
void queueKey(ULONG vk, ULONG ch, ULONG fl) {
  sink().keyEvent(0, vk, ch, fl & ~KC_KEYUP, nowMs());
  sink().keyEvent(0, vk, ch, fl | KC_KEYUP, nowMs());
}

// Injected input is delivered before the injection returns, with whatever else is due, as a
// loop would deliver it; on another thread the display thread's own loop does that.
void deliverInjected() {
  if (onDisplayThread()) processPending();
}

}  // namespace

void dispatchBackendEvents() {
  backend().dispatchEvents(sink());
  // A top-level window that another client destroyed is destroyed here as the program would
  // (WM_DESTROY to it and its children, positions stored, timers gone).  A loop that waits for
  // it, a dialog's, gets a turn to see that it is gone.
  for (HWND top : std::exchange(sink().lostWindows, {})) {
    if (!WinIsWindow(0, top)) continue;
    WinDestroyWindow(top);
    if (auto q = mainQueue()) postToQueue(*q, QMSG{0, WM_NULL, MPVOID, MPVOID, 0, {0, 0}, 0});
  }
}

bool takeInput(Queue &q, QMSG *out, HWND filter, ULONG first, ULONG last, bool remove) {
  for (auto it = q.input.begin(); it != q.input.end();) {
    QMSG m;
    if (!translateInput(*it, &m)) {
      it = q.input.erase(it);
      continue;
    }
    if (!messageMatches(m, filter, first, last)) {
      ++it;
      continue;
    }
    const bool press = !it->key && it->down;
    if (remove) q.input.erase(it);
    *out = m;
    if (remove && press) {
      HWND top = topLevelOf(m.hwnd);
      if (top && top != g_active.load()) setActive(top);
    }
    return true;
  }
  return false;
}

POINTL currentPointerPos() { return loadPointer(); }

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
  // Only windows of the display thread ever hold the focus, the capture or the activation.
  if (!onDisplayThread()) return;
  HWND focus = g_focus.load();
  if (focus && isDescendant(focus, hwnd)) {
    g_focus = 0;
    if (WindowPtr o = findWindow(focus)) callWindowProc(o, WM_SETFOCUS, MPVOID, MPFROMLONG(FALSE));
  }
  HWND capture = g_capture.load();
  if (capture && isDescendant(capture, hwnd)) {
    g_capture = 0;
    backend().grabPointer(0, false);
  }
  if (g_active.load() == hwnd) g_active = 0;
}

void topLevelShown(HWND top) {
  if (top == g_active.load()) backend().setFocus(top);
}

}  // namespace pm

using namespace pm;

PMAPI BOOL WinSetFocus(HWND, HWND hwndSetFocus) {
  ApiCall call;
  BOOL result = FALSE;
  if (!onDisplayThread()) {
    if (!callOnDisplayThread([&] { result = WinSetFocus(HWND_DESKTOP, hwndSetFocus); }))
      setError(PMERR_NO_MSG_QUEUE, "No thread shows windows");
    return result;
  }
  if (hwndSetFocus == HWND_DESKTOP || hwndSetFocus == 0) {
    HWND old = g_focus.exchange(0);
    if (WindowPtr o = findWindow(old)) callWindowProc(o, WM_SETFOCUS, MPVOID, MPFROMLONG(FALSE));
    return TRUE;
  }
  WindowPtr w = checkWindow(hwndSetFocus);
  if (!w || isRoot(hwndSetFocus) || !belongsToDisplayThread(*w)) return FALSE;
  HWND old = g_focus.load();
  if (old == hwndSetFocus) return TRUE;
  g_focus = hwndSetFocus;
  if (WindowPtr o = findWindow(old))
    callWindowProc(o, WM_SETFOCUS, MPFROMHWND(hwndSetFocus), MPFROMLONG(FALSE));
  HWND top = topLevelOf(hwndSetFocus);
  if (WindowPtr t = findWindow(top)) t->focusChild = hwndSetFocus;
  if (top) setActive(top);
  if (g_focus.load() == hwndSetFocus) {
    scrollIntoView(hwndSetFocus);
    callWindowProc(w, WM_SETFOCUS, MPFROMHWND(old), MPFROMLONG(TRUE));
  }
  return TRUE;
}

PMAPI HWND WinQueryFocus(HWND) {
  ApiCall call;
  HWND focus = g_focus.load();
  return findWindow(focus) ? focus : 0;
}

PMAPI HWND WinQueryActiveWindow(HWND) {
  ApiCall call;
  HWND active = g_active.load();
  return findWindow(active) ? active : 0;
}

PMAPI BOOL WinSetActiveWindow(HWND, HWND hwnd) {
  ApiCall call;
  BOOL result = FALSE;
  if (!onDisplayThread()) {
    if (!callOnDisplayThread([&] { result = WinSetActiveWindow(HWND_DESKTOP, hwnd); }))
      setError(PMERR_NO_MSG_QUEUE, "No thread shows windows");
    return result;
  }
  HWND top = topLevelOf(hwnd);
  if (!top) {
    setInvalidWindowError(hwnd);
    return FALSE;
  }
  WindowPtr t = findWindow(top);
  if (!t || !belongsToDisplayThread(*t)) return FALSE;
  setActive(top);
  restoreFocus(top);
  return TRUE;
}

PMAPI BOOL WinSetCapture(HWND, HWND hwnd) {
  ApiCall call;
  BOOL result = FALSE;
  if (!onDisplayThread()) {
    if (!callOnDisplayThread([&] { result = WinSetCapture(HWND_DESKTOP, hwnd); }))
      setError(PMERR_NO_MSG_QUEUE, "No thread shows windows");
    return result;
  }
  if (hwnd == 0 || hwnd == HWND_DESKTOP) {
    HWND old = g_capture.exchange(0);
    if (old) {
      backend().grabPointer(0, false);
      if (WindowPtr o = findWindow(old)) callWindowProc(o, WM_CAPTURECHANGED, MPVOID, MPVOID);
    }
    return TRUE;
  }
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd) || !belongsToDisplayThread(*w)) return FALSE;
  g_capture = hwnd;
  backend().grabPointer(topLevelOf(hwnd), false);
  return TRUE;
}

PMAPI HWND WinQueryCapture(HWND) {
  ApiCall call;
  HWND capture = g_capture.load();
  return findWindow(capture) ? capture : 0;
}

PMAPI BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
  ApiCall call;
  if (!pptl) {
    setError(PMERR_INVALID_PARAMETER, "No point to fill");
    return FALSE;
  }
  if (!requireSession()) return FALSE;
  POINTL p{0, 0};
  runWithBackend([&p] { p = backend().pointerPosition(); });
  *pptl = p;
  return TRUE;
}

PMAPI BOOL WinSetPointerPos(HWND, LONG x, LONG y) {
  ApiCall call;
  if (!requireSession()) return FALSE;
  runWithBackend([x, y] {
    storePointer(POINTL{x, y});
    backend().setPointerPosition(POINTL{x, y});
  });
  return TRUE;
}

PMAPI void PmQueueMouse(LONG x, LONG y, ULONG button, ULONG action) {
  if (!startSession()) return;
  callOnDisplayThread([=] { queuePointer(POINTL{x, y}, button, action); });
}

PMAPI void PmQueueKey(ULONG vk, ULONG ch, ULONG fl) {
  if (!startSession()) return;
  callOnDisplayThread([=] { queueKey(vk, ch, fl); });
}

PMAPI void PmInjectMouse(LONG x, LONG y, ULONG button, ULONG action) {
  PmQueueMouse(x, y, button, action);
  deliverInjected();
}

PMAPI void PmInjectClick(LONG x, LONG y, ULONG button) {
  PmQueueMouse(x, y, button, PM_MOUSE_DOWN);
  PmQueueMouse(x, y, button, PM_MOUSE_UP);
  deliverInjected();
}

PMAPI void PmInjectKey(ULONG vk, ULONG ch, ULONG fl) {
  PmQueueKey(vk, ch, fl);
  deliverInjected();
}

PMAPI void PmInjectText(PCSZ utf8) {
  if (!utf8) return;
  const std::string_view text(utf8);
  for (size_t pos = 0; pos < text.size();) {
    const ULONG cp = decodeUtf8(text, pos);
    PmInjectKey(cp == ' ' ? VK_SPACE : 0, cp, 0);
  }
}
