// Cairo keeps the scaled fonts that nobody uses any more (its holdovers: the 256 last let go),
// each with its rasterised glyphs and, through it, the FreeType face and the mapped font file.
// A dialog's bold fonts would stay so for the rest of the run after it closed.
#pragma once

namespace pm {

// Lets cairo's unused scaled fonts go; the fonts in use stay as they are, and a font let go is
// made again, with the same glyphs, when it is used again.
void dropUnusedScaledFonts();

}  // namespace pm
