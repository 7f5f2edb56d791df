// Internal access to the pictures behind bitmap and pointer handles.
#pragma once

#include <cairo.h>

#include <cstddef>

#include "pm/types.h"

namespace pm {

// A new image surface from PNG bytes, or nullptr when they are not a readable PNG.
cairo_surface_t *decodePng(const unsigned char *png, size_t size);
cairo_surface_t *bitmapSurface(HBITMAP hbm);
cairo_surface_t *pointerSurface(HPOINTER hptr);
HBITMAP loadModuleBitmap(HMODULE hmod, ULONG id);
// Draws a whole picture stretched over dst (window coordinates of the space).
void drawPicture(HPS hps, cairo_surface_t *surface, const RECTL &dst, bool halftone);

}  // namespace pm
