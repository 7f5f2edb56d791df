// Presentation parameters of windows: colours (0x00RRGGBB) and fonts ("10.Helv Bold").
// Colours and fonts are inherited from the parent chain when a window has none of its own.
#pragma once

#include <string>

#include "pm/window.h"

namespace pm {

// The RGB colour of a parameter (id, or its index form indexId, 0 for none) of the window or
// its ancestors; fallback when none has it.
ULONG presColor(HWND hwnd, ULONG id, ULONG indexId, ULONG fallback);
// True when the window itself (not an ancestor) has the colour parameter.
bool hasOwnPresParam(HWND hwnd, ULONG id);
// The font of the window (its own or inherited), or the default font.
std::string presFontName(HWND hwnd);

}  // namespace pm
