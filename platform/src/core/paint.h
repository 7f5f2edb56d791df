// Painting.  Each top-level window collects the area that needs repainting.  When its thread
// has nothing else to do, the area is repainted in painter's order: the top-level window
// first, then each child over its parent, the lowest sibling first, every window clipped to
// its part of the area and to its ancestors.  A parent therefore draws under its children,
// and a child that does not fill its rectangle (a transparent text) shows its parent through.
#pragma once

#include "core/queue.h"
#include "core/window.h"

namespace pm {

// Marks a rectangle of the window (window coordinates) for repainting.
void invalidateWindowRect(const Window &w, const RECTL &r);
// Marks the window's whole rectangle for repainting.
void invalidateWindowArea(const Window &w);
// Draws the window's new text at once from its field image (PmKeepFieldImage), when it has a
// valid one and shows now; false when the window has to repaint instead.
bool drawTextDirectly(Window &w);
// Repaints every top-level window of the queue that needs it (with a filter, those that are
// the filter window or its descendants); true when it painted.
bool paintPending(Queue &q, HWND filter = 0);
// Repaints one top-level window now (WinUpdateWindow and screenshots).
void paintTopLevel(HWND top);

}  // namespace pm
