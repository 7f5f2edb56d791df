#include "controls/control.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/presparams.h"
#include "core/session.h"
#include "core/window.h"
#include "gpi/ps.h"

namespace pm {

MRESULT notifyOwner(HWND control, USHORT code, MPARAM mp2) {
  WindowPtr w = findWindow(control);
  if (!w || !w->owner || isRoot(w->owner)) return 0;
  return WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), mp2);
}

void commandOwner(HWND control, USHORT source, bool pointer) {
  WindowPtr w = findWindow(control);
  if (!w) return;
  HWND target = (w->owner && !isRoot(w->owner)) ? w->owner : w->parent;
  if (!target || isRoot(target)) return;
  WinPostMsg(target, WM_COMMAND, MPFROMSHORT(w->id), MPFROM2SHORT(source, pointer ? TRUE : FALSE));
}

void notifyFocusChange(HWND control, MPARAM mp2, USHORT gained, USHORT lost) {
  notifyOwner(control, SHORT1FROMMP(mp2) ? gained : lost, MPFROMHWND(control));
}

ULONG foregroundColor(HWND hwnd, ULONG fallback) {
  return presColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, fallback);
}

ULONG backgroundColor(HWND hwnd, ULONG fallback) {
  return presColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, fallback);
}

ULONG ownBackgroundColor(HWND hwnd, ULONG fallback) {
  if (!hasOwnPresParam(hwnd, PP_BACKGROUNDCOLOR) && !hasOwnPresParam(hwnd, PP_BACKGROUNDCOLORINDEX))
    return fallback;
  return backgroundColor(hwnd, fallback);
}

ULONG borderColor(HWND hwnd, ULONG fallback) {
  return presColor(hwnd, PP_BORDERCOLOR, 0, fallback);
}

HPS beginControlPaint(HWND hwnd, RECTL *rect) {
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  if (rect) WinQueryWindowRect(hwnd, rect);
  return hps;
}

void fillRect(HPS hps, const RECTL &r, ULONG rgb) {
  RECTL copy = r;
  WinFillRect(hps, &copy, static_cast<LONG>(rgb));
}

void frameRect(HPS hps, const RECTL &r, ULONG rgb, LONG width) {
  RECTL copy = r;
  WinDrawBorder(hps, &copy, width, width, static_cast<LONG>(rgb), 0, 0);
}

void bevel(HPS hps, const RECTL &r, bool raised, LONG width) {
  ULONG topLeft = raised ? kLightEdge : kShadowEdge;
  ULONG bottomRight = raised ? kShadowEdge : kLightEdge;
  for (LONG i = 0; i < width; ++i) {
    RECTL e = inset(r, i);
    fillRect(hps, RECTL{e.xLeft, e.yTop - 1, e.xRight, e.yTop}, topLeft);
    fillRect(hps, RECTL{e.xLeft, e.yBottom, e.xLeft + 1, e.yTop}, topLeft);
    fillRect(hps, RECTL{e.xLeft, e.yBottom, e.xRight, e.yBottom + 1}, bottomRight);
    fillRect(hps, RECTL{e.xRight - 1, e.yBottom, e.xRight, e.yTop}, bottomRight);
  }
}

void focusFrame(HPS hps, const RECTL &r) {
  auto ps = findPS(hps);
  if (!ps || isEmpty(r)) return;
  cairo_save(ps->cr);
  ps->setSource(0x000000);
  double dash = 1.0;
  cairo_set_dash(ps->cr, &dash, 1, 0);
  cairo_set_line_width(ps->cr, 1.0);
  cairo_rectangle(ps->cr, ps->cx(r.xLeft) + 0.5, ps->cy(r.yTop) + 0.5, r.xRight - r.xLeft - 1,
                  r.yTop - r.yBottom - 1);
  cairo_stroke(ps->cr);
  cairo_restore(ps->cr);
}

std::string windowText(HWND hwnd) {
  LONG n = WinQueryWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  WinQueryWindowText(hwnd, n + 1, text.data());
  text.resize(std::strlen(text.c_str()));
  return text;
}

LONG copyToBuffer(const std::string &text, char *buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

bool isPointerMessage(ULONG msg) {
  return msg == WM_MOUSEMOVE || (msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON2DBLCLK);
}

MRESULT passPointerToParent(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  WindowPtr w = findWindow(hwnd);
  if (!w || isRoot(w->parent)) return 0;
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
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
}

bool isVirtualKeyDown(USHORT flags) { return (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP); }

LONG scaled(LONG pixels) { return static_cast<LONG>(std::lround(pixels * displayScale())); }

}  // namespace pm
