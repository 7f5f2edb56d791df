// Pictures from the modules' resources: bitmaps (GpiLoadBitmap, WinDrawBitmap) and pointers
// (icons: WinLoadPointer, WinDrawPointer).  Both are PNG data compiled into the module.
#include "gpi/bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "base/errorstate.h"
#include "base/handles.h"
#include "base/modules.h"
#include "base/rect.h"
#include "gpi/ps.h"

namespace pm {
namespace {

// Owns one reference to its cairo surface and drops it on destruction. Hold it through a
// shared_ptr and don't copy it: a copy would release the same reference twice.
struct Picture {
  ~Picture() {
    if (surface) cairo_surface_destroy(surface);
  }
  cairo_surface_t *surface = nullptr;
};

// The table is created on first use and never deleted, so no static destructor tears it down at
// exit while other code may still hold handles.
HandleTable<Picture> &bitmapTable() {
  static auto *table = new HandleTable<Picture>(HandleTag::Bitmap);
  return *table;
}

HandleTable<Picture> &pointerTable() {
  static auto *table = new HandleTable<Picture>(HandleTag::Pointer);
  return *table;
}

// Read cursor over PNG bytes in memory. It borrows the data, which must outlive the decoding, and
// offset never passes size.
struct PngReader {
  const unsigned char *data;
  size_t size;
  size_t offset;
};

// Cairo wants exactly length bytes per call, so a short remainder is an error and not a partial
// read: with 100 bytes and offset 96, a request for 8 fails and leaves the offset at 96.
cairo_status_t readPng(void *closure, unsigned char *out, unsigned int length) {
  auto *r = static_cast<PngReader *>(closure);
  if (r->offset + length > r->size) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->offset, length);
  r->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// A linear search in which the first entry wins if an id occurs twice. A null table or an unknown
// id gives nullptr.
const PMBITMAPDEF *findPicture(const PMBITMAPDEF *defs, USHORT count, ULONG id) {
  for (USHORT i = 0; defs && i < count; ++i)
    if (defs[i].id == id) return &defs[i];
  return nullptr;
}

// Maps src, in picture coordinates, onto dst, in presentation space coordinates, both with y
// growing upwards. An empty or inverted rectangle draws nothing.
void drawSurface(const PresentationSpace &ps, cairo_surface_t *surface, const RECTL &src,
                 const RECTL &dst, double alpha) {
  int height = cairo_image_surface_get_height(surface);
  double sw = src.xRight - src.xLeft, sh = src.yTop - src.yBottom;
  double dw = dst.xRight - dst.xLeft, dh = dst.yTop - dst.yBottom;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  cairo_save(ps.cr);
  ps.rectangle(dst);
  // The paint below covers the whole clip area, so without this clip the parts of the picture
  // outside src would show around dst.
  cairo_clip(ps.cr);
  // Puts the origin at the top left corner of dst, since cairo's image rows run downwards. With a
  // picture 32 high, src {8, 0, 24, 16} and a dst 32 wide and high, the scale is 2 and the surface
  // is offset by -8 and -(32 - 16) = -16, which selects the lower half.
  cairo_translate(ps.cr, ps.cx(dst.xLeft), ps.cy(dst.yTop));
  cairo_scale(ps.cr, dw / sw, dh / sh);
  // The source rectangle is in bottom-left picture coordinates.
  cairo_set_source_surface(ps.cr, surface, -src.xLeft, -(height - src.yTop));
  cairo_pattern_set_filter(cairo_get_source(ps.cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(ps.cr, alpha);
  cairo_restore(ps.cr);
}

}  // namespace

// Returns a surface that the caller owns, or nullptr for missing or undecodable data.
cairo_surface_t *decodePng(const unsigned char *png, size_t size) {
  if (!png || size == 0) return nullptr;
  PngReader reader{png, size, 0};
  cairo_surface_t *s = cairo_image_surface_create_from_png_stream(&readPng, &reader);
  // On failure cairo returns an error surface, not null, so the status has to be checked.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// The surface still belongs to its Picture: callers must not destroy it or keep it beyond the
// handle's life.
cairo_surface_t *bitmapSurface(HBITMAP hbm) {
  auto p = bitmapTable().find(hbm);
  return p ? p->surface : nullptr;
}

cairo_surface_t *pointerSurface(HPOINTER hptr) {
  auto p = pointerTable().find(hptr);
  return p ? p->surface : nullptr;
}

HBITMAP loadModuleBitmap(HMODULE hmod, ULONG id) {
  const PMRESOURCES *res = moduleResources(hmod);
  if (!res) {
    setError(PMERR_INVALID_MODULE, "Unknown module handle");
    return 0;
  }
  const PMBITMAPDEF *def = findPicture(res->bitmaps, res->cBitmaps, id);
  // An unknown id and undecodable data both end as a null surface, and so report the same error.
  cairo_surface_t *s = def ? decodePng(def->png, def->size) : nullptr;
  if (!s) {
    setError(PMERR_RESOURCE_NOT_FOUND, "Bitmap resource not found");
    return 0;
  }
  auto p = std::make_shared<Picture>();
  p->surface = s;
  return bitmapTable().add(p);
}

// Draws the whole picture scaled to dst, and does nothing if the space or the surface is missing.
// Halftone means 45 percent opacity.
void drawPicture(HPS hps, cairo_surface_t *surface, const RECTL &dst, bool halftone) {
  auto ps = findPS(hps);
  if (!ps || !surface) return;
  RECTL src{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
  drawSurface(*ps, surface, src, dst, halftone ? 0.45 : 1.0);
}

}  // namespace pm

using namespace pm;

PMAPI HBITMAP GpiLoadBitmap(HPS, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight) {
  ApiCall call;
  HBITMAP hbm = loadModuleBitmap(hmod, idBitmap);
  // Unless both sizes are positive, the picture keeps its natural size.
  if (!hbm || lWidth <= 0 || lHeight <= 0) return hbm;
  // A requested size scales the picture once, at loading.
  auto p = bitmapTable().find(hbm);
  cairo_surface_t *scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, lWidth, lHeight);
  cairo_t *cr = cairo_create(scaled);
  // The axes scale independently, so proportions may change: 16 by 16 loaded as 32 by 48 uses
  // factors 2 and 3.
  cairo_scale(cr, static_cast<double>(lWidth) / cairo_image_surface_get_width(p->surface),
              static_cast<double>(lHeight) / cairo_image_surface_get_height(p->surface));
  cairo_set_source_surface(cr, p->surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The Picture's destructor releases only the current surface, so the old one must go before the
  // pointer is replaced. The handle stays valid because the Picture itself is kept.
  cairo_surface_destroy(p->surface);
  p->surface = scaled;
  return hbm;
}

PMAPI BOOL GpiDeleteBitmap(HBITMAP hbm) {
  ApiCall call;
  if (!bitmapTable().remove(hbm)) {
    setError(PMERR_INVALID_HBITMAP, "Invalid bitmap handle");
    return FALSE;
  }
  return TRUE;
}

PMAPI BOOL GpiQueryBitmapSize(HBITMAP hbm, PSIZEL psizl) {
  ApiCall call;
  cairo_surface_t *s = bitmapSurface(hbm);
  if (!s || !psizl) {
    setError(PMERR_INVALID_HBITMAP, "Invalid bitmap handle");
    return FALSE;
  }
  psizl->cx = cairo_image_surface_get_width(s);
  psizl->cy = cairo_image_surface_get_height(s);
  return TRUE;
}

// Without DBM_STRETCH the picture is drawn at its own scale, with its bottom left corner at the
// given point. Success is returned even if the rectangles turn out empty and nothing is drawn.
PMAPI BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG, LONG,
                         ULONG fl) {
  ApiCall call;
  auto ps = checkPS(hpsDst);
  if (!ps) return FALSE;
  cairo_surface_t *s = bitmapSurface(hbm);
  if (!s || !pptlDst) {
    setError(PMERR_INVALID_HBITMAP, "Invalid bitmap handle");
    return FALSE;
  }
  LONG w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  RECTL src = pwrcSrc ? *pwrcSrc : RECTL{0, 0, w, h};
  // Limits the source to the picture: for a width of 32, a range of 16 to 48 becomes 16 to 32, and
  // an unstretched target is then 16 wide.
  src = intersect(src, RECTL{0, 0, w, h});
  RECTL dst;
  if (fl & DBM_STRETCH) {
    // With DBM_STRETCH the caller must pass the address of a full RECTL, since four coordinates
    // are read here and not two.
    dst = *reinterpret_cast<PRECTL>(pptlDst);
  } else {
    dst = RECTL{pptlDst->x, pptlDst->y, pptlDst->x + (src.xRight - src.xLeft),
                pptlDst->y + (src.yTop - src.yBottom)};
  }
  drawSurface(*ps, s, src, dst, (fl & DBM_HALFTONE) ? 0.45 : 1.0);
  return TRUE;
}

// Works as loadModuleBitmap does, but searches the module's pointer list and registers the result
// in the pointer table, so the handle belongs with WinDestroyPointer.
PMAPI HPOINTER WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
  ApiCall call;
  const PMRESOURCES *res = moduleResources(hmod);
  if (!res) {
    setError(PMERR_INVALID_MODULE, "Unknown module handle");
    return 0;
  }
  const PMBITMAPDEF *def = findPicture(res->pointers, res->cPointers, idres);
  cairo_surface_t *s = def ? decodePng(def->png, def->size) : nullptr;
  if (!s) {
    setError(PMERR_RESOURCE_NOT_FOUND, "Pointer resource not found");
    return 0;
  }
  auto p = std::make_shared<Picture>();
  p->surface = s;
  return pointerTable().add(p);
}

PMAPI BOOL WinDestroyPointer(HPOINTER hptr) {
  ApiCall call;
  if (!pointerTable().remove(hptr)) {
    setError(PMERR_INVALID_PARAMETER, "Invalid pointer handle");
    return FALSE;
  }
  return TRUE;
}

PMAPI BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return FALSE;
  cairo_surface_t *s = pointerSurface(hptr);
  if (!s) {
    setError(PMERR_INVALID_PARAMETER, "Invalid pointer handle");
    return FALSE;
  }
  LONG w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // The point is the bottom left corner of the picture, which is drawn at natural size and full
  // opacity.
  drawSurface(*ps, s, RECTL{0, 0, w, h}, RECTL{x, y, x + w, y + h}, 1.0);
  return TRUE;
}
