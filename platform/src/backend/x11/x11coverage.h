// Whether a window can be seen: its rectangle, clipped to the screen, less the rectangles of
// the windows stacked above it.  Geometry only, so that the answer holds also where a
// compositing manager makes the server's visibility reports useless.
#pragma once

#include <vector>

namespace pm::x11 {

// A rectangle in root-window pixels (origin top left).
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
};

PixelRect intersect(const PixelRect &a, const PixelRect &b);

// True when some pixel of target inside screen is covered by none of the rectangles above.
bool isPartlyUncovered(const PixelRect &target, const PixelRect &screen,
                       const std::vector<PixelRect> &above);

}  // namespace pm::x11
