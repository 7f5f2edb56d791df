// Draws the product picture of the product information window (picture 1105, 515 x 343
// pixels): a night-to-day sky, the product name and slogan at the upper left, and a globe
// with its grid inside a clock bezel at the right.  The lower left stays light, because the
// window's version line and notice lines stand on it in black.  make-product.sh builds and
// runs this program and reduces the result to 256 colours.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 515, kHeight = 343;
constexpr double kPi = 3.14159265358979323846;

// The globe: centre, radius and the tilt of its axis towards the viewer.
constexpr double kGlobeX = 385, kGlobeY = 138, kGlobeR = 101;
constexpr double kTilt = 0.38;      // radians
constexpr double kTurn = -0.35;     // the longitude that faces the viewer, radians
constexpr double kBezelWidth = 13;  // the clock's ring around the globe

void setRgb(cairo_t *cr, int r, int g, int b, double alpha = 1) {
  cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, alpha);
}

void drawSky(cairo_t *cr) {
  cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(sky, 0.00, 12 / 255.0, 30 / 255.0, 84 / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 0.40, 44 / 255.0, 100 / 255.0, 190 / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 0.62, 127 / 255.0, 191 / 255.0, 255 / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 1.00, 190 / 255.0, 228 / 255.0, 255 / 255.0);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);

  // A few stars in the dark upper part, from a fixed sequence so that every run draws the
  // same picture.
  unsigned seed = 20;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  for (int i = 0; i < 46; ++i) {
    double x = next() % kWidth, y = next() % 120;
    double size = 0.5 + (next() % 100) / 90.0;
    double fade = 1.0 - y / 130.0;
    setRgb(cr, 255, 255, 240, 0.35 + 0.6 * fade * (next() % 100) / 100.0);
    cairo_arc(cr, x, y, size, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A point of the sphere (latitude, longitude) seen from the front: screen position and
// whether it lies on the visible half.
struct Projected {
  double x, y;
  bool front;
};

Projected project(double lat, double lon) {
  double x = std::cos(lat) * std::sin(lon - kTurn);
  double y = std::sin(lat);
  double z = std::cos(lat) * std::cos(lon - kTurn);
  // Tilt the axis: the north pole leans towards the viewer.
  double y2 = y * std::cos(kTilt) - z * std::sin(kTilt);
  double z2 = y * std::sin(kTilt) + z * std::cos(kTilt);
  return {kGlobeX + kGlobeR * x, kGlobeY - kGlobeR * y2, z2 > 0};
}

// One grid line as a polyline over its visible part.
void strokeCurve(cairo_t *cr, const std::vector<Projected> &points) {
  bool drawing = false;
  for (const Projected &p : points) {
    if (!p.front) {
      drawing = false;
      continue;
    }
    if (drawing)
      cairo_line_to(cr, p.x, p.y);
    else
      cairo_move_to(cr, p.x, p.y);
    drawing = true;
  }
  cairo_stroke(cr);
}

void drawGlobe(cairo_t *cr) {
  // The clock's bezel: a golden ring with a darker rim.
  cairo_pattern_t *ring = cairo_pattern_create_linear(kGlobeX - kGlobeR, kGlobeY - kGlobeR,
                                                      kGlobeX + kGlobeR, kGlobeY + kGlobeR);
  cairo_pattern_add_color_stop_rgb(ring, 0, 1.0, 0.93, 0.55);
  cairo_pattern_add_color_stop_rgb(ring, 0.5, 0.86, 0.66, 0.18);
  cairo_pattern_add_color_stop_rgb(ring, 1, 0.55, 0.38, 0.08);
  cairo_set_source(cr, ring);
  cairo_arc(cr, kGlobeX, kGlobeY, kGlobeR + kBezelWidth, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(ring);
  setRgb(cr, 90, 60, 10);
  cairo_set_line_width(cr, 1.5);
  cairo_arc(cr, kGlobeX, kGlobeY, kGlobeR + kBezelWidth, 0, 2 * kPi);
  cairo_stroke(cr);

  // The hour marks on the ring.
  for (int hour = 0; hour < 12; ++hour) {
    double a = hour * kPi / 6;
    double inner = kGlobeR + 3, outer = kGlobeR + kBezelWidth - 3;
    double width = hour % 3 == 0 ? 4.0 : 2.0;
    setRgb(cr, 70, 40, 0);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, kGlobeX + inner * std::sin(a), kGlobeY - inner * std::cos(a));
    cairo_line_to(cr, kGlobeX + outer * std::sin(a), kGlobeY - outer * std::cos(a));
    cairo_stroke(cr);
  }

  // The sea, lit from the upper left.
  cairo_pattern_t *sea = cairo_pattern_create_radial(kGlobeX - 40, kGlobeY - 45, 8, kGlobeX,
                                                     kGlobeY, kGlobeR);
  cairo_pattern_add_color_stop_rgb(sea, 0, 0.62, 0.86, 1.0);
  cairo_pattern_add_color_stop_rgb(sea, 0.55, 0.13, 0.47, 0.86);
  cairo_pattern_add_color_stop_rgb(sea, 1, 0.03, 0.16, 0.42);
  cairo_set_source(cr, sea);
  cairo_arc(cr, kGlobeX, kGlobeY, kGlobeR, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(sea);

  // Meridians every 30 degrees and parallels every 30 degrees, the equator stronger.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int m = 0; m < 12; ++m) {
    std::vector<Projected> line;
    for (int i = 0; i <= 90; ++i) line.push_back(project(-kPi / 2 + i * kPi / 90, m * kPi / 6));
    setRgb(cr, 220, 240, 255, 0.55);
    cairo_set_line_width(cr, 1.1);
    strokeCurve(cr, line);
  }
  for (int p = -2; p <= 2; ++p) {
    std::vector<Projected> line;
    for (int i = 0; i <= 180; ++i) line.push_back(project(p * kPi / 6, i * 2 * kPi / 180));
    setRgb(cr, p == 0 ? 255 : 220, p == 0 ? 236 : 240, p == 0 ? 150 : 255, p == 0 ? 0.9 : 0.55);
    cairo_set_line_width(cr, p == 0 ? 1.8 : 1.1);
    strokeCurve(cr, line);
  }

  // The clock's hands at ten past ten, with a shadow on the sea.
  struct Hand {
    double angle, length, width;
  };
  const Hand hands[] = {{(10 + 10 / 60.0) * kPi / 6, kGlobeR * 0.55, 6},
                        {10 * kPi / 30, kGlobeR * 0.86, 3.5}};
  for (int shadow = 1; shadow >= 0; --shadow) {
    for (const Hand &h : hands) {
      double dx = shadow ? 3 : 0, dy = shadow ? 3 : 0;
      if (shadow)
        setRgb(cr, 0, 20, 60, 0.45);
      else
        setRgb(cr, 255, 230, 80);
      cairo_set_line_width(cr, h.width);
      cairo_move_to(cr, kGlobeX + dx, kGlobeY + dy);
      cairo_line_to(cr, kGlobeX + dx + h.length * std::sin(h.angle),
                    kGlobeY + dy - h.length * std::cos(h.angle));
      cairo_stroke(cr);
    }
  }
  setRgb(cr, 255, 230, 80);
  cairo_arc(cr, kGlobeX, kGlobeY, 6, 0, 2 * kPi);
  cairo_fill(cr);
  setRgb(cr, 120, 80, 0);
  cairo_arc(cr, kGlobeX, kGlobeY, 2.2, 0, 2 * kPi);
  cairo_fill(cr);
}

// A text with a soft dark shadow; answers the height of the layout.
int drawText(cairo_t *cr, const char *font, const char *text, double x, double y, int r, int g,
             int b) {
  PangoLayout *layout = pango_cairo_create_layout(cr);
  PangoFontDescription *desc = pango_font_description_from_string(font);
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, text, -1);
  for (int i = 3; i >= 1; --i) {
    setRgb(cr, 0, 10, 40, 0.22);
    cairo_move_to(cr, x + i, y + i);
    pango_cairo_show_layout(cr, layout);
  }
  setRgb(cr, r, g, b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  int width, height;
  pango_layout_get_pixel_size(layout, &width, &height);
  pango_font_description_free(desc);
  g_object_unref(layout);
  return height;
}

void drawTitle(cairo_t *cr) {
  double y = 22;
  y += drawText(cr, "Liberation Sans Bold Italic 62px", "Tamzel", 26, y, 255, 230, 80);
  drawText(cr, "Liberation Serif Bold Italic 23px", "World Time at a Glance", 30, y - 4, 255, 230,
           127);
  // A thin golden rule under the slogan.
  cairo_pattern_t *rule = cairo_pattern_create_linear(30, 0, 262, 0);
  cairo_pattern_add_color_stop_rgba(rule, 0, 1.0, 0.9, 0.5, 0.95);
  cairo_pattern_add_color_stop_rgba(rule, 1, 1.0, 0.9, 0.5, 0.0);
  cairo_set_source(cr, rule);
  cairo_rectangle(cr, 30, y + 32, 232, 2);
  cairo_fill(cr);
  cairo_pattern_destroy(rule);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t *cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  drawSky(cr);
  drawGlobe(cr);
  drawTitle(cr);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s: %s\n", argv[1], cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
