// Draws the four icons of the setup dialog, 32 x 32 pixels with transparency: the local time
// zone (a globe with a place mark), the clock, the calendar and the alarm (a bell).  They
// stand on the dialog's light blue, so each has a dark outline.  make-setup-icons.sh builds
// and runs this program.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The drawing code uses literal coordinates on a 32-unit grid, so changing this value resizes the
// canvas without scaling the icons.
constexpr int kSize = 32;
constexpr double kPi = 3.14159265358979323846;

void rgb(cairo_t *cr, int r, int g, int b, double a = 1) {
  cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a);
}

// Strokes the current path and uses it up, so callers that want both a filled and an outlined
// shape fill first with cairo_fill_preserve. The dark colour and the line width stay set in the
// context, so the next shape must set its own.
void outline(cairo_t *cr, double width = 1.4) {
  rgb(cr, 20, 30, 60);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void drawLocalZone(cairo_t *cr) {
  // The globe.
  cairo_pattern_t *sea = cairo_pattern_create_radial(12, 13, 2, 15, 17, 13);
  cairo_pattern_add_color_stop_rgb(sea, 0, 0.6, 0.85, 1.0);
  cairo_pattern_add_color_stop_rgb(sea, 1, 0.05, 0.3, 0.7);
  cairo_set_source(cr, sea);
  cairo_arc(cr, 15, 17, 12.5, 0, 2 * kPi);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(sea);
  outline(cr);
  rgb(cr, 230, 245, 255, 0.8);
  cairo_set_line_width(cr, 0.9);
  // Each pass draws one meridian pair as an ellipse: a circle of radius 12.5 squeezed across by rx
  // / 12.5, for example 4.5 / 12.5 = 0.36. The scale is undone before the stroke, because
  // otherwise the pen would be squeezed too and the line would be uneven.
  for (double rx : {4.5, 9.0}) {
    cairo_save(cr);
    cairo_translate(cr, 15, 17);
    cairo_scale(cr, rx / 12.5, 1);
    cairo_arc(cr, 0, 0, 12.5, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, 15, 4.5);
  cairo_line_to(cr, 15, 29.5);
  cairo_move_to(cr, 2.5, 17);
  cairo_line_to(cr, 27.5, 17);
  // The parallels lie 6.5 above and below the centre, where half the chord is sqrt(12.5² - 6.5²),
  // about 10.7. Ending them 10.5 from x = 15 keeps them just inside the globe's edge.
  cairo_move_to(cr, 4.5, 10.5);
  cairo_line_to(cr, 25.5, 10.5);
  cairo_move_to(cr, 4.5, 23.5);
  cairo_line_to(cr, 25.5, 23.5);
  cairo_stroke(cr);
  // The place mark: a red drop with a white centre, its tip on the globe.
  cairo_move_to(cr, 23, 19);
  cairo_curve_to(cr, 20, 14, 17.5, 11, 17.5, 8);
  // Angles grow clockwise on the screen because y points down, so pi to 2 pi runs over the top.
  // The arc starts at (17.5, 8), where the first curve ended, and the second curve mirrors the
  // first about x = 23.
  cairo_arc(cr, 23, 8, 5.5, kPi, 2 * kPi);
  cairo_curve_to(cr, 28.5, 11, 26, 14, 23, 19);
  cairo_close_path(cr);
  rgb(cr, 225, 30, 30);
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  rgb(cr, 255, 255, 255);
  cairo_arc(cr, 23, 8, 2.1, 0, 2 * kPi);
  cairo_fill(cr);
}

void drawClock(cairo_t *cr) {
  cairo_arc(cr, 16, 16, 14, 0, 2 * kPi);
  rgb(cr, 95, 191, 0);
  cairo_fill_preserve(cr);
  outline(cr);
  cairo_arc(cr, 16, 16, 11, 0, 2 * kPi);
  rgb(cr, 255, 255, 240);
  cairo_fill(cr);
  rgb(cr, 40, 40, 40);
  for (int hour = 0; hour < 12; ++hour) {
    // The angle counts clockwise from twelve, hence sine for x and minus cosine for y: hour 3
    // gives pi / 2 and a mark pointing right. Quarter marks are 3 long, the others 1.5.
    double a = hour * kPi / 6, inner = hour % 3 == 0 ? 7.5 : 9, outer = 10.5;
    cairo_set_line_width(cr, hour % 3 == 0 ? 1.6 : 1.0);
    cairo_move_to(cr, 16 + inner * std::sin(a), 16 - inner * std::cos(a));
    cairo_line_to(cr, 16 + outer * std::sin(a), 16 - outer * std::cos(a));
    cairo_stroke(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.2);
  cairo_move_to(cr, 16, 16);
  // The hour hand stands at 10.2 hours, or 306 degrees, and the minute hand below at 2 hours, or
  // 60 degrees, so together they show about ten past ten.
  cairo_line_to(cr, 16 + 5.5 * std::sin(10.2 * kPi / 6), 16 - 5.5 * std::cos(10.2 * kPi / 6));
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, 16, 16);
  cairo_line_to(cr, 16 + 8.5 * std::sin(2 * kPi / 6), 16 - 8.5 * std::cos(2 * kPi / 6));
  cairo_stroke(cr);
  rgb(cr, 200, 30, 30);
  cairo_arc(cr, 16, 16, 1.6, 0, 2 * kPi);
  cairo_fill(cr);
}

void drawCalendar(cairo_t *cr) {
  // The page with its red head.
  cairo_rectangle(cr, 3.5, 5.5, 25, 23);
  rgb(cr, 255, 255, 255);
  cairo_fill_preserve(cr);
  outline(cr);
  // The head is inset by 0.7, half the outline's width of 1.4, so it does not paint over the
  // page's border: 3.5 + 0.7 = 4.2 and 25 - 1.4 = 23.6.
  cairo_rectangle(cr, 4.2, 6.2, 23.6, 6);
  rgb(cr, 210, 40, 40);
  cairo_fill(cr);
  // Two rings.
  rgb(cr, 60, 60, 70);
  cairo_set_line_width(cr, 1.6);
  for (double x : {10.0, 22.0}) {
    cairo_move_to(cr, x, 3);
    cairo_line_to(cr, x, 8.5);
    cairo_stroke(cr);
  }
  // The days: a grid of small squares, one marked.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      // The last square starts at x = 24, y = 24.7 and ends at 27 and 26.9, inside the border,
      // whose inner edge is at 27.8.
      double x = 6 + column * 4.5, y = 14.5 + row * 3.4;
      if (row == 2 && column == 3)
        rgb(cr, 210, 40, 40);
      else
        rgb(cr, 124, 66, 188);
      cairo_rectangle(cr, x, y, 3, 2.2);
      cairo_fill(cr);
    }
  }
}

void drawAlarm(cairo_t *cr) {
  // The bell.
  cairo_move_to(cr, 5, 24);
  cairo_curve_to(cr, 8, 21, 8, 17, 8.5, 13);
  cairo_curve_to(cr, 9, 7.5, 12, 5, 16, 5);
  cairo_curve_to(cr, 20, 5, 23, 7.5, 23.5, 13);
  cairo_curve_to(cr, 24, 17, 24, 21, 27, 24);
  cairo_close_path(cr);
  cairo_pattern_t *gold = cairo_pattern_create_linear(6, 0, 26, 0);
  cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.92, 0.5);
  cairo_pattern_add_color_stop_rgb(gold, 0.6, 0.95, 0.72, 0.15);
  cairo_pattern_add_color_stop_rgb(gold, 1, 0.65, 0.45, 0.05);
  cairo_set_source(cr, gold);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gold);
  outline(cr);
  // The knob, the rim and the clapper.
  cairo_arc(cr, 16, 4, 1.8, 0, 2 * kPi);
  rgb(cr, 120, 80, 10);
  cairo_fill(cr);
  // Painted after the bell, the rim covers the outlined base line at y = 24.
  cairo_rectangle(cr, 4, 23.5, 24, 2.5);
  rgb(cr, 160, 110, 20);
  cairo_fill_preserve(cr);
  outline(cr, 1.0);
  cairo_arc(cr, 16, 28, 2.3, 0, 2 * kPi);
  rgb(cr, 120, 80, 10);
  cairo_fill_preserve(cr);
  outline(cr, 1.0);
  // Two ringing strokes.
  rgb(cr, 200, 30, 30);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Negative angles lie above the centre; the two strokes mirror each other about x = 16.
  cairo_arc(cr, 16, 14, 13.5, -kPi * 0.95, -kPi * 0.75);
  cairo_stroke(cr);
  cairo_arc(cr, 16, 14, 13.5, -kPi * 0.25, -kPi * 0.05);
  cairo_stroke(cr);
}

// The ARGB32 surface starts fully transparent, so whatever the draw function leaves unpainted
// stays see-through. A surface that could not be created also shows up as a failed write. The
// folder must already exist.
bool write(const std::string &folder, const char *name, void (*draw)(cairo_t *)) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t *cr = cairo_create(surface);
  draw(cr);
  cairo_destroy(cr);
  const std::string path = folder + "/" + name;
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "%s: cannot write\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  // The && chain stops at the first failure: later icons are not drawn, while those already
  // written stay in the folder.
  const bool ok = write(argv[1], "setup-localzone.png", drawLocalZone) &&
                  write(argv[1], "setup-clock.png", drawClock) &&
                  write(argv[1], "setup-calendar.png", drawCalendar) &&
                  write(argv[1], "setup-alarm.png", drawAlarm);
  return ok ? 0 : 1;
}
