// Lines, boxes and filled rectangles.
#include <algorithm>
#include <cmath>

#include "base/errorstate.h"
#include "gpi/ps.h"

using namespace pm;

namespace {

// The centre of a pixel of the window, in cairo coordinates.
void pixelCentre(const PresentationSpace &ps, POINTL p, double *x, double *y) {
  *x = ps.cx(p.x) + 0.5;
  *y = ps.cy(p.y) - 0.5;
}

// A rectangle path in cairo coordinates whose corners are quarter ellipses of the given radii
// (0: square corners).
void boxPath(cairo_t *cr, double x, double y, double w, double h, double rx, double ry) {
  // A radius is held to half its side, so opposite corners can meet but not cross: with w 10 and
  // rx 8, both arcs use 5.
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  // Either radius at zero squares all corners, and keeps a zero factor out of cairo_scale, which
  // would put the context in an error state.
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Without this, the first arc would be joined by a line to any current point left in the
  // context.
  cairo_new_sub_path(cr);
  const struct {
    double cx, cy, from;
  } corners[] = {{x + w - rx, y + ry, -M_PI / 2},
                 {x + w - rx, y + h - ry, 0},
                 {x + rx, y + h - ry, M_PI / 2},
                 {x + rx, y + ry, M_PI}};
  // Clockwise from the top right; cairo_arc links each arc to the previous one with a line, which
  // makes the straight sides. The scale is undone before stroking, so the pen keeps an even width.
  for (const auto &c : corners) {
    cairo_save(cr);
    cairo_translate(cr, c.cx, c.cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, c.from, c.from + M_PI / 2);
    cairo_restore(cr);
  }
  cairo_close_path(cr);
}

}  // namespace

PMAPI BOOL GpiMove(HPS hps, PPOINTL pptl) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps || missing(pptl)) return FALSE;
  ps->position = *pptl;
  return TRUE;
}

// Draws from the current position and then moves it to the end point, so successive calls form a
// connected line; a failed check leaves it unchanged.
PMAPI LONG GpiLine(HPS hps, PPOINTL pptl) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps || missing(pptl)) return GPI_ERROR;
  double x0, y0, x1, y1;
  pixelCentre(*ps, ps->position, &x0, &y0);
  pixelCentre(*ps, *pptl, &x1, &y1);
  ps->setSource(resolveColor(*ps, ps->color, true));
  cairo_set_line_width(ps->cr, 1.0);
  // Square caps reach half a pixel past each centre, so both end pixels are filled: centres 2.5
  // and 5.5 cover 2 to 6.
  cairo_set_line_cap(ps->cr, CAIRO_LINE_CAP_SQUARE);
  cairo_move_to(ps->cr, x0, y0);
  cairo_line_to(ps->cr, x1, y1);
  cairo_stroke(ps->cr);
  ps->position = *pptl;
  return GPI_OK;
}

// Both corners belong to the box; lHRound and lVRound are the full width and height of the
// ellipse that rounds each corner.
PMAPI LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptl, LONG lHRound, LONG lVRound) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps || missing(pptl)) return GPI_ERROR;
  // The +1 makes the far edges exclusive: x from 2 to 5 gives 2 and 6, a width of 4.
  RECTL r{std::min(ps->position.x, pptl->x), std::min(ps->position.y, pptl->y),
          std::max(ps->position.x, pptl->x) + 1, std::max(ps->position.y, pptl->y) + 1};
  ULONG rgb = resolveColor(*ps, ps->color, true);
  double rx = std::max<LONG>(lHRound, 0) / 2.0, ry = std::max<LONG>(lVRound, 0) / 2.0;
  double w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  ps->setSource(rgb);
  if (lControl == DRO_FILL || lControl == DRO_OUTLINEFILL) {
    boxPath(ps->cr, ps->cx(r.xLeft), ps->cy(r.yTop), w, h, rx, ry);
    cairo_fill(ps->cr);
  }
  if (lControl == DRO_OUTLINE || lControl == DRO_OUTLINEFILL) {
    cairo_set_line_width(ps->cr, 1.0);
    // Inset by half the pen width, the stroke covers just the outermost pixels: for w 4 it runs
    // from 0.5 to 3.5 and covers 0 to 4.
    boxPath(ps->cr, ps->cx(r.xLeft) + 0.5, ps->cy(r.yTop) + 0.5, w - 1, h - 1, rx, ry);
    cairo_stroke(ps->cr);
  }
  ps->position = *pptl;
  return GPI_OK;
}

PMAPI BOOL GpiErase(HPS hps) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return FALSE;
  ps->setSource(resolveColor(*ps, CLR_BACKGROUND, false));
  cairo_paint(ps->cr);
  return TRUE;
}

PMAPI BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps || missing(prcl)) return FALSE;
  ps->rectangle(*prcl);
  ps->setSource(resolveColor(*ps, lColor, false));
  cairo_fill(ps->cr);
  return TRUE;
}

PMAPI BOOL WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG, ULONG) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps || missing(prcl)) return FALSE;
  const RECTL r = *prcl;
  cx = std::max<LONG>(cx, 0);
  cy = std::max<LONG>(cy, 0);
  ps->setSource(resolveColor(*ps, clrFore, true));
  // The bands grow inwards and stop at the opposite edge: with yBottom 0, yTop 3 and cy 5, this
  // one ends at 3.
  ps->rectangle(RECTL{r.xLeft, r.yBottom, r.xRight, std::min(r.yTop, r.yBottom + cy)});
  ps->rectangle(RECTL{r.xLeft, std::max(r.yBottom, r.yTop - cy), r.xRight, r.yTop});
  ps->rectangle(RECTL{r.xLeft, r.yBottom, std::min(r.xRight, r.xLeft + cx), r.yTop});
  ps->rectangle(RECTL{std::max(r.xLeft, r.xRight - cx), r.yBottom, r.xRight, r.yTop});
  cairo_fill(ps->cr);
  return TRUE;
}
