// What the fonts give back at rest: cairo's unused scaled fonts go, those in use stay, and text
// drawn after the release has the same pixels as before it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpi/font.h"
#include "gpi/scaledfonts.h"

namespace {

cairo_user_data_key_t g_goneKey;

void noteGone(void *flag) { *static_cast<bool *>(flag) = true; }

// A scaled font of the toy face, with a flag that its end sets.
cairo_scaled_font_t *watchedFont(const char *family, double size, bool *gone) {
  cairo_font_face_t *face =
      cairo_toy_font_face_create(family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_matrix_t matrix, identity;
  cairo_matrix_init_scale(&matrix, size, size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_scaled_font_t *font = cairo_scaled_font_create(face, &matrix, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  if (!cairo_scaled_font_get_user_data(font, &g_goneKey))
    cairo_scaled_font_set_user_data(font, &g_goneKey, gone, noteGone);
  return font;
}

double advanceOfW(cairo_scaled_font_t *font) {
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(font, "W", &extents);
  return extents.x_advance;
}

TEST(FontsAtRest, UnusedScaledFontsGoAndFontsInUseStay) {
  bool keptGone = false, unusedGone = false;
  cairo_scaled_font_t *kept = watchedFont("Liberation Sans", 23, &keptGone);
  const double keptAdvance = advanceOfW(kept);
  cairo_scaled_font_destroy(watchedFont("Liberation Serif", 29, &unusedGone));
  pm::dropUnusedScaledFonts();
  EXPECT_TRUE(unusedGone);
  EXPECT_FALSE(keptGone);
  EXPECT_EQ(cairo_scaled_font_status(kept), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(advanceOfW(kept), keptAdvance);
  // Asked for again, the font in use is the same one.
  bool again = false;
  cairo_scaled_font_t *same = watchedFont("Liberation Sans", 23, &again);
  EXPECT_EQ(same, kept);
  cairo_scaled_font_destroy(same);
  cairo_scaled_font_destroy(kept);
  // Dropped twice in a row, nothing is left to drop and nothing breaks.
  pm::dropUnusedScaledFonts();
  pm::dropUnusedScaledFonts();
  EXPECT_TRUE(keptGone);
}

std::vector<unsigned char> drawnLine(const pm::FontSpec &font, const char *text,
                                     const pm::ShapedText *kept) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 40);
  cairo_t *cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0.5);
  if (kept)
    kept->draw(cr, 4, 28);
  else
    pm::drawTextLine(cr, font, 4, 28, text, 1);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char *data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * 40);
  cairo_surface_destroy(surface);
  return pixels;
}

TEST(FontsAtRest, TextDrawsTheSamePixelsAfterItsFontsWent) {
  const char *names[] = {"10.Helv Bold", "12.Tms Rmn Bold Italic", "8.Helv", "4.System VIO"};
  for (const char *name : names) {
    const pm::FontSpec font = pm::parseFontName(name, 1.0);
    const pm::ShapedText kept(font, "Alarm 12:34", -1);
    const pm::FontPixels metrics = pm::fontPixels(font);
    const int width = pm::textWidth(font, "Set Preferences");
    const std::vector<unsigned char> line = drawnLine(font, "Set Preferences", nullptr);
    const std::vector<unsigned char> keptLine = drawnLine(font, nullptr, &kept);
    pm::releaseFontsAtRest();
    EXPECT_EQ(drawnLine(font, "Set Preferences", nullptr), line) << name;
    EXPECT_EQ(drawnLine(font, nullptr, &kept), keptLine) << name;
    EXPECT_EQ(pm::textWidth(font, "Set Preferences"), width) << name;
    const pm::FontPixels after = pm::fontPixels(font);
    EXPECT_EQ(after.ascent, metrics.ascent) << name;
    EXPECT_EQ(after.height, metrics.height) << name;
    EXPECT_EQ(after.averageCharWidth, metrics.averageCharWidth) << name;
  }
}

}  // namespace
