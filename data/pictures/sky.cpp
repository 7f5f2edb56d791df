// Draws the sky pictures of the alarm windows: the alarm message window's picture (710,
// 511 x 90 pixels), a blue sky with white clouds crossed from left to right by a long silver
// arch, and the quick-time button's picture (1101, 24 x 24 pixels), a patch of the same sky
// with one small cloud.  make-sky.sh builds and runs this program and reduces the message
// picture to 256 colours.
#include <cairo.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

void paintSky(cairo_t *cr, double width, double height) {
  cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, height);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 70 / 255.0, 120 / 255.0, 220 / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 0.6, 120 / 255.0, 165 / 255.0, 245 / 255.0);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, 175 / 255.0, 205 / 255.0, 255 / 255.0);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  (void)width;
}

// A cloud: soft white puffs along a line, each a radial gradient that fades at its edge.
void cloud(cairo_t *cr, double x, double y, double length, double size, unsigned seed) {
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65535.0;
  };
  int puffs = static_cast<int>(length / (size * 0.6)) + 2;
  for (int i = 0; i < puffs; ++i) {
    double px = x + length * i / (puffs - 1) + (next() - 0.5) * size * 0.4;
    double middle = 1.0 - std::fabs(2.0 * i / (puffs - 1) - 1.0);
    double r = size * (0.55 + 0.45 * middle) * (0.8 + 0.4 * next());
    double py = y - r * 0.35 + (next() - 0.5) * size * 0.2;
    cairo_pattern_t *puff = cairo_pattern_create_radial(px, py, 0, px, py, r);
    cairo_pattern_add_color_stop_rgba(puff, 0.0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(puff, 0.6, 0.97, 0.98, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(puff, 1.0, 0.9, 0.94, 1, 0.0);
    cairo_set_source(cr, puff);
    cairo_arc(cr, px, py, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(puff);
  }
}

// The silver arch: a wide flat arc from the lower left to the lower right corner, its band
// shaded from a bright highlight to a grey edge like brushed metal.
void arch(cairo_t *cr, double width, double height) {
  double cx = width / 2, cy = height * 5.2;
  double outer = cy - height * 0.18;
  double band = 7;
  double half = std::asin((width / 2 + 20) / outer);
  cairo_pattern_t *metal = cairo_pattern_create_radial(cx, cy, outer - band, cx, cy, outer);
  cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.55, 0.58, 0.63);
  cairo_pattern_add_color_stop_rgb(metal, 0.35, 0.96, 0.97, 0.99);
  cairo_pattern_add_color_stop_rgb(metal, 0.55, 0.80, 0.83, 0.87);
  cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.50, 0.53, 0.58);
  cairo_set_source(cr, metal);
  cairo_set_line_width(cr, band);
  cairo_arc(cr, cx, cy, outer - band / 2, -kPi / 2 - half, -kPi / 2 + half);
  cairo_stroke(cr);
  cairo_pattern_destroy(metal);
}

bool messagePicture(const char *path) {
  const int width = 511, height = 90;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t *cr = cairo_create(surface);
  paintSky(cr, width, height);
  cloud(cr, -10, 30, 120, 22, 3);
  cloud(cr, 150, 18, 90, 16, 7);
  cloud(cr, 300, 40, 140, 24, 11);
  cloud(cr, 455, 22, 80, 18, 5);
  cloud(cr, 60, 82, 160, 20, 13);
  cloud(cr, 330, 88, 170, 22, 17);
  arch(cr, width, height);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool buttonPicture(const char *path) {
  const int size = 24;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
  cairo_t *cr = cairo_create(surface);
  paintSky(cr, size, size);
  cloud(cr, 4, 15, 14, 6, 3);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sky MESSAGE.png BUTTON.png\n");
    return 2;
  }
  return messagePicture(argv[1]) && buttonPicture(argv[2]) ? 0 : 1;
}
