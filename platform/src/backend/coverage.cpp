/*
 * Clips rectangles to the screen and gathers them in one cairo region. Asking and adding share the
 * same clipping. A window must be asked about before it is added, or it would cover itself.
 */
#include "backend/coverage.h"

#include <algorithm>

namespace pm {

CoveredArea::CoveredArea(int x, int y, int width, int height)
    : screen_{x, y, width, height}, covered_(cairo_region_create()) {}

CoveredArea::~CoveredArea() { cairo_region_destroy(covered_); }

bool CoveredArea::onScreen(int x, int y, int width, int height, cairo_rectangle_int_t &part) const {
  const int left = std::max(x, screen_.x), top = std::max(y, screen_.y);
  const int right = std::min(x + width, screen_.x + screen_.width);
  const int bottom = std::min(y + height, screen_.y + screen_.height);
  // A rectangle that only touches the screen's edge is off it: x = 100 on a screen from 0 to 100
  // gives left = right = 100.
  if (width <= 0 || height <= 0 || right <= left || bottom <= top) return false;
  part = {left, top, right - left, bottom - top};
  return true;
}

// A partial overlap still answers true.
bool CoveredArea::uncovers(int x, int y, int width, int height) const {
  cairo_rectangle_int_t part;
  return onScreen(x, y, width, height, part) &&
         cairo_region_contains_rectangle(covered_, &part) != CAIRO_REGION_OVERLAP_IN;
}

// Only the part on the screen is kept, so that the area never grows beyond the screen's
// rectangles.
void CoveredArea::add(int x, int y, int width, int height) {
  cairo_rectangle_int_t part;
  if (onScreen(x, y, width, height, part)) cairo_region_union_rectangle(covered_, &part);
}

}  // namespace pm
