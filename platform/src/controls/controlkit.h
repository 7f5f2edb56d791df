// Small helpers that every control class shares: notifying the owner, colours from
// presentation parameters, bevels and focus marks, and key forwarding.  The per-window state
// and the default handling of messages are in control.h.
#pragma once

#include <string>

#include "controls/control.h"
#include "core/window.h"
#include "pm/graphics.h"
#include "pm/window.h"

namespace pm::controls {

// The system colours of the control look (0x00RRGGBB), as the window core's classes use them.
constexpr LONG kFaceRgb = kButtonFace;
constexpr LONG kFieldRgb = kWindowBackground;
constexpr LONG kTextRgb = kWindowText;
constexpr LONG kDisabledTextRgb = kDisabledText;
constexpr LONG kHiliteBackRgb = kHiliteBackground;
constexpr LONG kHiliteTextRgb = kHiliteText;
constexpr LONG kLightEdgeRgb = kLightEdge;
constexpr LONG kDarkEdgeRgb = kShadowEdge;

// Sizes in this folder are 96-DPI pixels, scaled with pm::scaled.

// Sends WM_CONTROL (id, code) with mp2 to the control's owner; answers the owner's reply.
MRESULT notifyOwner(HWND hwnd, USHORT code, MPARAM mp2);

// Hands a key the control does not use to its owner, so that dialogs see Tab, Enter, Escape.
MRESULT passKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2);

// A colour presentation parameter of the window, or fallback.  Foreground colours and fonts
// are inherited from the parents; the background of a field (entry, list) is its own.
LONG presColor(HWND hwnd, ULONG ppId, LONG fallback, bool inherit = true);

// Switches a presentation space to RGB colours and selects the window's font, if it has one.
void preparePs(HWND hwnd, HPS hps);
// WinBeginPaint with the presentation space prepared; 0 when the window cannot paint.
HPS beginPaint(HWND hwnd);

void fillRect(HPS hps, const RECTL &r, LONG rgb);
// A one-pixel frame: light top and left with dark bottom and right when raised, the reverse
// when sunken.
void drawBevel(HPS hps, const RECTL &r, bool sunken);
void drawFrame(HPS hps, const RECTL &r, LONG rgb);
// The dotted focus mark just inside r.
void drawFocusMark(HPS hps, const RECTL &r);
// One line of text; answers nothing, clips to r.
void drawText(HPS hps, const std::string &text, const RECTL &r, LONG rgb, ULONG flags);
// Width in pixels of the first `bytes` bytes of text in the presentation space's font.
LONG textWidth(HPS hps, const std::string &text, size_t bytes);
LONG textWidth(HPS hps, const std::string &text);
// Height of one text line in the presentation space's font.
LONG lineHeight(HPS hps);

RECTL windowRect(HWND hwnd);
bool hasFocus(HWND hwnd);
bool isEnabled(HWND hwnd);
POINTL pointFromMp(MPARAM mp1);
// Text pointers from messages may be null; this turns them into a string safely.
std::string textFromMp(MPARAM mp);

}  // namespace pm::controls
