// How the desktop's window manager treats a top-level window: on every workspace, above the
// others, wanting attention (PmSetWindowHints).  The backend applies the hints whenever it
// maps the window.
#include "core/errors.h"
#include "core/session.h"
#include "core/window.h"
#include "pm/testing.h"

using namespace pm;

namespace {

constexpr ULONG kKnownHints = PMWH_ALLWORKSPACES | PMWH_ABOVE | PMWH_ATTENTION;

}  // namespace

PMAPI BOOL PmSetWindowHints(HWND hwnd, ULONG flHints) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || !w->native) {
    if (w) setError(PMERR_INVALID_HWND, "Only top-level windows take window manager hints");
    return FALSE;
  }
  if (flHints & ~kKnownHints) {
    setError(PMERR_INVALID_PARAMETER, "Unknown window manager hints");
    return FALSE;
  }
  auto set = [&] {
    w->hints = flHints;
    backend().setWindowHints(hwnd, flHints);
  };
  if (!runOnOwnerThread(*w, set)) set();
  return TRUE;
}

PMAPI ULONG PmQueryWindowHints(HWND hwnd) {
  WindowPtr w = findWindow(hwnd);
  return w ? w->hints : 0;
}
