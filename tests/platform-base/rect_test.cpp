// Rectangles: inclusive at the left and bottom, exclusive at the right and top.
#include "base/rect.h"

#include <gtest/gtest.h>

namespace {

using namespace pm;

bool same(const RECTL &a, const RECTL &b) {
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

TEST(Rect, IntersectUniteAndInset) {
  const RECTL a{0, 0, 10, 10}, b{5, 5, 20, 20}, far{30, 30, 40, 40};
  EXPECT_TRUE(same(intersect(a, b), RECTL{5, 5, 10, 10}));
  EXPECT_TRUE(isEmpty(intersect(a, far)));
  EXPECT_TRUE(same(unite(a, b), RECTL{0, 0, 20, 20}));
  EXPECT_TRUE(same(unite(RECTL{}, b), b));  // an empty rectangle adds nothing
  EXPECT_TRUE(same(inset(a, 2), RECTL{2, 2, 8, 8}));
  EXPECT_TRUE(same(inset(a, -1), RECTL{-1, -1, 11, 11}));
  EXPECT_TRUE(isEmpty(inset(a, 6)));  // never inside out
  EXPECT_LE(inset(a, 6).xLeft, inset(a, 6).xRight);
}

TEST(Rect, ContainsItsLeftAndBottomEdgesOnly) {
  const RECTL r{0, 0, 10, 10};
  EXPECT_TRUE(containsPoint(r, POINTL{0, 0}));
  EXPECT_TRUE(containsPoint(r, POINTL{9, 9}));
  EXPECT_FALSE(containsPoint(r, POINTL{10, 5}));
  EXPECT_FALSE(containsPoint(r, POINTL{5, 10}));
}

}  // namespace
