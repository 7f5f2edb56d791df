// What the fonts give back at rest: the font map with its fonts, and cairo's caches of fonts
// once no font is left; a line still alive keeps them; text drawn after the release has the
// same pixels as before it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "gpi/font.h"

namespace {

cairo_user_data_key_t g_goneKey;

void noteGone(void *flag) { *static_cast<bool *>(flag) = true; }

// A scaled font of the toy face let go at once, with a flag that its end sets: cairo keeps it
// among its unused fonts (its holdovers).
void letGoWatchedFont(const char *family, double size, bool *gone) {
  cairo_font_face_t *face =
      cairo_toy_font_face_create(family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_matrix_t matrix, identity;
  cairo_matrix_init_scale(&matrix, size, size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_scaled_font_t *font = cairo_scaled_font_create(face, &matrix, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  cairo_scaled_font_set_user_data(font, &g_goneKey, gone, noteGone);
  cairo_scaled_font_destroy(font);
}

// Rests, again and again for up to a second, until the fonts and cairo's caches went; false
// when they never did.  Pango's start-up task holds each new font map for a moment, on a thread
// of its own, and the map goes only with its last holder.
bool restUntilFontsWent(bool nothingElseDraws = true) {
  for (int i = 0; i < 100; ++i) {
    if (pm::releaseFontsAtRest(nothingElseDraws)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(FontsAtRest, CairosUnusedFontsGoOnlyWhenNoLineIsLeftAndNothingElseDraws) {
  const pm::FontSpec font = pm::parseFontName("10.Helv Bold", 1.0);
  struct Case {
    const char *what;
    bool lineLeft;
    bool nothingElseDraws;
    bool cachesGo;
  } cases[] = {
      {"no line left, nothing else draws", false, true, true},
      {"a line still alive", true, true, false},
      {"another thread may draw", false, false, false},
  };
  for (const Case &c : cases) {
    auto line = std::make_unique<pm::ShapedText>(font, "Alarm 12:34", -1);
    const int width = line->width();
    if (!c.lineLeft) line.reset();
    bool gone = false;
    letGoWatchedFont("Liberation Serif", 29, &gone);
    EXPECT_EQ(restUntilFontsWent(c.nothingElseDraws), c.cachesGo) << c.what;
    EXPECT_EQ(gone, c.cachesGo) << c.what;
    // The line that stayed still measures and draws with its font.
    if (line) {
      EXPECT_EQ(line->width(), width) << c.what;
    }
    line.reset();
    EXPECT_TRUE(restUntilFontsWent()) << c.what;
    EXPECT_TRUE(gone) << c.what;
  }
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
    pm::releaseFontsAtRest(true);
    EXPECT_EQ(drawnLine(font, "Set Preferences", nullptr), line) << name;
    EXPECT_EQ(drawnLine(font, nullptr, &kept), keptLine) << name;
    EXPECT_EQ(pm::textWidth(font, "Set Preferences"), width) << name;
    const pm::FontPixels after = pm::fontPixels(font);
    EXPECT_EQ(after.ascent, metrics.ascent) << name;
    EXPECT_EQ(after.height, metrics.height) << name;
    EXPECT_EQ(after.averageCharWidth, metrics.averageCharWidth) << name;
  }
  // With no line left the rest empties cairo's caches too; text then draws the same again.
  const pm::FontSpec font = pm::parseFontName("10.Helv Bold", 1.0);
  const std::vector<unsigned char> before = drawnLine(font, "Set Preferences", nullptr);
  EXPECT_TRUE(restUntilFontsWent());
  EXPECT_EQ(drawnLine(font, "Set Preferences", nullptr), before);
}

}  // namespace
