/*
 * Computes rectangles by value, collapsing results that would turn inside out to empty ones.
 */
#include "base/rect.h"

#include <algorithm>

namespace pm {

RECTL intersect(const RECTL &a, const RECTL &b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  // Spans 0 to 10 and 20 to 30 give left 20 and right 10; raising right to 20 leaves width 0.
  if (r.xRight < r.xLeft) r.xRight = r.xLeft;
  if (r.yTop < r.yBottom) r.yTop = r.yBottom;
  return r;
}

RECTL unite(const RECTL &a, const RECTL &b) {
  // An empty rectangle still has coordinates, which would stretch the result if they took part.
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom),
               std::max(a.xRight, b.xRight), std::max(a.yTop, b.yTop)};
}

bool isEmpty(const RECTL &r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL inset(const RECTL &r, LONG by) {
  RECTL out{r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by};
  if (out.xRight < out.xLeft) out.xRight = out.xLeft;
  if (out.yTop < out.yBottom) out.yTop = out.yBottom;
  return out;
}

bool containsPoint(const RECTL &r, POINTL p) {
  return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

}  // namespace pm
