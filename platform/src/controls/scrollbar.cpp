// The scroll bar: an arrow button at each end and a trough with a thumb between them, vertical
// (SBS_VERT, position 0 at the top) or horizontal (position 0 at the left).  An arrow steps a
// line and repeats while held, a click on the trough pages, a drag of the thumb tracks.  The
// bar does not move itself: it tells its owner (WM_VSCROLL or WM_HSCROLL, mp2 = the position
// the command leads to and the SB_ command), which answers with SBM_SETPOS.
#include <algorithm>

#include "controls/classes.h"
#include "controls/control.h"
#include "controls/painter.h"

namespace pm::controls {

namespace {

constexpr ULONG kScrollRepeatMs = 60;  // a held arrow scrolls faster than a spin button spins
constexpr LONG kLine = 20;      // pixels a line step scrolls (96-DPI)
constexpr LONG kMinThumb = 12;  // the thumb never gets smaller than this

struct ScrollBar {
  LONG position = 0;
  LONG first = 0, last = 0;
  LONG visible = 0, total = 0;  // for the thumb's length; 0 when not given
  USHORT stepping = 0;          // the SB_ command repeated while an arrow or the trough is held
  bool dragging = false;
  LONG grip = 0;  // while dragging: pointer offset from the thumb's start along the bar
};

bool vertical(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & SBS_VERT) != 0; }

// Lengths along the bar, from its start (the top, or the left): the arrows, the trough and the
// thumb in it.
struct Geometry {
  LONG length = 0;  // of the whole bar
  LONG arrow = 0;
  LONG troughStart = 0, troughLength = 0;
  LONG thumbStart = 0, thumbLength = 0;
};

Geometry geometryOf(HWND hwnd, const ScrollBar &s) {
  const RECTL r = windowRect(hwnd);
  Geometry g;
  const bool v = vertical(hwnd);
  g.length = v ? r.yTop - r.yBottom : r.xRight - r.xLeft;
  const LONG across = v ? r.xRight - r.xLeft : r.yTop - r.yBottom;
  g.arrow = std::min(across, g.length / 3);
  g.troughStart = g.arrow;
  g.troughLength = std::max<LONG>(0, g.length - 2 * g.arrow);
  const LONG range = std::max<LONG>(0, s.last - s.first);
  LONG thumb = s.total > 0 ? g.troughLength * s.visible / s.total : g.troughLength / 4;
  g.thumbLength =
      std::clamp<LONG>(thumb, std::min(scaled(kMinThumb), g.troughLength), g.troughLength);
  const LONG travel = g.troughLength - g.thumbLength;
  g.thumbStart = g.troughStart + (range > 0 ? travel * (s.position - s.first) / range : 0);
  return g;
}

// A stretch along the bar as a window rectangle.
RECTL along(HWND hwnd, LONG start, LONG length) {
  const RECTL r = windowRect(hwnd);
  if (vertical(hwnd)) return RECTL{r.xLeft, r.yTop - start - length, r.xRight, r.yTop - start};
  return RECTL{r.xLeft + start, r.yBottom, r.xLeft + start + length, r.yTop};
}

// A window point's distance from the bar's start.
LONG offsetOf(HWND hwnd, POINTL p) {
  const RECTL r = windowRect(hwnd);
  return vertical(hwnd) ? r.yTop - 1 - p.y : p.x - r.xLeft;
}

LONG pageOf(const ScrollBar &s) { return std::max(s.visible - scaled(kLine), scaled(kLine)); }

// Tells the owner where the command leads; the owner moves the bar.
void command(HWND hwnd, ScrollBar &s, USHORT cmd, LONG wanted) {
  const LONG position = std::clamp(wanted, s.first, std::max(s.first, s.last));
  WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
             MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROM2SHORT(position, cmd));
}

void step(HWND hwnd, ScrollBar &s, USHORT cmd) {
  switch (cmd) {
    case SB_LINEUP:
      command(hwnd, s, cmd, s.position - scaled(kLine));
      break;
    case SB_LINEDOWN:
      command(hwnd, s, cmd, s.position + scaled(kLine));
      break;
    case SB_PAGEUP:
      command(hwnd, s, cmd, s.position - pageOf(s));
      break;
    case SB_PAGEDOWN:
      command(hwnd, s, cmd, s.position + pageOf(s));
      break;
    default:
      break;
  }
}

void paint(HWND hwnd, const ScrollBar &s) {
  HPS hps = beginControlPaint(hwnd);
  if (!hps) return;
  const Geometry g = geometryOf(hwnd, s);
  const bool v = vertical(hwnd);
  const ULONG glyph = isEnabled(hwnd) ? kWindowText : kDisabledText;
  fillRect(hps, windowRect(hwnd), 0xE4E4E4);
  arrowButton(hps, along(hwnd, 0, g.arrow), v ? Arrow::kUp : Arrow::kLeft, 4,
              s.stepping == SB_LINEUP, glyph);
  arrowButton(hps, along(hwnd, g.length - g.arrow, g.arrow), v ? Arrow::kDown : Arrow::kRight, 4,
              s.stepping == SB_LINEDOWN, glyph);
  if (g.troughLength > 0 && s.last > s.first) {
    const RECTL thumb = along(hwnd, g.thumbStart, g.thumbLength);
    fillRect(hps, thumb, kButtonFace);
    bevel(hps, thumb, true);
  }
  WinEndPaint(hps);
}

MRESULT onButtonDown(HWND hwnd, ScrollBar &s, POINTL p) {
  const Geometry g = geometryOf(hwnd, s);
  const LONG at = offsetOf(hwnd, p);
  if (at < g.arrow) {
    s.stepping = SB_LINEUP;
  } else if (at >= g.length - g.arrow) {
    s.stepping = SB_LINEDOWN;
  } else if (at < g.thumbStart) {
    s.stepping = SB_PAGEUP;
  } else if (at >= g.thumbStart + g.thumbLength) {
    s.stepping = SB_PAGEDOWN;
  } else {
    s.dragging = true;
    s.grip = at - g.thumbStart;
  }
  WinSetCapture(HWND_DESKTOP, hwnd);
  if (s.stepping) {
    step(hwnd, s, s.stepping);
    startRepeat(hwnd);
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

void onDrag(HWND hwnd, ScrollBar &s, POINTL p) {
  const Geometry g = geometryOf(hwnd, s);
  const LONG travel = g.troughLength - g.thumbLength;
  if (travel <= 0) return;
  const LONG start = std::clamp<LONG>(offsetOf(hwnd, p) - s.grip - g.troughStart, 0, travel);
  command(hwnd, s, SB_SLIDERTRACK, s.first + (s.last - s.first) * start / travel);
}

void onButtonUp(HWND hwnd, ScrollBar &s) {
  if (s.dragging) command(hwnd, s, SB_SLIDERPOSITION, s.position);
  if (s.dragging || s.stepping) command(hwnd, s, SB_ENDSCROLL, s.position);
  s.dragging = false;
  s.stepping = 0;
  stopRepeat(hwnd);
  releaseCapture(hwnd);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

MRESULT scrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ScrollBar *s = stateOf<ScrollBar>(hwnd);
  if (msg == WM_CREATE) {
    attachState(hwnd, new ScrollBar);
    return 0;
  }
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY:
      stopRepeat(hwnd);
      releaseState<ScrollBar>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *s);
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return onButtonDown(hwnd, *s, pointFromMp(mp1));
    case WM_MOUSEMOVE:
      if (s->dragging) onDrag(hwnd, *s, pointFromMp(mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      onButtonUp(hwnd, *s);
      return MRFROMLONG(TRUE);
    case WM_TIMER:
      if (ULONGFROMMP(mp1) != kRepeatTimer) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (s->stepping) {
        step(hwnd, *s, s->stepping);
        continueRepeat(hwnd, kScrollRepeatMs);
      }
      return 0;
    case SBM_SETSCROLLBAR:
      s->first = SHORT1FROMMP(mp2);
      s->last = std::max<LONG>(s->first, SHORT2FROMMP(mp2));
      s->position = std::clamp<LONG>(LONGFROMMP(mp1), s->first, s->last);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SBM_SETPOS:
      s->position = std::clamp<LONG>(LONGFROMMP(mp1), s->first, s->last);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SBM_QUERYPOS:
      return MRFROMLONG(s->position);
    case SBM_QUERYRANGE:
      return MRFROM2SHORT(s->first, s->last);
    case SBM_SETTHUMBSIZE:
      s->visible = SHORT1FROMMP(mp1);
      s->total = SHORT2FROMMP(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

void registerScrollBarClass(HAB hab) {
  WinRegisterClass(hab, WC_SCROLLBAR, scrollBarWndProc, 0, sizeof(void *));
}

}  // namespace pm::controls
