/*
 * Gives the control classes their common ground: colours, messages to owners and parents, pointer
 * capture, window text, scaling and the repeat timer. The colour getters all go through
 * colorParam, and legibleColor adjusts a colour until it stands out from its background.
 * Notifications are sent and answered at once, while commands are posted. Nothing is stored here;
 * windows, the session and the timer hold the state.
 */
#include "controls/control.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/presparams.h"
#include "core/session.h"

namespace pm::controls {

namespace {

// The index form of a colour parameter, 0 for those without one.
ULONG indexFormOf(ULONG ppId) {
  switch (ppId) {
    case PP_FOREGROUNDCOLOR:
      return PP_FOREGROUNDCOLORINDEX;
    case PP_BACKGROUNDCOLOR:
      return PP_BACKGROUNDCOLORINDEX;
    default:
      return 0;
  }
}

// Brightness of an 0xRRGGBB colour as the eye sees it, from 0 for black to 1 for white. Channels
// are made linear before they are weighted.
double luminance(ULONG rgb) {
  auto linear = [](ULONG channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) +
         0.0722 * linear(rgb & 0xFF);
}

// From 1 for equal colours to 21 for black on white (1.05 / 0.05), whichever comes first.
double contrast(ULONG a, ULONG b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// rgb moved steps/64 of the way to target.
ULONG towards(ULONG rgb, ULONG target, int steps) {
  ULONG mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Signed, because to - from can be negative. Halfway (32 steps) from 128 to 255 gives 128 + 63
    // = 191.
    const int from = static_cast<int>((rgb >> shift) & 0xFF);
    const int to = static_cast<int>((target >> shift) & 0xFF);
    mixed |= static_cast<ULONG>(from + (to - from) * steps / 64) << shift;
  }
  return mixed;
}

}  // namespace

ULONG colorParam(HWND hwnd, ULONG ppId, ULONG fallback, bool inherit) {
  const ULONG indexId = indexFormOf(ppId);
  // Without inheritance, the window itself must carry the colour in either form; otherwise the
  // lookup below could bring in an ancestor's.
  if (!inherit && !hasOwnPresParam(hwnd, ppId) && !(indexId && hasOwnPresParam(hwnd, indexId)))
    return fallback;
  return presColor(hwnd, ppId, indexId, fallback);
}

ULONG foregroundColor(HWND hwnd, ULONG fallback) {
  return colorParam(hwnd, PP_FOREGROUNDCOLOR, fallback);
}

ULONG backgroundColor(HWND hwnd, ULONG fallback) {
  return colorParam(hwnd, PP_BACKGROUNDCOLOR, fallback);
}

ULONG ownBackgroundColor(HWND hwnd, ULONG fallback) {
  return colorParam(hwnd, PP_BACKGROUNDCOLOR, fallback, false);
}

ULONG borderColor(HWND hwnd, ULONG fallback) { return colorParam(hwnd, PP_BORDERCOLOR, fallback); }

ULONG legibleColor(ULONG rgb, ULONG background) {
  constexpr double kLegible = 3.0;
  // Tries ever larger shifts, black before white, so the first legible shade is close to rgb, and
  // a legible rgb returns unchanged. White on white ends at 0x949494, 27 steps towards black.
  for (int steps = 0; steps <= 64; ++steps)
    for (ULONG target : {0x000000UL, 0xFFFFFFUL}) {
      const ULONG shade = towards(rgb, target, steps);
      if (contrast(shade, background) >= kLegible) return shade;
    }
  return contrast(0x000000, background) >= contrast(0xFFFFFF, background) ? 0x000000 : 0xFFFFFF;
}

MRESULT notifyOwner(HWND control, USHORT code, MPARAM mp2) {
  WindowPtr w = findWindow(control);
  if (!w || !w->owner || isRoot(w->owner)) return 0;
  return WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), mp2);
}

void notifyFocusChange(HWND control, MPARAM mp2, USHORT gained, USHORT lost) {
  notifyOwner(control, SHORT1FROMMP(mp2) ? gained : lost, MPFROMHWND(control));
}

void commandOwner(HWND control, USHORT source, bool pointer) {
  WindowPtr w = findWindow(control);
  if (!w) return;
  HWND target = (w->owner && !isRoot(w->owner)) ? w->owner : w->parent;
  if (!target || isRoot(target)) return;
  // Posted, not sent, so the control finishes handling its click before the target acts on the
  // command, perhaps by closing the dialog.
  WinPostMsg(target, WM_COMMAND, MPFROMSHORT(w->id), MPFROM2SHORT(source, pointer ? TRUE : FALSE));
}

MRESULT passKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return 0;
  return WinSendMsg(owner, WM_CHAR, mp1, mp2);
}

bool isPointerMessage(ULONG msg) {
  return msg == WM_MOUSEMOVE || (msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON2DBLCLK);
}

MRESULT passPointerToParent(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  WindowPtr w = findWindow(hwnd);
  if (!w || isRoot(w->parent)) return 0;
  // The casts keep the sign, as a captured pointer can be left of or below the control. Point (-1,
  // 5) in a control at (10, 20) becomes (9, 25) in the parent.
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)) + w->x;
  LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1)) + w->y;
  return WinSendMsg(w->parent, msg, MPFROM2SHORT(x, y), mp2);
}

bool isButton2Message(ULONG msg) {
  return msg == WM_BUTTON2DOWN || msg == WM_BUTTON2UP || msg == WM_BUTTON2DBLCLK;
}

MRESULT defaultControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (isButton2Message(msg)) return passPointerToParent(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void releaseCapture(HWND hwnd) {
  // Checked first so that a capture another window has since taken is left alone.
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
}

bool isVirtualKeyDown(USHORT flags) { return (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP); }

POINTL pointFromMp(MPARAM mp1) {
  return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

std::string textFromMp(MPARAM mp) {
  const char *text = static_cast<const char *>(PVOIDFROMMP(mp));
  return text ? std::string(text) : std::string();
}

RECTL windowRect(HWND hwnd) {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  return r;
}

bool hasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP) == hwnd; }

bool isEnabled(HWND hwnd) { return WinIsWindowEnabled(hwnd) != FALSE; }

std::string windowText(HWND hwnd) {
  LONG n = WinQueryWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  WinQueryWindowText(hwnd, n + 1, text.data());
  text.resize(std::strlen(text.c_str()));
  return text;
}

LONG copyToBuffer(const std::string &text, char *buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  // Leaves room for the terminator: "hello" into 4 bytes gives "hel" and returns 3.
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

// Rounds to the nearest pixel: 13 at a scale of 1.5 is 19.5, giving 20.
LONG scaled(LONG pixels) { return static_cast<LONG>(std::lround(pixels * displayScale())); }

void startRepeat(HWND hwnd) {
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer, kFirstRepeatMs);
}

// Restarts the same timer id, so the new interval replaces the longer or shorter one before it and
// stopRepeat ends either.
void continueRepeat(HWND hwnd, ULONG ms) {
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer, ms);
}

void stopRepeat(HWND hwnd) { WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer); }

}  // namespace pm::controls
