// Fonts named the way presentation parameters name them: "10.Times New Roman Bold Italic",
// "8.Helv", "4.System VIO", "8.Helv.Underscore".  The point size comes first, then the face
// name and its attributes.  Faces of the original desktop map to the fontconfig families that
// are metric-compatible with them (Liberation), through pango.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

#include "pm/types.h"

namespace pm {

struct FontSpec {
  std::string name;    // as given
  std::string family;  // fontconfig family
  double pixelSize = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

struct FontPixels {
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent
  int averageCharWidth = 0;
  int maxCharIncrement = 0;
};

// The default font of windows and dialogs; dialog units derive from its metrics.
constexpr const char *kDefaultFontName = "10.Helv";

// Parses a font name; an unreadable name answers the default font.
FontSpec parseFontName(const char *name, double scale);
FontPixels fontPixels(const FontSpec &font);
int textWidth(const FontSpec &font, std::string_view utf8);
// Draws one line with its baseline at (x, baselineY) in cairo coordinates.  underlineByte is
// the byte offset of one character to underline (a mnemonic) or -1.
void drawTextLine(cairo_t *cr, const FontSpec &font, double x, double baselineY,
                  std::string_view utf8, int underlineByte);

}  // namespace pm
