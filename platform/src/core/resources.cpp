// Strings and menus from a module's compiled-in resources.
#include <algorithm>
#include <cstring>

#include "base/modules.h"
#include "core/errors.h"
#include "core/window.h"

using namespace pm;

// Looks up strings and menu templates by id in the tables that moduleResources gives for a module
// handle; the first match wins. A string is copied into the caller's buffer, while a menu's
// template goes to WinCreateWindow as a pointer into the table. Both calls record an error and
// return 0 for an unknown module or id.
PMAPI LONG WinLoadString(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  ApiCall call;
  if (!pchBuffer || cchMax <= 0) {
    setError(PMERR_INVALID_PARAMETER, "No buffer for the string");
    return 0;
  }
  // Emptied before the lookups, so a failure from here on still leaves a terminated string.
  pchBuffer[0] = '\0';
  const PMRESOURCES *res = moduleResources(hmod);
  if (!res) {
    setError(PMERR_INVALID_MODULE, "Unknown module handle");
    return 0;
  }
  for (USHORT i = 0; res->strings && i < res->cStrings; ++i) {
    if (res->strings[i].id != id || !res->strings[i].text) continue;
    // One byte is kept for the terminator: with cchMax 4, "Color" is cut to "Col" and 3 is
    // returned.
    size_t n = std::min(std::strlen(res->strings[i].text), static_cast<size_t>(cchMax - 1));
    std::memcpy(pchBuffer, res->strings[i].text, n);
    pchBuffer[n] = '\0';
    return static_cast<LONG>(n);
  }
  setError(PMERR_RESOURCE_NOT_FOUND, "String not found in the module");
  return 0;
}

// The menu window gets its template as control data; it is an object window owned by
// hwndFrame until WinPopupMenu shows it.
PMAPI HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  ApiCall call;
  const PMRESOURCES *res = moduleResources(hmod);
  if (!res) {
    setError(PMERR_INVALID_MODULE, "Unknown module handle");
    return 0;
  }
  for (USHORT i = 0; res->menus && i < res->cMenus; ++i) {
    const PMMENUTEMPLATE &tmpl = res->menus[i];
    if (tmpl.id != idMenu) continue;
    // A root window or 0 as the frame leaves the menu without an owner.
    HWND owner = (hwndFrame && !isRoot(hwndFrame)) ? hwndFrame : 0;
    HWND menu = WinCreateWindow(HWND_OBJECT, WC_MENU, "", 0, 0, 0, 0, 0, owner, HWND_TOP, idMenu,
                                const_cast<PMMENUTEMPLATE *>(&tmpl), nullptr);
    if (menu)
      if (WindowPtr w = findWindow(menu)) w->resourceModule = hmod;
    return menu;
  }
  setError(PMERR_RESOURCE_NOT_FOUND, "Menu template not found in the module");
  return 0;
}
