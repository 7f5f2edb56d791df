// Which windows can be seen, decided in one walk down the stacking order: each window is asked
// about before it joins the area that the windows above the next ones cover.  Geometry only, so
// that the backends answer for any number of windows with as many steps.
#pragma once

#include <cairo.h>

namespace pm {

// Rectangles are in pixels, in whichever convention the caller keeps for the screen too.
class CoveredArea {
 public:
  CoveredArea(int x, int y, int width, int height);  // the screen
  ~CoveredArea();
  CoveredArea(const CoveredArea &) = delete;
  CoveredArea &operator=(const CoveredArea &) = delete;

  // Whether some pixel of the rectangle on the screen is covered by none of the rectangles
  // added so far.
  bool uncovers(int x, int y, int width, int height) const;
  void add(int x, int y, int width, int height);

 private:
  // The rectangle's part on the screen; false when there is none.
  bool onScreen(int x, int y, int width, int height, cairo_rectangle_int_t &part) const;

  cairo_rectangle_int_t screen_;
  cairo_region_t *covered_;
};

}  // namespace pm
