// Fonts named the way presentation parameters name them: "10.Times New Roman Bold Italic",
// "8.Helv", "4.System VIO", "8.Helv.Underscore".  The point size comes first, then the face
// name and its attributes.  Faces of the original desktop map to the fontconfig families that
// are metric-compatible with them (Liberation), through pango.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pm/types.h"

struct _PangoLayout;

namespace pm {

struct FontSpec {
  std::string name;    // as given
  std::string family;  // fontconfig family
  double pixelSize = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const FontSpec &) const = default;
};

struct FontPixels {
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent
  int averageCharWidth = 0;
  int maxCharIncrement = 0;
};

// The default font of windows and dialogs.
constexpr const char *kDefaultFontName = "10.Helv";

// Parses a font name; an unreadable name answers the default font.
FontSpec parseFontName(const char *name, double scale);
// The font's metrics, measured once per font.
FontPixels fontPixels(const FontSpec &font);
// Width of a line that is only measured (word breaking, sizing a window); not kept.
int textWidth(const FontSpec &font, std::string_view utf8);
// Draws one line with its baseline at (x, baselineY) in cairo coordinates.  underlineByte is
// the byte offset of one character to underline (a mnemonic) or -1.
void drawTextLine(cairo_t *cr, const FontSpec &font, double x, double baselineY,
                  std::string_view utf8, int underlineByte);

// The coverage of a line's glyphs, drawn once (an A8 mask): drawn in a colour at the line's
// place it gives the pixels that drawing the line there gives.  Its top-left pixel lies
// `left` pixels right of the line's start and `top` pixels below its baseline (negative:
// above); it holds just the pixels the glyphs cover.
struct GlyphImage {
  std::vector<unsigned char> coverage;
  int width = 0, height = 0, stride = 0;
  int left = 0, top = 0;
};

// A line of text laid out in a font: shaping is what text costs, so a window keeps the lines
// it draws.  Each window (owner) keeps its few most recent lines, so that a text, a font or a
// size that changes drops its old lines and one that stays is never shaped again; all windows
// together keep a bounded number.  Lines of destroyed windows age out (handles are never
// reused).
class ShapedText {
 public:
  ShapedText(const FontSpec &font, std::string_view utf8, int underlineByte);
  ~ShapedText();
  ShapedText(const ShapedText &) = delete;
  ShapedText &operator=(const ShapedText &) = delete;
  int width() const { return width_; }
  // The pixels its glyphs cover, relative to the line's start at the baseline (x to the
  // right, y upwards), measured when first asked.
  RECTL ink() const;
  // Draws the line with its baseline at (x, baselineY) in cairo coordinates.
  void draw(cairo_t *cr, double x, double baselineY) const;
  // The characters whose places (their advance cells) reach into [lo, hi), in pixels from the
  // line's start: their bytes and where the first of them starts.  The whole line when every
  // character does, or when those that do are not one run of the text (mixed directions).
  struct Span {
    size_t begin;
    size_t end;
    int x;
  };
  Span charactersWithin(int lo, int hi) const;
  GlyphImage glyphImage() const;

 private:
  ::_PangoLayout *layout_;
  int width_ = 0;
  double baseline_ = 0;
  mutable bool inkMeasured_ = false;
  mutable RECTL ink_{};
};
std::shared_ptr<const ShapedText> shapedText(HWND owner, const FontSpec &font,
                                             std::string_view utf8, int underlineByte);
// Forgets the lines a window drew (it is being destroyed).
void forgetShapedText(HWND owner);
// Gives back what text keeps between windows: every window's laid-out lines, the fonts'
// measured metrics and the font map with its fonts, fontsets and patterns; and, when no font
// is left, cairo's caches of fonts and glyphs, if the caller knows that nothing else uses
// cairo meanwhile: no other thread draws and no presentation space is open
// (nothingElseDraws).  The map stays while anything else holds it (a line alive outside the
// kept ones); true when the fonts and cairo's caches went.  Lines are laid out again and fonts
// loaded again, to the same pixels, when next drawn.
bool releaseFontsAtRest(bool nothingElseDraws);
// How many lines have been laid out so far (the test hook PmQueryTextShapes).
unsigned long textShapesMade();

}  // namespace pm
