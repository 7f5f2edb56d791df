// Rectangle helpers of the layer.  Rectangles are inclusive-exclusive: xLeft and yBottom belong
// to a rectangle, xRight and yTop do not; an empty rectangle has no width or no height.
#pragma once

#include "pm/types.h"

namespace pm {

// The common part of a and b (an empty rectangle where they do not meet).
RECTL intersect(const RECTL &a, const RECTL &b);
// The smallest rectangle holding a and b; an empty one adds nothing.
RECTL unite(const RECTL &a, const RECTL &b);
bool isEmpty(const RECTL &r);
// r shrunk by `by` on every side (grown for a negative value), never turned inside out.
RECTL inset(const RECTL &r, LONG by);
bool containsPoint(const RECTL &r, POINTL p);

}  // namespace pm
