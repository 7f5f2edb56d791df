#include "controls/controlkit.h"

#include <algorithm>

namespace pm::controls {

MRESULT notifyOwner(HWND hwnd, USHORT code, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return 0;
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), mp2);
}

MRESULT passKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return 0;
  return WinSendMsg(owner, WM_CHAR, mp1, mp2);
}

MRESULT passPointerUp(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  if (!parent || parent == HWND_DESKTOP || parent == HWND_OBJECT) return 0;
  POINTL p = pointFromMp(mp1);
  WinMapWindowPoints(hwnd, parent, &p, 1);
  return WinSendMsg(parent, msg, MPFROM2SHORT(p.x, p.y), mp2);
}

bool isButton2Message(ULONG msg) {
  return msg == WM_BUTTON2DOWN || msg == WM_BUTTON2UP || msg == WM_BUTTON2DBLCLK;
}

LONG presColor(HWND hwnd, ULONG ppId, LONG fallback, bool inherit) {
  ULONG rgb = 0;
  ULONG found = 0;
  ULONG options = inherit ? 0 : QPF_NOINHERIT;
  if (WinQueryPresParam(hwnd, ppId, 0, &found, sizeof rgb, &rgb, options) == sizeof rgb)
    return static_cast<LONG>(rgb & 0xFFFFFF);
  return fallback;
}

void preparePs(HWND hwnd, HPS hps) {
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  char font[64] = {};
  ULONG found = 0;
  if (WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font, 0) > 0)
    GpiSetFontNameSize(hps, font);
}

void fillRect(HPS hps, const RECTL &r, LONG rgb) {
  RECTL copy = r;
  WinFillRect(hps, &copy, rgb);
}

static void hline(HPS hps, LONG x0, LONG x1, LONG y, LONG rgb) {
  fillRect(hps, RECTL{x0, y, x1, y + 1}, rgb);
}
static void vline(HPS hps, LONG x, LONG y0, LONG y1, LONG rgb) {
  fillRect(hps, RECTL{x, y0, x + 1, y1}, rgb);
}

void drawBevel(HPS hps, const RECTL &r, bool sunken) {
  LONG light = sunken ? kDarkEdgeRgb : kLightEdgeRgb;
  LONG dark = sunken ? kLightEdgeRgb : kDarkEdgeRgb;
  hline(hps, r.xLeft, r.xRight, r.yTop - 1, light);
  vline(hps, r.xLeft, r.yBottom, r.yTop, light);
  hline(hps, r.xLeft, r.xRight, r.yBottom, dark);
  vline(hps, r.xRight - 1, r.yBottom, r.yTop, dark);
}

void drawFrame(HPS hps, const RECTL &r, LONG rgb) {
  hline(hps, r.xLeft, r.xRight, r.yTop - 1, rgb);
  hline(hps, r.xLeft, r.xRight, r.yBottom, rgb);
  vline(hps, r.xLeft, r.yBottom, r.yTop, rgb);
  vline(hps, r.xRight - 1, r.yBottom, r.yTop, rgb);
}

void drawFocusMark(HPS hps, const RECTL &r) {
  RECTL in{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
  for (LONG x = in.xLeft; x < in.xRight; x += 2) {
    fillRect(hps, RECTL{x, in.yBottom, x + 1, in.yBottom + 1}, kShadowRgb);
    fillRect(hps, RECTL{x, in.yTop - 1, x + 1, in.yTop}, kShadowRgb);
  }
  for (LONG y = in.yBottom; y < in.yTop; y += 2) {
    fillRect(hps, RECTL{in.xLeft, y, in.xLeft + 1, y + 1}, kShadowRgb);
    fillRect(hps, RECTL{in.xRight - 1, y, in.xRight, y + 1}, kShadowRgb);
  }
}

void drawText(HPS hps, const std::string &text, const RECTL &r, LONG rgb, ULONG flags) {
  RECTL copy = r;
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &copy, rgb, 0, flags);
}

LONG textWidth(HPS hps, const std::string &text, size_t bytes) {
  bytes = std::min(bytes, text.size());
  if (bytes == 0) return 0;
  POINTL box[TXTBOX_COUNT] = {};
  if (!GpiQueryTextBox(hps, static_cast<LONG>(bytes), text.c_str(), TXTBOX_COUNT, box)) return 0;
  return box[TXTBOX_CONCAT].x;
}

LONG textWidth(HPS hps, const std::string &text) { return textWidth(hps, text, text.size()); }

LONG lineHeight(HPS hps) {
  FONTMETRICS fm{};
  if (!GpiQueryFontMetrics(hps, sizeof fm, &fm) || fm.lMaxBaselineExt <= 0) return 12;
  return fm.lMaxBaselineExt;
}

RECTL windowRect(HWND hwnd) {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  return r;
}

bool hasFocus(HWND hwnd) { return WinQueryFocus(HWND_DESKTOP) == hwnd; }
bool isEnabled(HWND hwnd) { return WinIsWindowEnabled(hwnd) != FALSE; }

POINTL pointFromMp(MPARAM mp1) {
  return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

std::string textFromMp(MPARAM mp) {
  const char *text = static_cast<const char *>(PVOIDFROMMP(mp));
  return text ? std::string(text) : std::string();
}

}  // namespace pm::controls
