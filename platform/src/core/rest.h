// What the program gives back while it rests.  A loop about to wait calls releaseAtRest: the
// profiles' SQLite goes once they have rested (services/sqlitelibrary.h), and once windows that
// went (destroyed or hidden: dialogs, menus, helper windows) have left it a while in peace, the
// fonts only they used go (pango's fonts and fontsets, cairo's unused scaled fonts with their
// glyphs, FreeType faces and font files; gpi/font.h) and the heap gives its free pages back to
// the system, so that what they allocated does not stay resident between them.
#pragma once

namespace pm {

// A top-level window was destroyed or hidden.
void noteTopLevelGone();
// Called by a message loop that is about to wait; cheap when there is nothing to give back.
void releaseAtRest();

}  // namespace pm
