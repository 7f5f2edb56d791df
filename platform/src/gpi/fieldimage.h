// The image of a text field that changes only its text (a clock's seconds): what lies under its
// line, how the line is drawn, and the glyph images of the texts it showed, so that a new text
// is drawn at once into the back buffer, without a repaint of the field, its parent or its
// siblings, without a presentation space and without laying out a text it showed before.
//
// The window core keeps one for a window that asks for it (PmKeepFieldImage).  The image is
// taken while the whole field repaints the usual way: its space tells the image about its one
// line (WinDrawText) just before the glyphs are drawn, which takes a copy of the pixels under
// the line; when the space ends, the image is kept only if the space drew that one line alone
// and drawing the line from the image gives back exactly the pixels the repaint drew.  The core
// forgets the image whenever anything else draws over the field, moves it or changes how it
// looks, and the next repaint takes it anew.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "gpi/font.h"
#include "pm/types.h"

namespace pm {

struct PresentationSpace;

// How the field's line is drawn: its rectangle and room (window coordinates), the alignment
// flags, its colour and opacity, its font.
struct FieldLine {
  RECTL rect{};
  RECTL room{};
  ULONG flags = 0;
  ULONG rgb = 0;
  double alpha = 1.0;
  FontSpec font;
  FontPixels px;
};

class FieldImage {
 public:
  FieldImage() = default;
  ~FieldImage();
  FieldImage(const FieldImage &) = delete;
  FieldImage &operator=(const FieldImage &) = delete;

  // The field begins to repaint as a whole: the next space made for it takes the image.
  void beginCapture();
  bool capturing() const { return state_ == State::Capturing; }
  // From WinDrawText of the capturing space, before the line's glyphs are drawn: the line,
  // its display text and layout (null when the line cannot be drawn from an image: cut at its
  // room's edges, with a mnemonic or underlined) and its place.  A second line spoils it.
  void takeLine(const PresentationSpace &ps, const FieldLine &line, const std::string &display,
                const ShapedText *shaped, LONG x, LONG baseline);
  // The capturing space ends: the image is kept when the space drew one line alone and the
  // image gives back its pixels.
  void endCapture(const PresentationSpace &ps);
  // The field's repaint is over; an image not taken during it is not kept.
  void endPaint();
  // Something else drew over the field, or it moved or changed: the next repaint takes it anew.
  void forget();
  bool valid() const { return state_ == State::Valid; }

  // The field's rectangle in its top-level window when the image was taken.
  const RECTL &placeInTopLevel() const { return place_; }
  // True when the image was taken on this buffer, at this place, for a window of this style.
  bool fits(cairo_surface_t *buffer, LONG bufferHeight, const RECTL &place, ULONG style) const;
  void noteStyle(ULONG style) { style_ = style; }

  // Draws `text` (as the window's text: Latin-1 or UTF-8, mnemonics as the line's flags say) in
  // place of the shown line; answers false, drawing nothing, when the text cannot be drawn from
  // the image (it would be cut, or its layout fails).  *changed is the buffer rectangle drawn
  // (cairo's convention: top-left origin).
  bool show(HWND hwnd, std::string_view text, RECTL *changed);
  // Texts the field will show next (as the window's text): the next show lays out those it
  // has no glyphs of, all together once it has drawn, and keeps them (as many as it keeps).
  void expect(std::vector<std::string> texts);

 private:
  enum class State { None, Capturing, Taken, Valid };
  struct Glyphs {
    std::string display;
    LONG width = 0;
    RECTL ink{};
    GlyphImage image;
  };
  // The glyphs of a display text: kept, or laid out once and kept (the least recently used go).
  const Glyphs *glyphsOf(const std::string &display, const ShapedText *shaped);
  // Draws the glyphs of a line starting at (x, baseline) over the pixels under the line, into
  // pixels of the area's size.
  void compose(uint32_t *pixels, int stride, const Glyphs &glyphs, LONG x, LONG baseline) const;
  void copyArea(const uint32_t *from, int fromStride, uint32_t *to, int toStride) const;
  uint32_t *bufferArea(int *stride) const;
  void layOutExpected();

  State state_ = State::None;
  cairo_surface_t *buffer_ = nullptr;  // not owned: the top-level window's back buffer
  LONG originX_ = 0, originY_ = 0, bufferHeight_ = 0;
  RECTL place_{};
  ULONG style_ = 0;
  FieldLine line_;
  // The area the line may draw in (window coordinates), and what lies under the line there.
  RECTL area_{};
  std::vector<uint32_t> under_;
  // The line shown now: its display text, start and baseline.
  std::string shown_;
  LONG shownX_ = 0, shownBaseline_ = 0;
  std::list<Glyphs> glyphs_;  // most recently used first
  std::vector<std::string> expected_;
};

}  // namespace pm
