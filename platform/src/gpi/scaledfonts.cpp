#include "gpi/scaledfonts.h"

#include <cairo.h>

#include <array>
#include <cstddef>

namespace pm {
namespace {

// Cairo has no call that empties its holdovers, but it lets the oldest go for each font that
// joins them once there are 256, and it keeps no font that went wrong.  So stand-in fonts
// push the holdovers out, and then each stand-in is put into error and so let go too: its
// glyphs fail, and a font asked for again while it has failed is dropped and made anew, which
// the stand-in's face then refuses.  One more stand-in than the holdovers also pushes out the
// font that cairo keeps as the most recently used.
constexpr std::size_t kStandIns = 256 + 2;

bool g_standInsOpen = false;

cairo_status_t initStandIn(cairo_scaled_font_t *, cairo_t *, cairo_font_extents_t *) {
  return g_standInsOpen ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_USER_FONT_ERROR;
}

cairo_status_t renderStandIn(cairo_scaled_font_t *, unsigned long, cairo_t *,
                             cairo_text_extents_t *) {
  return CAIRO_STATUS_USER_FONT_ERROR;
}

}  // namespace

void dropUnusedScaledFonts() {
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, 10, 10);
  cairo_matrix_init_identity(&identity);
  // A face for each stand-in: a face whose font refused to be made stays in error.
  std::array<cairo_font_face_t *, kStandIns> faces{};
  g_standInsOpen = true;
  for (cairo_font_face_t *&face : faces) {
    face = cairo_user_font_face_create();
    cairo_user_font_face_set_init_func(face, initStandIn);
    cairo_user_font_face_set_render_glyph_func(face, renderStandIn);
    cairo_scaled_font_destroy(cairo_scaled_font_create(face, &size, &identity, options));
  }
  g_standInsOpen = false;
  const cairo_glyph_t glyph{0, 0, 0};
  for (cairo_font_face_t *face : faces) {
    cairo_scaled_font_t *standIn = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(standIn, &glyph, 1, &extents);
    cairo_scaled_font_destroy(cairo_scaled_font_create(face, &size, &identity, options));
    cairo_scaled_font_destroy(standIn);
    cairo_font_face_destroy(face);
  }
  cairo_font_options_destroy(options);
}

}  // namespace pm
