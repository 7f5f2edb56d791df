#include "gpi/font.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pm {
namespace {

// Pango's objects are not thread-safe; measuring and drawing text take this lock.
std::recursive_mutex &pangoLock() {
  static auto *m = new std::recursive_mutex();
  return *m;
}

struct FaceMapping {
  const char *face;
  const char *family;
};

// The advance of Liberation Mono's characters, in ems.
constexpr double kMonospaceAdvance = 0.6;

// Faces of the original desktop and the families that stand in for them.
constexpr FaceMapping kFaces[] = {
    {"times new roman", "Liberation Serif"},
    {"tms rmn", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"helv", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"system proportional", "Liberation Sans"},
    {"warpsans", "Liberation Sans"},
    {"system vio", "Liberation Mono"},
    {"system monospaced", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"courier new", "Liberation Mono"},
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Strips one attribute word ("Bold", "Italic", "Underscore") from the end of the face name,
// written after a blank or a dot.
bool stripAttribute(std::string &face, const char *word) {
  std::string lw = lower(face);
  std::string w = lower(word);
  if (lw.size() <= w.size()) return false;
  size_t at = lw.size() - w.size();
  if (lw.compare(at, w.size(), w) != 0) return false;
  char sep = face[at - 1];
  if (sep != ' ' && sep != '.') return false;
  face.erase(at - 1);
  return true;
}

std::atomic<unsigned long> g_shapes{0};

// The program's one font map, under the text lock (pango's default map is one per thread): the
// rest lets it go with all its fonts at once and can tell when none is left.
PangoFontMap *g_fontMap = nullptr;

PangoLayout *makeLayout(cairo_t *cr, const FontSpec &font, std::string_view utf8,
                        int underlineByte) {
  g_shapes.fetch_add(1, std::memory_order_relaxed);
  if (!g_fontMap) g_fontMap = pango_cairo_font_map_new();
  PangoContext *context = pango_font_map_create_context(g_fontMap);
  pango_cairo_update_context(cr, context);
  PangoLayout *layout = pango_layout_new(context);
  g_object_unref(context);
  PangoFontDescription *desc = pango_font_description_new();
  pango_font_description_set_family(desc, font.family.c_str());
  pango_font_description_set_absolute_size(desc, font.pixelSize * PANGO_SCALE);
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  PangoAttrList *attrs = pango_attr_list_new();
  if (font.underline)
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (underlineByte >= 0 && static_cast<size_t>(underlineByte) < utf8.size()) {
    PangoAttribute *u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    u->start_index = underlineByte;
    const char *next = g_utf8_next_char(utf8.data() + underlineByte);
    u->end_index = static_cast<guint>(next - utf8.data());
    pango_attr_list_insert(attrs, u);
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  return layout;
}

// The context that lines are laid out for (under the text lock); the rest destroys it.
cairo_t *g_scratch = nullptr;

cairo_t *scratchContext() {
  if (!g_scratch) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    g_scratch = cairo_create(surface);
    cairo_surface_destroy(surface);
  }
  return g_scratch;
}

// The image cut to the pixels its glyphs cover (a field keeps the images of many texts).
GlyphImage trimmed(const GlyphImage &image) {
  int top = image.height, bottom = -1, left = image.width, right = -1;
  for (int row = 0; row < image.height; ++row) {
    const unsigned char *line = image.coverage.data() + static_cast<ptrdiff_t>(row) * image.stride;
    for (int col = 0; col < image.width; ++col) {
      if (line[col] == 0) continue;
      top = std::min(top, row);
      bottom = row;
      left = std::min(left, col);
      right = std::max(right, col);
    }
  }
  if (bottom < 0) return {};
  GlyphImage cut;
  cut.width = right - left + 1;
  cut.height = bottom - top + 1;
  cut.stride = cut.width;
  cut.left = image.left + left;
  cut.top = image.top + top;
  cut.coverage.resize(static_cast<size_t>(cut.width) * cut.height);
  for (int row = 0; row < cut.height; ++row)
    std::memcpy(cut.coverage.data() + static_cast<ptrdiff_t>(row) * cut.stride,
                image.coverage.data() + static_cast<ptrdiff_t>(top + row) * image.stride + left,
                static_cast<size_t>(cut.width));
  return cut;
}

// What tells two fonts apart for pango.
std::string fontKey(const FontSpec &font) {
  char size[32];
  std::snprintf(size, sizeof size, "%.3f", font.pixelSize);
  return font.family + '\n' + size + (font.bold ? 'b' : '-') + (font.italic ? 'i' : '-') +
         (font.underline ? 'u' : '-');
}

// The laid-out lines of all windows, most recently used first.  The limits: a window's lines
// (a word-wrapped static draws several; a field that counts, as the clock's seconds do, shows
// sixty texts in turn and so shapes none after its first round) and a bound for all of them
// together.  A window's lines go when it is destroyed.
constexpr size_t kLinesPerWindow = 64;
constexpr size_t kLinesInAll = 256;

struct ShapeCache {
  struct Entry {
    std::string key;
    HWND owner;
    std::shared_ptr<const ShapedText> text;
  };
  std::list<Entry> lines;
  std::unordered_map<std::string, std::list<Entry>::iterator> index;
  std::unordered_map<HWND, size_t> perOwner;

  void drop(std::list<Entry>::iterator it) {
    index.erase(it->key);
    if (--perOwner[it->owner] == 0) perOwner.erase(it->owner);
    lines.erase(it);
  }
  // The least recently used line of the owner.
  void dropOldestOf(HWND owner) {
    for (auto it = lines.end(); it != lines.begin();) {
      --it;
      if (it->owner == owner) {
        drop(it);
        return;
      }
    }
  }
};

ShapeCache &shapeCache() {
  static auto *cache = new ShapeCache();
  return *cache;
}

// The metrics of the fonts measured so far, by font key (under the text lock).
std::map<std::string, FontPixels> &measuredFonts() {
  static auto *measured = new std::map<std::string, FontPixels>();
  return *measured;
}

}  // namespace

FontSpec parseFontName(const char *name, double scale) {
  FontSpec spec;
  std::string text = (name && *name) ? name : kDefaultFontName;
  // Point sizes are whole numbers, followed by a dot and the face name.
  char *end = nullptr;
  long points = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '.' || points <= 0 || points > 400 || end[1] == '\0') {
    if (text != kDefaultFontName) return parseFontName(kDefaultFontName, scale);
    return spec;
  }
  std::string face = end + 1;
  spec.name = text;
  for (bool again = true; again;) {
    again = false;
    if (stripAttribute(face, "Bold")) spec.bold = again = true;
    if (stripAttribute(face, "Italic")) spec.italic = again = true;
    if (stripAttribute(face, "Underscore")) spec.underline = again = true;
  }
  spec.family = face;
  std::string lf = lower(face);
  for (const FaceMapping &m : kFaces)
    if (lf == m.face) spec.family = m.family;
  if (lf == "system vio") {
    // The text-mode font of the original desktop came in character cells, and templates name
    // its small sizes for fields a few cells wide: "3.System VIO" puts three digits into 8
    // units, "4.System VIO" two into 7 and four into 16.  Size n is read as cells n + 1 pixels
    // wide at 96 DPI, the widest those fields hold; as an outline size it would be 4 or 5
    // pixels high, too small to read.
    spec.pixelSize = (static_cast<double>(points) + 1.0) / kMonospaceAdvance * scale;
    return spec;
  }
  // Points at 96 pixels per inch, times the display scale.
  spec.pixelSize = static_cast<double>(points) * 96.0 / 72.0 * scale;
  return spec;
}

FontPixels fontPixels(const FontSpec &font) {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  // Few fonts are in use; should many be, the table starts again.
  std::map<std::string, FontPixels> &measured = measuredFonts();
  const std::string key = fontKey(font);
  if (auto it = measured.find(key); it != measured.end()) return it->second;
  if (measured.size() >= 64) measured.clear();
  PangoLayout *layout = makeLayout(scratchContext(), font, "x", -1);
  PangoContext *context = pango_layout_get_context(layout);
  PangoFontDescription *desc =
      pango_font_description_copy(pango_layout_get_font_description(layout));
  PangoFontMetrics *metrics = pango_context_get_metrics(context, desc, nullptr);
  FontPixels px;
  px.ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics));
  px.descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
  px.height = px.ascent + px.descent;
  px.averageCharWidth =
      std::max(1, PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics)));
  pango_font_metrics_unref(metrics);
  pango_font_description_free(desc);
  g_object_unref(layout);
  px.maxCharIncrement = std::max(px.averageCharWidth, textWidth(font, "W"));
  measured[key] = px;
  return px;
}

int textWidth(const FontSpec &font, std::string_view utf8) {
  if (utf8.empty()) return 0;
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  PangoLayout *layout = makeLayout(scratchContext(), font, utf8, -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  return width;
}

void drawTextLine(cairo_t *cr, const FontSpec &font, double x, double baselineY,
                  std::string_view utf8, int underlineByte) {
  if (utf8.empty()) return;
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  PangoLayout *layout = makeLayout(cr, font, utf8, underlineByte);
  double baseline = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
  cairo_move_to(cr, x, baselineY - baseline);
  pango_cairo_show_layout(cr, layout);
  cairo_new_path(cr);
  g_object_unref(layout);
}

ShapedText::ShapedText(const FontSpec &font, std::string_view utf8, int underlineByte) {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  layout_ = makeLayout(scratchContext(), font, utf8, underlineByte);
  int height = 0;
  pango_layout_get_pixel_size(layout_, &width_, &height);
  baseline_ = pango_layout_get_baseline(layout_) / static_cast<double>(PANGO_SCALE);
}

ShapedText::~ShapedText() {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  g_object_unref(layout_);
}

RECTL ShapedText::ink() const {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  if (!inkMeasured_) {
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout_, &ink, nullptr);
    // Pango's y runs down from the top of the layout, whose baseline lies baseline_ below it.
    const LONG baseline = static_cast<LONG>(std::lround(baseline_));
    ink_ = RECTL{ink.x, baseline - (ink.y + ink.height), ink.x + ink.width, baseline - ink.y};
    inkMeasured_ = true;
  }
  return ink_;
}

void ShapedText::draw(cairo_t *cr, double x, double baselineY) const {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  // The layout belongs to the measuring context.  Windows draw on image surfaces without a
  // scale, which render it to the same pixels as a layout of their own; updating it to the
  // target context would lay it out again on every draw.
  cairo_move_to(cr, x, baselineY - baseline_);
  pango_cairo_show_layout(cr, layout_);
  cairo_new_path(cr);
}

GlyphImage ShapedText::glyphImage() const {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  PangoRectangle ink;
  pango_layout_get_extents(layout_, &ink, nullptr);
  // The glyphs' box (pango's y runs down from the layout's top, baseline_ above the baseline),
  // in whole pixels with a margin for antialiasing.
  constexpr int kMargin = 2;
  const double scale = PANGO_SCALE;
  GlyphImage image;
  image.left = static_cast<int>(std::floor(ink.x / scale)) - kMargin;
  image.top = static_cast<int>(std::floor(ink.y / scale - baseline_)) - kMargin;
  image.width = static_cast<int>(std::ceil((ink.x + ink.width) / scale)) + kMargin - image.left;
  image.height =
      static_cast<int>(std::ceil((ink.y + ink.height) / scale - baseline_)) + kMargin - image.top;
  if (ink.width <= 0 || ink.height <= 0 || image.width <= 0 || image.height <= 0) return {};
  image.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, image.width);
  image.coverage.assign(static_cast<size_t>(image.stride) * image.height, 0);
  cairo_surface_t *mask = cairo_image_surface_create_for_data(
      image.coverage.data(), CAIRO_FORMAT_A8, image.width, image.height, image.stride);
  cairo_t *cr = cairo_create(mask);
  // Added up glyph by glyph, as cairo does when it draws the glyphs themselves.
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  cairo_move_to(cr, -image.left, -baseline_ - image.top);
  pango_cairo_show_layout(cr, layout_);
  cairo_destroy(cr);
  cairo_surface_finish(mask);
  cairo_surface_destroy(mask);
  return trimmed(image);
}

ShapedText::Span ShapedText::charactersWithin(int lo, int hi) const {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  const size_t length = std::strlen(pango_layout_get_text(layout_));
  const Span whole{0, length, 0};
  size_t begin = length, end = 0, bytes = 0;
  int x = 0;
  PangoLayoutIter *iter = pango_layout_get_iter(layout_);
  std::vector<std::pair<size_t, PangoRectangle>> clusters;
  do {
    PangoRectangle logical;
    pango_layout_iter_get_cluster_extents(iter, nullptr, &logical);
    clusters.emplace_back(static_cast<size_t>(pango_layout_iter_get_index(iter)), logical);
  } while (pango_layout_iter_next_cluster(iter));
  pango_layout_iter_free(iter);
  // A cluster's bytes run to the next cluster's start in the text.
  std::vector<size_t> starts;
  for (const auto &cluster : clusters) starts.push_back(cluster.first);
  starts.push_back(length);
  std::sort(starts.begin(), starts.end());
  for (const auto &[index, logical] : clusters) {
    const double left = logical.x / static_cast<double>(PANGO_SCALE);
    const double right = (logical.x + logical.width) / static_cast<double>(PANGO_SCALE);
    if (right <= lo || left >= hi) continue;
    const size_t next = *std::upper_bound(starts.begin(), starts.end(), index);
    if (index < begin) {
      begin = index;
      x = static_cast<int>(std::lround(left));
    }
    end = std::max(end, next);
    bytes += next - index;
  }
  if (begin >= end || bytes != end - begin || (begin == 0 && end == length)) return whole;
  return Span{begin, end, x};
}

std::shared_ptr<const ShapedText> shapedText(HWND owner, const FontSpec &font,
                                             std::string_view utf8, int underlineByte) {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  ShapeCache &cache = shapeCache();
  std::string key =
      std::to_string(owner) + '\n' + fontKey(font) + '\n' + std::to_string(underlineByte) + '\n';
  key.append(utf8.data(), utf8.size());
  if (auto found = cache.index.find(key); found != cache.index.end()) {
    cache.lines.splice(cache.lines.begin(), cache.lines, found->second);
    return found->second->text;
  }
  if (cache.perOwner[owner] >= kLinesPerWindow) cache.dropOldestOf(owner);
  if (cache.lines.size() >= kLinesInAll) cache.drop(std::prev(cache.lines.end()));
  auto text = std::make_shared<const ShapedText>(font, utf8, underlineByte);
  cache.lines.push_front(ShapeCache::Entry{key, owner, text});
  cache.index[key] = cache.lines.begin();
  ++cache.perOwner[owner];
  return text;
}

void forgetShapedText(HWND owner) {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  ShapeCache &cache = shapeCache();
  if (cache.perOwner.find(owner) == cache.perOwner.end()) return;
  for (auto it = cache.lines.begin(); it != cache.lines.end();) {
    auto next = std::next(it);
    if (it->owner == owner) cache.drop(it);
    it = next;
  }
}

bool releaseFontsAtRest(bool nothingElseDraws) {
  std::lock_guard<std::recursive_mutex> lock(pangoLock());
  // The kept lines hold the font map through their layouts; without them the map goes, with
  // every font, fontset and pattern it keeps, and the next line is laid out with a new one.
  // Replaced rather than cleared: a cleared table keeps the buckets it grew to in a dialog.
  shapeCache() = ShapeCache{};
  measuredFonts().clear();
  if (g_scratch) cairo_destroy(g_scratch);
  g_scratch = nullptr;
  // The map goes only when this is its last reference, so that it and its fonts end here and
  // now: a line alive elsewhere holds it, and so does pango's start-up task, on a thread of its
  // own for a moment after a map is made, which would otherwise end it there, meanwhile.
  if (g_fontMap && g_atomic_int_get(&G_OBJECT(g_fontMap)->ref_count) == 1)
    g_object_unref(std::exchange(g_fontMap, nullptr));
  if (g_fontMap) return false;
  // With no font left and nothing else drawing, cairo's caches that only fonts fill go too: its
  // unused scaled fonts (the 256 last let go, each with its glyphs and, through it, the
  // FreeType face and the mapped font file) and pixman's table of glyphs (256 kB, made at the
  // first glyph drawn on an image).  cairo_debug_reset_static_data empties every cache cairo
  // keeps between its objects: besides those, the free lists of its contexts, patterns and
  // clips and its solid-colour images, which no image surface uses outside a drawing call.
  if (!nothingElseDraws) return false;
  cairo_debug_reset_static_data();
  return true;
}

unsigned long textShapesMade() { return g_shapes.load(std::memory_order_relaxed); }

}  // namespace pm
