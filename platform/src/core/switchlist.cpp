// The window list (task list) entry of a top-level window.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/errors.h"
#include "core/session.h"
#include "core/window.h"
#include "gpi/bitmap.h"
#include "pm/testing.h"

using namespace pm;

// Keeps a top-level window's task list entry in two places: the backend shows it, and the window's
// inSwitchList and switchTitle record it for PmQuerySwitchEntry. Adding and removing change both
// in one step, through runOnOwnerThread or directly when that returns false. The window handle
// itself serves as the entry's handle.
PMAPI HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl) {
  ApiCall call;
  if (!pswctl) {
    setError(PMERR_INVALID_PARAMETER, "No window list entry");
    return 0;
  }
  WindowPtr w = checkWindow(pswctl->hwnd);
  if (!w || !w->native) {
    if (w) setError(PMERR_INVALID_HWND, "Only top-level windows join the window list");
    return 0;
  }
  // The length is bounded by the array, so a title that fills it needs no terminator.
  std::string title(pswctl->szSwtitle, strnlen(pswctl->szSwtitle, sizeof pswctl->szSwtitle));
  // hwndIcon may name a pointer (icon) loaded with WinLoadPointer.
  const HWND hwnd = pswctl->hwnd;
  const HWND icon = pswctl->hwndIcon;
  auto add = [&] {
    backend().setTaskListEntry(hwnd, title.c_str(), pointerSurface(icon));
    w->inSwitchList = true;
    w->switchTitle = title;
  };
  if (!runOnOwnerThread(*w, add)) add();
  // The entry is known by its window.
  return static_cast<HSWITCH>(pswctl->hwnd);
}

// Returns 0 on success and 1 on failure, unlike the BOOL calls.
PMAPI ULONG WinRemoveSwitchEntry(HSWITCH hsw) {
  ApiCall call;
  WindowPtr w = checkWindow(static_cast<HWND>(hsw));
  if (!w || !w->native) return 1;
  auto remove = [&] {
    // A null title takes the entry out.
    backend().setTaskListEntry(w->handle, nullptr, nullptr);
    w->inSwitchList = false;
    w->switchTitle.clear();
  };
  if (!runOnOwnerThread(*w, remove)) remove();
  return 0;
}

PMAPI BOOL PmQuerySwitchEntry(HWND hwnd, PCHAR pszTitle, ULONG cbTitle) {
  WindowPtr w = findWindow(hwnd);
  if (!w || !w->inSwitchList) return FALSE;
  if (pszTitle && cbTitle > 0) {
    // A longer title is cut to fit: cbTitle 5 leaves 4 bytes and the terminator.
    size_t n = std::min<size_t>(w->switchTitle.size(), cbTitle - 1);
    std::memcpy(pszTitle, w->switchTitle.data(), n);
    pszTitle[n] = '\0';
  }
  return TRUE;
}
