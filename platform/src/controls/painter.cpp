/*
 * Draws the common look of the controls through presentation manager calls, with cairo used
 * directly for the dotted focus frame. Painting starts with beginControlPaint, because the colours
 * passed to the other functions are RGB values that need its colour table. Rectangles have their
 * origin at the bottom left and exclude their right and top edges. The larger shapes are built
 * from fillRect: bevel draws strips with it, arrowGlyph draws rows, and arrowButton layers all
 * three.
 */
#include "controls/painter.h"

#include <cairo.h>

#include <algorithm>

#include "base/rect.h"
#include "controls/control.h"
#include "gpi/ps.h"

namespace pm::controls {

HPS beginControlPaint(HWND hwnd, RECTL *rect) {
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  if (hps) GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // The rectangle is filled in even when the paint could not begin, so callers must test the
  // returned handle.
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
    // Bottom and right come last, so the shared bottom-left and top-right corner pixels take their
    // colour.
    fillRect(hps, RECTL{e.xLeft, e.yBottom, e.xRight, e.yBottom + 1}, bottomRight);
    fillRect(hps, RECTL{e.xRight - 1, e.yBottom, e.xRight, e.yTop}, bottomRight);
  }
}

void focusFrame(HPS hps, const RECTL &r) {
  auto ps = findPS(hps);
  if (!ps || isEmpty(r)) return;
  // Save and restore keep the dash pattern and line width out of later drawing.
  cairo_save(ps->cr);
  ps->setSource(0x000000);
  double dash = 1.0;
  cairo_set_dash(ps->cr, &dash, 1, 0);
  cairo_set_line_width(ps->cr, 1.0);
  // The half pixel centres the line on a pixel row: a frame 10 wide from 0 runs from 0.5 to 9.5
  // and covers pixels 0 to 9.
  cairo_rectangle(ps->cr, ps->cx(r.xLeft) + 0.5, ps->cy(r.yTop) + 0.5, r.xRight - r.xLeft - 1,
                  r.yTop - r.yBottom - 1);
  cairo_stroke(ps->cr);
  cairo_restore(ps->cr);
}

void drawText(HPS hps, const std::string &text, const RECTL &r, ULONG rgb, ULONG flags) {
  RECTL copy = r;
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &copy, static_cast<LONG>(rgb), 0,
              flags);
}

LONG textWidth(HPS hps, const std::string &text, size_t bytes) {
  bytes = std::min(bytes, text.size());
  if (bytes == 0) return 0;
  POINTL box[TXTBOX_COUNT] = {};
  if (!GpiQueryTextBox(hps, static_cast<LONG>(bytes), text.c_str(), TXTBOX_COUNT, box)) return 0;
  // The concatenation point is where following text would start, so trailing blanks count.
  return box[TXTBOX_CONCAT].x;
}

LONG textWidth(HPS hps, const std::string &text) { return textWidth(hps, text, text.size()); }

LONG lineHeight(HPS hps) {
  FONTMETRICS fm{};
  if (!GpiQueryFontMetrics(hps, sizeof fm, &fm) || fm.lMaxBaselineExt <= 0) return 12;
  return fm.lMaxBaselineExt;
}

void arrowGlyph(HPS hps, const RECTL &r, Arrow arrow, LONG rows, ULONG rgb) {
  rows = std::max<LONG>(1, scaled(rows));
  const LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
  // Row i is 2i + 1 pixels wide; the tip (row 0) points the arrow's way.
  for (LONG i = 0; i < rows; ++i) {
    // With 4 rows pointing up, row 0 lies at cy + 1 and the 7-pixel row 3 at cy - 2.
    const LONG back = rows - 1 - i;  // distance from the side opposite the tip
    switch (arrow) {
      case Arrow::kUp:
        fillRect(hps, RECTL{cx - i, cy - rows / 2 + back, cx + i + 1, cy - rows / 2 + back + 1},
                 rgb);
        break;
      case Arrow::kDown:
        fillRect(hps, RECTL{cx - i, cy - rows / 2 + i, cx + i + 1, cy - rows / 2 + i + 1}, rgb);
        break;
      case Arrow::kLeft:
        fillRect(hps, RECTL{cx - rows / 2 + i, cy - i, cx - rows / 2 + i + 1, cy + i + 1}, rgb);
        break;
      case Arrow::kRight:
        fillRect(hps, RECTL{cx - rows / 2 + back, cy - i, cx - rows / 2 + back + 1, cy + i + 1},
                 rgb);
        break;
    }
  }
}

void arrowButton(HPS hps, const RECTL &r, Arrow arrow, LONG rows, bool pressed, ULONG rgb) {
  fillRect(hps, r, kButtonFace);
  bevel(hps, r, !pressed);
  arrowGlyph(hps, r, arrow, rows, rgb);
}

}  // namespace pm::controls
