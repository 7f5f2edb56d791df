#include "controls/painter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "base/rect.h"
#include "controls/control.h"
#include "gpi/bitmap.h"
#include "gpi/font.h"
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

LONG rowHeight(HWND hwnd, LONG padding, LONG fallback) {
  HPS hps = WinGetPS(hwnd);
  if (!hps) return fallback;
  LONG height = lineHeight(hps) + padding;
  WinReleasePS(hps);
  return height;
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

void markGlyph(HPS hps, const RECTL &r, Mark mark, USHORT check, bool pressed, bool enabled) {
  auto ps = findPS(hps);
  if (!ps) return;
  const bool round = mark == Mark::kRadio;
  const double size = r.xRight - r.xLeft;
  cairo_t *cr = ps->cr;
  cairo_save(cr);
  double cx = ps->cx(r.xLeft), top = ps->cy(r.yTop);
  if (round) {
    cairo_arc(cr, cx + size / 2.0, top + size / 2.0, size / 2.0 - 0.5, 0, 2 * M_PI);
  } else {
    cairo_rectangle(cr, cx + 0.5, top + 0.5, size - 1, size - 1);
  }
  ps->setSource(pressed ? kButtonFace : kWindowBackground);
  cairo_fill_preserve(cr);
  ps->setSource(enabled ? kShadowEdge : kDisabledText);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  // The mark is drawn in the window text colour: the label's colour may be that of the box.
  ps->setSource(enabled ? kWindowText : kDisabledText);
  if (round && check) {
    cairo_arc(cr, cx + size / 2.0, top + size / 2.0, size / 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
  } else if (!round && check == 1) {
    cairo_set_line_width(cr, std::max(1.5, size / 7.0));
    cairo_move_to(cr, cx + size * 0.22, top + size * 0.52);
    cairo_line_to(cr, cx + size * 0.42, top + size * 0.74);
    cairo_line_to(cr, cx + size * 0.78, top + size * 0.26);
    cairo_stroke(cr);
  } else if (!round && check == 2) {
    ps->setSource(kShadowEdge);
    cairo_rectangle(cr, cx + 3, top + 3, size - 6, size - 6);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void messageIcon(HPS hps, const RECTL &r, MessageIcon icon) {
  auto ps = findPS(hps);
  if (!ps) return;
  cairo_t *cr = ps->cr;
  double size = r.xRight - r.xLeft;
  double x = ps->cx(r.xLeft), y = ps->cy(r.yTop);
  cairo_save(cr);
  const char *glyph = "!";
  if (icon == MessageIcon::kWarning) {
    cairo_move_to(cr, x + size / 2, y + 1);
    cairo_line_to(cr, x + size - 1, y + size - 1);
    cairo_line_to(cr, x + 1, y + size - 1);
    cairo_close_path(cr);
    ps->setSource(0xFFD800);
  } else {
    cairo_arc(cr, x + size / 2, y + size / 2, size / 2 - 1, 0, 2 * M_PI);
    ps->setSource(icon == MessageIcon::kError ? 0xD00000 : 0x1050C0);
    glyph = icon == MessageIcon::kQuestion ? "?" : icon == MessageIcon::kInformation ? "i" : "!";
  }
  cairo_fill_preserve(cr);
  ps->setSource(0x000000);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  // The glyph fills about half of the icon, whatever its size.
  FontSpec font = parseFontName("18.Helv Bold", size / 32.0);
  ps->setSource(icon == MessageIcon::kWarning ? 0x000000 : 0xFFFFFF);
  int w = pm::textWidth(font, glyph);
  FontPixels px = fontPixels(font);
  drawTextLine(cr, font, x + (size - w) / 2, y + size * 0.5 + px.ascent * 0.4, glyph, -1);
  cairo_restore(cr);
}

bool stretchedPicture(HPS hps, HBITMAP bitmap, const RECTL &r, bool halftone) {
  cairo_surface_t *surface = bitmapSurface(bitmap);
  if (!surface) return false;
  drawPicture(hps, surface, r, halftone);
  return true;
}

void fittedPicture(HPS hps, HBITMAP bitmap, const RECTL &r, bool halftone) {
  cairo_surface_t *surface = bitmapSurface(bitmap);
  if (!surface) return;
  double w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  double room = std::min((r.xRight - r.xLeft) / w, (r.yTop - r.yBottom) / h);
  LONG dw = static_cast<LONG>(w * room), dh = static_cast<LONG>(h * room);
  LONG x = r.xLeft + (r.xRight - r.xLeft - dw) / 2;
  LONG y = r.yBottom + (r.yTop - r.yBottom - dh) / 2;
  drawPicture(hps, surface, RECTL{x, y, x + dw, y + dh}, halftone);
}

void centredIcon(HPS hps, HPOINTER icon, const RECTL &r) {
  cairo_surface_t *surface = pointerSurface(icon);
  if (!surface) return;
  LONG w = scaled(cairo_image_surface_get_width(surface));
  LONG h = scaled(cairo_image_surface_get_height(surface));
  LONG x = r.xLeft + (r.xRight - r.xLeft - w) / 2;
  LONG y = r.yBottom + (r.yTop - r.yBottom - h) / 2;
  drawPicture(hps, surface, RECTL{x, y, x + w, y + h}, false);
}

}  // namespace pm::controls
