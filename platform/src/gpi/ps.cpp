/*
 * Keeps the drawing state behind each presentation space handle and serves the colour calls on it.
 * createPS builds a space over a cairo surface, fixes its clip and enters it in a shared handle
 * table; the Gpi functions look it up there with checkPS, then read or change its fields. Colours
 * are stored as given and turned into RGB by resolveColor only when needed, so a later change of
 * table or mode also affects a colour set earlier. destroyPS takes the handle out, and the space
 * itself ends when its last shared pointer goes.
 */
#include "gpi/ps.h"

#include <cairo.h>

#include <atomic>

#include "base/errorstate.h"
#include "base/handles.h"
#include "base/rect.h"

namespace pm {
namespace {

// Allocated once and never deleted, so handles can still be looked up while static objects are
// being destroyed at exit.
HandleTable<PresentationSpace> &psTable() {
  static auto *table = new HandleTable<PresentationSpace>(HandleTag::PresentationSpace);
  return *table;
}

// Counts objects, not handles: a space removed from the table still counts while somebody holds a
// pointer to it. Relaxed order is enough because the number guards no other data.
std::atomic<size_t> g_openSpaces{0};

// Stands in where a target has no surface, so that every space has a working cairo context. The
// static pointer keeps its own reference, so spaces that release theirs never free it.
cairo_surface_t *dummySurface() {
  static cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  return s;
}

}  // namespace

PresentationSpace::PresentationSpace() { g_openSpaces.fetch_add(1, std::memory_order_relaxed); }

PresentationSpace::~PresentationSpace() {
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
  g_openSpaces.fetch_sub(1, std::memory_order_relaxed);
}

size_t openPresentationSpaces() { return g_openSpaces.load(std::memory_order_relaxed); }

// Cairo's y runs downwards, so the rectangle starts at its upper edge: with bufferHeight 100,
// originY 10, yTop 30 and yBottom 20 it begins at cairo y 60 and is 10 high.
void PresentationSpace::rectangle(const RECTL &r) const {
  cairo_rectangle(cr, cx(r.xLeft), cy(r.yTop), r.xRight - r.xLeft, r.yTop - r.yBottom);
}

// Takes 0xRRGGBB and scales each byte to cairo's 0 to 1 range: 0x800000 gives red 128/255, about
// 0.5. Bits above the low 24 are ignored.
void PresentationSpace::setSource(ULONG rgb, double alpha) const {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

const std::vector<ULONG> &defaultColorTable() {
  static const std::vector<ULONG> table = {
      0xFFFFFF,  // CLR_BACKGROUND
      0x0000FF,  // CLR_BLUE
      0xFF0000,  // CLR_RED
      0xFF00FF,  // CLR_PINK
      0x00FF00,  // CLR_GREEN
      0x00FFFF,  // CLR_CYAN
      0xFFFF00,  // CLR_YELLOW
      0x000000,  // CLR_NEUTRAL
      0x808080,  // CLR_DARKGRAY
      0x000080,  // CLR_DARKBLUE
      0x800000,  // CLR_DARKRED
      0x800080,  // CLR_DARKPINK
      0x008000,  // CLR_DARKGREEN
      0x008080,  // CLR_DARKCYAN
      0x808000,  // CLR_BROWN
      0xCCCCCC,  // CLR_PALEGRAY
  };
  return table;
}

// The special values are tested first, so they mean the same in both modes and whatever the table
// holds. An index outside the table falls back like CLR_DEFAULT: with the 16 default entries, 16
// gives black as foreground and white as background.
ULONG resolveColor(const PresentationSpace &ps, LONG color, bool foreground) {
  switch (color) {
    case CLR_WHITE:
      return 0xFFFFFF;
    case CLR_BLACK:
      return 0x000000;
    case CLR_DEFAULT:
      return foreground ? 0x000000 : 0xFFFFFF;
    case CLR_FALSE:
      return 0x000000;
    case CLR_TRUE:
      return 0xFFFFFF;
    default:
      break;
  }
  if (ps.rgbMode) return static_cast<ULONG>(color) & 0xFFFFFF;
  if (color >= 0 && static_cast<size_t>(color) < ps.colorTable.size()) return ps.colorTable[color];
  return foreground ? 0x000000 : 0xFFFFFF;
}

HPS createPS(const PaintTarget &target) {
  auto ps = std::make_shared<PresentationSpace>();
  ps->hwnd = target.hwnd;
  ps->colorTable = defaultColorTable();
  ps->scale = target.scale;
  ps->font = parseFontName(target.fontName.c_str(), target.scale);
  ps->clip = target.clip;
  ps->originX = target.originX;
  ps->originY = target.originY;
  ps->bufferHeight = target.bufferHeight;
  ps->width = target.width;
  ps->height = target.height;
  ps->field = target.field;
  // The space takes its own reference, which its destructor gives back, so the surface lives at
  // least as long as the space.
  ps->surface = cairo_surface_reference(target.surface ? target.surface : dummySurface());
  ps->cr = cairo_create(ps->surface);
  // The clip: the given rectangle, less the excluded ones.
  const RECTL &clip = target.clip;
  // Worked out as a region in buffer pixels, since excluded rectangles may overlap each other or
  // reach past the clip. The region yields disjoint rectangles, which together form the clip path.
  cairo_region_t *region = cairo_region_create();
  if (!isEmpty(clip) && target.surface) {
    cairo_rectangle_int_t rc{
        static_cast<int>(ps->cx(clip.xLeft)), static_cast<int>(ps->cy(clip.yTop)),
        static_cast<int>(clip.xRight - clip.xLeft), static_cast<int>(clip.yTop - clip.yBottom)};
    cairo_region_union_rectangle(region, &rc);
    for (const RECTL &out : target.excluded) {
      cairo_rectangle_int_t outRect{
          static_cast<int>(ps->cx(out.xLeft)), static_cast<int>(ps->cy(out.yTop)),
          static_cast<int>(out.xRight - out.xLeft), static_cast<int>(out.yTop - out.yBottom)};
      cairo_region_subtract_rectangle(region, &outRect);
    }
  }
  int n = cairo_region_num_rectangles(region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t rc;
    cairo_region_get_rectangle(region, i, &rc);
    cairo_rectangle(ps->cr, rc.x, rc.y, rc.width, rc.height);
  }
  cairo_region_destroy(region);
  cairo_clip(ps->cr);  // an empty path clips everything away
  ps->handle = psTable().add(ps);
  return ps->handle;
}

PresentationSpacePtr findPS(HPS hps) { return psTable().find(hps); }

PresentationSpacePtr checkPS(HPS hps) {
  PresentationSpacePtr ps = psTable().find(hps);
  if (!ps) setError(PMERR_INVALID_HPS, "Invalid presentation space handle");
  return ps;
}

bool destroyPS(HPS hps) {
  PresentationSpacePtr ps = psTable().remove(hps);
  if (!ps) {
    setError(PMERR_INVALID_HPS, "Invalid presentation space handle");
    return false;
  }
  // The local pointer still holds the space here, so its surface is valid although the handle is
  // already gone.
  cairo_surface_flush(ps->surface);
  return true;
}

}  // namespace pm

using namespace pm;

PMAPI BOOL GpiSetColor(HPS hps, LONG lColor) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return FALSE;
  ps->color = lColor;
  return TRUE;
}

PMAPI LONG GpiQueryColor(HPS hps) {
  ApiCall call;
  auto ps = checkPS(hps);
  return ps ? ps->color : CLR_ERROR;
}

PMAPI BOOL GpiSetBackColor(HPS hps, LONG lColor) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return FALSE;
  ps->backColor = lColor;
  return TRUE;
}

PMAPI BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return FALSE;
  if (lMixMode != BM_DEFAULT && lMixMode != BM_OR && lMixMode != BM_OVERPAINT &&
      lMixMode != BM_LEAVEALONE) {
    setError(PMERR_PARAMETER_OUT_OF_RANGE, "Unknown background mix");
    return FALSE;
  }
  // BM_DEFAULT is stored as what it stands for, so GpiQueryBackMix never answers BM_DEFAULT.
  ps->backMix = lMixMode == BM_DEFAULT ? BM_LEAVEALONE : lMixMode;
  return TRUE;
}

PMAPI LONG GpiQueryBackMix(HPS hps) {
  ApiCall call;
  auto ps = checkPS(hps);
  return ps ? ps->backMix : GPI_ALTERROR;
}

PMAPI LONG GpiQueryRGBColor(HPS hps, ULONG, LONG lColor) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return GPI_ALTERROR;
  // Resolved as a foreground colour, so CLR_DEFAULT answers black.
  return static_cast<LONG>(resolveColor(*ps, lColor, true));
}

PMAPI BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                  PLONG alTable) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return FALSE;
  // The limits also keep lStart + lCount from overflowing and bound how far the table can grow.
  if (lStart < 0 || lCount < 0 || lStart > 0xFFFF || lCount > 0xFFFF || (lCount > 0 && !alTable)) {
    setError(PMERR_PARAMETER_OUT_OF_RANGE, "Colour table range out of bounds");
    return FALSE;
  }
  if (flOptions & LCOL_RESET) {
    ps->colorTable = defaultColorTable();
    ps->rgbMode = false;
  }
  switch (lFormat) {
    case LCOLF_DEFAULT:
      ps->colorTable = defaultColorTable();
      ps->rgbMode = false;
      return TRUE;
    case LCOLF_RGB:
      // The table is kept but not consulted in this mode; a later switch to an indexed format
      // builds on its entries.
      ps->rgbMode = true;
      return TRUE;
    case LCOLF_CONSECRGB:
      ps->rgbMode = false;
      // The table only grows. Entries outside the written range stay, and a gap is filled with
      // black: 16 entries with lStart 20 and lCount 2 become 22, with 16 to 19 black.
      if (ps->colorTable.size() < static_cast<size_t>(lStart + lCount))
        ps->colorTable.resize(lStart + lCount, 0);
      for (LONG i = 0; i < lCount; ++i) ps->colorTable[lStart + i] = alTable[i] & 0xFFFFFF;
      return TRUE;
    case LCOLF_INDRGB:
      ps->rgbMode = false;
      // The array holds pairs of index and colour. An odd last element is ignored, and a pair
      // whose index is out of range is skipped without an error.
      for (LONG i = 0; i + 1 < lCount; i += 2) {
        LONG index = alTable[i];
        if (index < 0 || index > 0xFFFF) continue;
        if (ps->colorTable.size() <= static_cast<size_t>(index))
          ps->colorTable.resize(index + 1, 0);
        ps->colorTable[index] = alTable[i + 1] & 0xFFFFFF;
      }
      return TRUE;
    default:
      setError(PMERR_PARAMETER_OUT_OF_RANGE, "Unknown colour table format");
      return FALSE;
  }
}

PMAPI LONG GpiQueryLogColorTable(HPS hps, ULONG flOptions, LONG lStart, LONG lCount,
                                 PLONG alArray) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return GPI_ALTERROR;
  if (lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) {
    setError(PMERR_PARAMETER_OUT_OF_RANGE, "Colour table range out of bounds");
    return GPI_ALTERROR;
  }
  LONG filled = 0;
  for (LONG i = lStart; i < static_cast<LONG>(ps->colorTable.size()) && filled < lCount; ++i) {
    if (flOptions & LCOLOPT_INDEX) {
      // A pair is written whole or not at all: with lCount 5, two pairs are stored and 4 is
      // returned.
      if (filled + 1 >= lCount) break;
      alArray[filled++] = i;
    }
    alArray[filled++] = static_cast<LONG>(ps->colorTable[i]);
  }
  return filled;
}
