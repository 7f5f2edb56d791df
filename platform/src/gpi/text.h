// How WinDrawText lays out a line, for the text fields that draw their lines directly
// (gpi/fieldimage.h): the line's display text, its place in its rectangle, and the text hook.
#pragma once

#include <string>
#include <string_view>

#include "gpi/font.h"
#include "pm/testing.h"
#include "pm/types.h"

namespace pm {

// One line of a WinDrawText call: the display text (mnemonic marks removed, blanks for line
// breaks and tabs, UTF-8), the byte of the mnemonic character in it, and how many bytes of the
// caller's text the line consumed.
struct TextLine {
  std::string display;
  int mnemonicByte = -1;
  size_t consumed = 0;
};
TextLine prepareLine(std::string_view raw, bool mnemonic);

// Where a line of `width` pixels whose glyphs cover `ink` stands in rect under the alignment
// flags (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM): its start x and its top by the
// alignment alone, then its start and baseline once its glyphs have moved inside `room` (the
// rectangle within the window) where the room holds them.
struct LinePlace {
  LONG alignedX;
  LONG top;
  LONG x;
  LONG baseline;
};
LinePlace placeLine(const RECTL &rect, ULONG flags, const FontPixels &px, LONG width,
                    const RECTL &ink, const RECTL &room);

// The test hook (PmSetTextHook), or null.
PFNPMTEXTHOOK textHook();
// Tells the hook that the line was drawn with its start at (x, baseline): the pixels its
// glyphs cover (ink, relative to that start) and the part of the window it was shown in.
void reportLine(PFNPMTEXTHOOK hook, HWND hwnd, const std::string &line, const RECTL &ink, LONG x,
                LONG baseline, const RECTL &shown);

}  // namespace pm
