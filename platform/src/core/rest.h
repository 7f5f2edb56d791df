// What the program gives back while it rests.  A loop about to wait calls releaseAtRest: the
// profiles' SQLite goes once they have rested (services/sqlitelibrary.h), and once windows that
// went (destroyed or hidden: dialogs, menus, helper windows) or lines newly laid out have left
// it a while in peace, the fonts go (pango's fonts and fontsets, FreeType faces and font files,
// and cairo's caches of fonts and glyphs; gpi/font.h), the display thread's stack below the
// loop is given back and the heap gives its free pages back to the system, so that what they
// allocated does not stay resident between them.  A clock that draws its changing fields from
// their images (gpi/fieldimage.h) then ticks without any font loaded.
#pragma once

namespace pm {

// A top-level window was destroyed or hidden.
void noteTopLevelGone();
// Called by a message loop that is about to wait; cheap when there is nothing to give back.
void releaseAtRest();

}  // namespace pm
