// Where top-level windows stand, by one rule for all of them (frames, dialogs, message boxes,
// the file dialog, the help window, menus): a window is no larger than the screen's work area
// (the part the desktop's panels leave, as the backend knows it) and, while it shows, lies
// wholly in it, with the frame its window manager puts around it.  The program's own place
// and size stand as far as the rule allows; the size it asked for comes back when the work
// area grows again.  A dialog shown for the first time avoids covering its owner, a main
// window, when the work area has room beside it.
//
// A window smaller than its contents scrolls them: its children move together, scroll bars
// (WC_SCROLLBAR) stand at its right and bottom edges, and the keyboard focus is kept in view.
// A window that lays itself out again when its size changes (WM_SIZE) and then fits scrolls
// nothing.
#pragma once

#include "core/window.h"

namespace pm {

// The work area, in desktop coordinates (the whole screen when the backend knows of none).
RECTL workArea();
// The rectangle a top-level window's own pixels may cover: the work area less its frame.
RECTL placementArea(const Window &top);

// The rectangle a top-level window gets for the one asked (desktop coordinates): its size no
// larger than its placement area; when it shows, wholly in the area and, when it shows for
// the first time, beside its owner where it would cover it.
RECTL placeTopLevel(const Window &top, const RECTL &asked, bool shows, bool firstShow);

// The screen or its work area changed: every shown top-level window of the display thread is
// placed again, with the size its program asked for.
void placeAllAgain();

// A top-level window's contents go back to their unscrolled places (before its size changes)
// and scroll where they do not fit (after).
void unscrollContents(Window &top);
void fitContents(const WindowPtr &top);
// The focus moved to hwnd: its top-level window scrolls it into view.
void scrollIntoView(HWND hwnd);
// One of a top-level window's scroll bars asks for a position (from its start).
void scrollContentsTo(HWND top, bool vertical, LONG position);
// Whether child is one of the scroll bars of its top-level window's contents.
bool isContentScrollBar(const Window &top, HWND child);

}  // namespace pm
