// The slider: a horizontal shaft with N positions (SLDCDATA usScale1Increments) and an arm
// that the mouse drags, the arrow keys and the optional arrow buttons (SLS_BUTTONSLEFT or
// SLS_BUTTONSRIGHT) step, and SLM_SETSLIDERINFO sets.  Every change sends SLN_CHANGE with the
// arm's pixel offset; dragging sends SLN_SLIDERTRACK and settles on a position on release.
#include <algorithm>

#include "controls/classes.h"
#include "controls/control.h"
#include "controls/painter.h"

namespace pm::controls {

namespace {

constexpr LONG kArmWidth = 8;

// The state of one slider. After creation positions is at least 1 and position stays within 0 to
// positions - 1. A button press starts either dragging or stepping, and the release ends it.
struct Slider {
  LONG positions = 2;
  LONG position = 0;
  bool dragging = false;
  LONG dragPixel = 0;  // arm offset while dragging
  int stepping = 0;    // -1 or +1 while an arrow button is held
};

ULONG style(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

// Width of one arrow button, or 0 when the style asks for none, which callers use as the test for
// buttons. The buttons are square up to a height of 16 scaled pixels.
LONG buttonWidth(HWND hwnd) {
  if (!(style(hwnd) & (SLS_BUTTONSLEFT | SLS_BUTTONSRIGHT))) return 0;
  RECTL r = windowRect(hwnd);
  return std::min<LONG>(r.yTop - r.yBottom, scaled(16));
}

// The two arrow buttons (left: decrease, right: increase) side by side at one end.
RECTL buttonRect(HWND hwnd, bool increase) {
  RECTL r = windowRect(hwnd);
  LONG w = buttonWidth(hwnd);
  // At the right end of a window 200 wide with 16-pixel buttons, the pair covers 168 to 184 and
  // 184 to 200.
  LONG x = (style(hwnd) & SLS_BUTTONSLEFT) ? r.xLeft : r.xRight - 2 * w;
  if (increase) x += w;
  return RECTL{x, r.yBottom, x + w, r.yTop};
}

// The span of pixels the arm's left edge travels along.
void shaftSpan(HWND hwnd, LONG &from, LONG &length) {
  RECTL r = windowRect(hwnd);
  LONG left = r.xLeft + 1, right = r.xRight - 1;
  if (style(hwnd) & SLS_BUTTONSLEFT) left += 2 * buttonWidth(hwnd) + 2;
  if (style(hwnd) & SLS_BUTTONSRIGHT) right -= 2 * buttonWidth(hwnd) + 2;
  from = left;
  // The arm's own width is taken off because the span is measured for its left edge. In an
  // unscaled window 200 wide with two 16-pixel buttons on the right, the edge starts at 1 and
  // travels 165 - 1 - 8 = 156 pixels. The minimum of 1 keeps narrow windows from giving a zero or
  // negative length.
  length = std::max<LONG>(right - left - scaled(kArmWidth), 1);
}

LONG pixelOf(HWND hwnd, const Slider &s, LONG position) {
  LONG from = 0, length = 1;
  shaftSpan(hwnd, from, length);
  // Multiplying before dividing puts the last position exactly at the end of the span. With 11
  // positions over 156 pixels, position 1 is at 15 and position 10 at 156. A single position has
  // no interval to divide by and stays at 0.
  return s.positions > 1 ? length * position / (s.positions - 1) : 0;
}

LONG positionOf(HWND hwnd, const Slider &s, LONG pixel) {
  LONG from = 0, length = 1;
  shaftSpan(hwnd, from, length);
  if (s.positions <= 1) return 0;
  // The step is kept in thousandths of a pixel so that rounding does not add up along the shaft,
  // and it is at least 1 because it becomes a divisor. With 11 positions over 156 pixels it is
  // 15600; adding half of it rounds to the nearest position, so pixel 23 gives 1 and pixel 24
  // gives 2.
  LONG step = std::max<LONG>(1, length * 1000 / (s.positions - 1));
  LONG p = (pixel * 1000 + step / 2) / step;
  return std::clamp<LONG>(p, 0, s.positions - 1);
}

RECTL armRect(HWND hwnd, const Slider &s) {
  LONG from = 0, length = 1;
  shaftSpan(hwnd, from, length);
  RECTL r = windowRect(hwnd);
  // While dragging, the arm follows the mouse offset and the stored position stays as it was until
  // release.
  LONG x = from + (s.dragging ? s.dragPixel : pixelOf(hwnd, s, s.position));
  return RECTL{x, r.yBottom + 1, x + scaled(kArmWidth), r.yTop - 1};
}

// Position changes go through here. Clamping lets callers pass one step beyond either end, which
// then counts as no change and sends nothing unless notifyAlways is set. The new position is
// stored before the owner is notified, so a query from its handler sees it.
void setPosition(HWND hwnd, Slider &s, LONG position, bool notifyAlways) {
  position = std::clamp<LONG>(position, 0, s.positions - 1);
  bool changed = position != s.position;
  s.position = position;
  if (changed) WinInvalidateRect(hwnd, nullptr, FALSE);
  if (changed || notifyAlways)
    notifyOwner(hwnd, SLN_CHANGE, MPFROMLONG(pixelOf(hwnd, s, s.position)));
}

void paint(HWND hwnd, Slider &s) {
  HPS hps = beginControlPaint(hwnd);
  if (!hps) return;
  RECTL r = windowRect(hwnd);
  bool enabled = isEnabled(hwnd);
  ULONG color = enabled ? kWindowText : kDisabledText;
  fillRect(hps, r, colorParam(hwnd, PP_BACKGROUNDCOLOR, kButtonFace));
  LONG from = 0, length = 1;
  shaftSpan(hwnd, from, length);
  LONG mid = (r.yBottom + r.yTop) / 2;
  // The shaft is longer than the travel by one arm width, so the arm still rests on it at the last
  // position.
  RECTL shaft{from, mid - scaled(2), from + length + scaled(kArmWidth), mid + scaled(2)};
  fillRect(hps, shaft, 0xFFFFFF);
  bevel(hps, shaft, false);
  // A tick under every position, when they stand far enough apart to be told from each other.
  bool ticks = s.positions > 1 && length / (s.positions - 1) >= 3;
  for (LONG p = 0; ticks && p < s.positions; ++p) {
    // Half an arm width moves the tick from the arm's left edge to its centre.
    LONG x = from + pixelOf(hwnd, s, p) + scaled(kArmWidth) / 2;
    fillRect(hps, RECTL{x, r.yBottom + 1, x + 1, mid - scaled(3)}, kShadowEdge);
  }
  // The arm is drawn after the shaft and ticks because it covers them.
  RECTL arm = armRect(hwnd, s);
  fillRect(hps, arm, kButtonFace);
  bevel(hps, arm, true);
  if (hasFocus(hwnd)) focusFrame(hps, inset(arm, 1));
  if (buttonWidth(hwnd)) {
    arrowButton(hps, buttonRect(hwnd, false), Arrow::kLeft, 4, s.stepping < 0, color);
    arrowButton(hps, buttonRect(hwnd, true), Arrow::kRight, 4, s.stepping > 0, color);
  }
  WinEndPaint(hps);
}

MRESULT onButtonDown(HWND hwnd, Slider &s, POINTL p) {
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (style(hwnd) & SLS_READONLY) return MRFROMLONG(TRUE);
  if (buttonWidth(hwnd) &&
      (containsPoint(buttonRect(hwnd, false), p) || containsPoint(buttonRect(hwnd, true), p))) {
    s.stepping = containsPoint(buttonRect(hwnd, true), p) ? 1 : -1;
    setPosition(hwnd, s, s.position + s.stepping, false);
    WinSetCapture(HWND_DESKTOP, hwnd);
    startRepeat(hwnd);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMLONG(TRUE);
  }
  RECTL arm = armRect(hwnd, s);
  if (containsPoint(arm, p)) {
    s.dragging = true;
    s.dragPixel = pixelOf(hwnd, s, s.position);
    WinSetCapture(HWND_DESKTOP, hwnd);
  } else if (p.x < arm.xLeft) {
    setPosition(hwnd, s, s.position - 1, false);
  } else if (p.x >= arm.xRight) {
    setPosition(hwnd, s, s.position + 1, false);
  }
  return MRFROMLONG(TRUE);
}

MRESULT onChar(HWND hwnd, Slider &s, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  // Key releases, and every key on a read-only slider, go to the owner.
  if (!isVirtualKeyDown(fl) || (style(hwnd) & SLS_READONLY)) return passKeyToOwner(hwnd, mp1, mp2);
  switch (vk) {
    case VK_LEFT:
      setPosition(hwnd, s, s.position - 1, false);
      return MRFROMLONG(TRUE);
    case VK_RIGHT:
      setPosition(hwnd, s, s.position + 1, false);
      return MRFROMLONG(TRUE);
    case VK_HOME:
      setPosition(hwnd, s, 0, false);
      return MRFROMLONG(TRUE);
    case VK_END:
      setPosition(hwnd, s, s.positions - 1, false);
      return MRFROMLONG(TRUE);
    default:
      return passKeyToOwner(hwnd, mp1, mp2);
  }
}

}  // namespace

MRESULT sliderWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Slider *s = stateOf<Slider>(hwnd);
  if (msg == WM_CREATE) {
    s = attachState(hwnd, new Slider);
    if (auto *data = static_cast<const SLDCDATA *>(PVOIDFROMMP(mp1)))
      s->positions = std::max<LONG>(data->usScale1Increments, 1);
    return 0;
  }
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY:
      stopRepeat(hwnd);
      releaseState<Slider>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *s);
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      notifyFocusChange(hwnd, mp2, SLN_SETFOCUS, SLN_KILLFOCUS);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return onButtonDown(hwnd, *s, pointFromMp(mp1));
    case WM_MOUSEMOVE:
      if (s->dragging) {
        LONG from = 0, length = 1;
        shaftSpan(hwnd, from, length);
        s->dragPixel =
            std::clamp<LONG>(pointFromMp(mp1).x - from - scaled(kArmWidth) / 2, 0, length);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        notifyOwner(hwnd, SLN_SLIDERTRACK, MPFROMLONG(s->dragPixel));
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      if (s->dragging) {
        s->dragging = false;
        releaseCapture(hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        setPosition(hwnd, *s, positionOf(hwnd, *s, s->dragPixel), false);
      } else if (s->stepping) {
        s->stepping = 0;
        stopRepeat(hwnd);
        releaseCapture(hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    case WM_TIMER:
      if (ULONGFROMMP(mp1) != kRepeatTimer) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (s->stepping) {
        setPosition(hwnd, *s, s->position + s->stepping, false);
        continueRepeat(hwnd);
      }
      return 0;
    case WM_CHAR:
      return onChar(hwnd, *s, mp1, mp2);
    case SLM_SETSLIDERINFO: {
      if (SHORT1FROMMP(mp1) != SMA_SLIDERARMPOSITION) return MRFROMLONG(FALSE);
      LONG value = LONGFROMMP(mp2);
      LONG position = SHORT2FROMMP(mp1) == SMA_INCREMENTVALUE ? value : positionOf(hwnd, *s, value);
      if (position < 0 || position >= s->positions) return MRFROMLONG(FALSE);
      setPosition(hwnd, *s, position, true);
      return MRFROMLONG(TRUE);
    }
    case SLM_QUERYSLIDERINFO: {
      if (SHORT1FROMMP(mp1) != SMA_SLIDERARMPOSITION) return 0;
      if (SHORT2FROMMP(mp1) == SMA_INCREMENTVALUE) return MRFROMLONG(s->position);
      LONG from = 0, length = 1;
      shaftSpan(hwnd, from, length);
      return MRFROM2SHORT(pixelOf(hwnd, *s, s->position), length);
    }
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

void registerSliderClass(HAB hab) {
  WinRegisterClass(hab, WC_SLIDER, sliderWndProc, 0, sizeof(void *));
}

}  // namespace pm::controls
