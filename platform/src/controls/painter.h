// The painter of the controls: every control draws through these, so that they look alike
// and a change of the look is made in one place.  Colours are 0x00RRGGBB; the presentation
// space must be in RGB mode (beginControlPaint does that).
#pragma once

#include <string>

#include "pm/graphics.h"
#include "pm/window.h"

namespace pm::controls {

// WinBeginPaint with the space switched to RGB colours (it has the window's font already);
// rect, when given, receives the window rectangle.  0 when the window cannot paint.
HPS beginControlPaint(HWND hwnd, RECTL *rect = nullptr);

void fillRect(HPS hps, const RECTL &r, ULONG rgb);
// A frame of the given width just inside r.
void frameRect(HPS hps, const RECTL &r, ULONG rgb, LONG width = 1);
// A three-dimensional edge just inside r: light top and left with dark bottom and right when
// raised, the reverse when sunken (a pressed button, a field).
void bevel(HPS hps, const RECTL &r, bool raised, LONG width = 1);
// A dotted focus frame on the edge of r.
void focusFrame(HPS hps, const RECTL &r);

// One line of text, clipped to r, with the DT_* flags.
void drawText(HPS hps, const std::string &text, const RECTL &r, ULONG rgb, ULONG flags);
// Width in pixels of the first `bytes` bytes of text in the space's font.
LONG textWidth(HPS hps, const std::string &text, size_t bytes);
LONG textWidth(HPS hps, const std::string &text);
// Height of one text line in the space's font.
LONG lineHeight(HPS hps);
// Height of a row of text (a list item, a menu item): a line of the window's font and the
// padding; the fallback when the window cannot draw.
LONG rowHeight(HWND hwnd, LONG padding, LONG fallback);

enum class Arrow { kUp, kDown, kLeft, kRight };
// A solid triangle of `rows` rows (96-DPI pixels) pointing the arrow's way, centred in r.
void arrowGlyph(HPS hps, const RECTL &r, Arrow arrow, LONG rows, ULONG rgb);
// An arrow button (scroll bar ends, spin button, slider buttons, the drop-down button): the
// face, a raised edge (sunken while pressed) and the glyph.
void arrowButton(HPS hps, const RECTL &r, Arrow arrow, LONG rows, bool pressed, ULONG rgb);

enum class Mark { kCheckBox, kRadio };
// The box of a check box (square) or radio button (round) filling r: its face (the button face
// while pressed), its edge and the mark of its check state (0 none, 1 a tick or a dot, 2 a
// check box's undetermined square), greyed when disabled.
void markGlyph(HPS hps, const RECTL &r, Mark mark, USHORT check, bool pressed, bool enabled);

enum class MessageIcon { kWarning, kError, kQuestion, kInformation, kNote };
// A message box's icon filling the square r: a yellow triangle with "!" (warning), a red disc
// with "!" (error), a blue disc with "?", "i" or "!".
void messageIcon(HPS hps, const RECTL &r, MessageIcon icon);

// A bitmap over the whole of r; false, drawing nothing, when the handle names no bitmap.
bool stretchedPicture(HPS hps, HBITMAP bitmap, const RECTL &r, bool halftone);
// A bitmap as large as fits in r with its proportions, centred.
void fittedPicture(HPS hps, HBITMAP bitmap, const RECTL &r, bool halftone);
// A pointer's picture at its size (times the display scale), centred in r.
void centredIcon(HPS hps, HPOINTER icon, const RECTL &r);

}  // namespace pm::controls
