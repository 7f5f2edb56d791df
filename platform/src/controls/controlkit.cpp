/*
 * Puts the graphics and message calls that controls need into short forms. A paint handler obtains
 * its presentation space from beginPaint, which prepares colours and font first, because the
 * drawing and measuring helpers rely on both. Nothing is kept between calls: colours, rectangles
 * and focus are asked for anew.
 */
#include "controls/controlkit.h"

#include <algorithm>

#include "controls/control.h"

namespace pm::controls {

MRESULT notifyOwner(HWND hwnd, USHORT code, MPARAM mp2) { return pm::notifyOwner(hwnd, code, mp2); }

MRESULT passKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return 0;
  return WinSendMsg(owner, WM_CHAR, mp1, mp2);
}

LONG presColor(HWND hwnd, ULONG ppId, LONG fallback, bool inherit) {
  ULONG rgb = 0;
  ULONG found = 0;
  ULONG options = inherit ? 0 : QPF_NOINHERIT;
  // The call answers the number of bytes it stored, so a missing or shorter value leads to the
  // fallback. The mask clears the top byte, which keeps the LONG from being negative.
  if (WinQueryPresParam(hwnd, ppId, 0, &found, sizeof rgb, &rgb, options) == sizeof rgb)
    return static_cast<LONG>(rgb & 0xFFFFFF);
  return fallback;
}

void preparePs(HWND hwnd, HPS hps) {
  // Without RGB mode a colour such as 0x000080 would be taken as a colour index.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  char font[64] = {};
  ULONG found = 0;
  // One byte of the zeroed buffer is held back, so the font name stays terminated.
  if (WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font, 0) > 0)
    GpiSetFontNameSize(hps, font);
}

HPS beginPaint(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  if (hps) preparePs(hwnd, hps);
  return hps;
}

void fillRect(HPS hps, const RECTL &r, LONG rgb) { pm::fillRect(hps, r, static_cast<ULONG>(rgb)); }

void drawBevel(HPS hps, const RECTL &r, bool sunken) { pm::bevel(hps, r, !sunken, 1); }

void drawFrame(HPS hps, const RECTL &r, LONG rgb) {
  pm::frameRect(hps, r, static_cast<ULONG>(rgb), 1);
}

void drawFocusMark(HPS hps, const RECTL &r) { pm::focusFrame(hps, pm::inset(r, 1)); }

void drawText(HPS hps, const std::string &text, const RECTL &r, LONG rgb, ULONG flags) {
  RECTL copy = r;
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &copy, rgb, 0, flags);
}

LONG textWidth(HPS hps, const std::string &text, size_t bytes) {
  bytes = std::min(bytes, text.size());
  if (bytes == 0) return 0;
  POINTL box[TXTBOX_COUNT] = {};
  if (!GpiQueryTextBox(hps, static_cast<LONG>(bytes), text.c_str(), TXTBOX_COUNT, box)) return 0;
  // The concatenation point is where following text would start, so trailing blanks count, which a
  // caret position needs.
  return box[TXTBOX_CONCAT].x;
}

LONG textWidth(HPS hps, const std::string &text) { return textWidth(hps, text, text.size()); }

LONG lineHeight(HPS hps) {
  FONTMETRICS fm{};
  // A positive fallback lets callers divide by the height.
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
  // The SHORT casts keep the sign: with the pointer captured, a point left of or below the window
  // is negative, and 0xFFFF must become -1.
  return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
}

std::string textFromMp(MPARAM mp) {
  const char *text = static_cast<const char *>(PVOIDFROMMP(mp));
  return text ? std::string(text) : std::string();
}

}  // namespace pm::controls
