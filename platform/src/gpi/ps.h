// Presentation spaces: drawing state over a top-level window's back buffer, clipped to one
// window.  Coordinates are the window's own (bottom-left origin, y upwards, pixels); the space
// converts them to the buffer's cairo convention (top-left origin).
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "gpi/font.h"
#include "pm/graphics.h"
#include "pm/window.h"

namespace pm {

struct PresentationSpace {
  ~PresentationSpace();
  HPS handle = 0;
  HWND hwnd = 0;
  HWND top = 0;
  cairo_surface_t *surface = nullptr;
  cairo_t *cr = nullptr;
  LONG originX = 0, originY = 0;  // the window's origin in top-level coordinates
  LONG bufferHeight = 0;          // height of the top-level window
  LONG color = CLR_DEFAULT;
  LONG backColor = CLR_DEFAULT;
  LONG backMix = BM_LEAVEALONE;
  bool rgbMode = false;
  std::vector<ULONG> colorTable;
  FontSpec font;
  POINTL position{0, 0};
  bool fromBeginPaint = false;
  RECTL clip{};  // in window coordinates

  double cx(LONG x) const { return originX + x; }
  double cy(LONG y) const { return bufferHeight - (originY + y); }
  // Adds a window rectangle to the cairo path.
  void rectangle(const RECTL &r) const;
  void setSource(ULONG rgb, double alpha = 1.0) const;
};

using PresentationSpacePtr = std::shared_ptr<PresentationSpace>;

// Creates a space for a window, clipped to clip (window coordinates, already limited to what
// is visible of the window), optionally without the areas of its visible children.
HPS createWindowPS(HWND hwnd, const RECTL &clip, bool excludeChildren);
PresentationSpacePtr findPS(HPS hps);
// The space of a handle; records PMERR_INVALID_HPS when there is none.
PresentationSpacePtr checkPS(HPS hps);
bool destroyPS(HPS hps);

// The default colours of the logical colour table, index 0 (CLR_BACKGROUND) to 15.
const std::vector<ULONG> &defaultColorTable();
// The RGB value of a colour of the space: an index (or CLR_* special) or, in RGB mode, RGB.
ULONG resolveColor(const PresentationSpace &ps, LONG color, bool foreground);

}  // namespace pm
