// Presentation spaces: drawing state over a top-level window's back buffer, clipped to one
// window.  Coordinates are the window's own (bottom-left origin, y upwards, pixels); the space
// converts them to the buffer's cairo convention (top-left origin).  The graphics know nothing
// of windows: the window core describes the window a space draws on (PaintTarget).
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "gpi/font.h"
#include "pm/graphics.h"
#include "pm/window.h"

namespace pm {

class FieldImage;

// What a new space draws on, as the window core sees the window.
struct PaintTarget {
  HWND hwnd = 0;  // the window: the text hook names it, its laid-out lines are kept under it
  cairo_surface_t *surface = nullptr;  // its top-level window's back buffer; none draws nowhere
  LONG originX = 0, originY = 0;       // the window's origin in top-level coordinates
  LONG bufferHeight = 0;               // height of the top-level window
  LONG width = 0, height = 0;          // the window's size, the room of its text lines
  RECTL clip{};                        // in window coordinates
  std::vector<RECTL> excluded;         // window rectangles left out of the clip (children)
  std::string fontName;                // "10.Helv": the window's font presentation parameter
  double scale = 1.0;                  // the display scale, for font sizes
  FieldImage *field = nullptr;         // the field image that a whole repaint of it takes
};

struct PresentationSpace {
  PresentationSpace();
  ~PresentationSpace();
  PresentationSpace(const PresentationSpace &) = delete;
  PresentationSpace &operator=(const PresentationSpace &) = delete;
  HPS handle = 0;
  HWND hwnd = 0;
  cairo_surface_t *surface = nullptr;
  cairo_t *cr = nullptr;
  LONG originX = 0, originY = 0;  // the window's origin in top-level coordinates
  LONG bufferHeight = 0;          // height of the top-level window
  LONG width = 0, height = 0;     // the window's size
  double scale = 1.0;             // the display scale the space's fonts are sized for
  LONG color = CLR_DEFAULT;
  LONG backColor = CLR_DEFAULT;
  LONG backMix = BM_LEAVEALONE;
  bool rgbMode = false;
  std::vector<ULONG> colorTable;
  FontSpec font;
  POINTL position{0, 0};
  bool fromBeginPaint = false;
  RECTL clip{};                 // in window coordinates
  FieldImage *field = nullptr;  // takes the line this space draws (gpi/fieldimage.h)

  double cx(LONG x) const { return originX + x; }
  double cy(LONG y) const { return bufferHeight - (originY + y); }
  // Adds a window rectangle to the cairo path.
  void rectangle(const RECTL &r) const;
  void setSource(ULONG rgb, double alpha = 1.0) const;
};

using PresentationSpacePtr = std::shared_ptr<PresentationSpace>;

// Creates a space over the target, clipped to its clip less its excluded rectangles.
HPS createPS(const PaintTarget &target);
PresentationSpacePtr findPS(HPS hps);
// The space of a handle; records PMERR_INVALID_HPS when there is none.
PresentationSpacePtr checkPS(HPS hps);
bool destroyPS(HPS hps);
// How many spaces exist, open or still held while they end: each has a cairo context.
size_t openPresentationSpaces();

// The default colours of the logical colour table, index 0 (CLR_BACKGROUND) to 15.
const std::vector<ULONG> &defaultColorTable();
// The RGB value of a colour of the space: an index (or CLR_* special) or, in RGB mode, RGB.
ULONG resolveColor(const PresentationSpace &ps, LONG color, bool foreground);

}  // namespace pm
