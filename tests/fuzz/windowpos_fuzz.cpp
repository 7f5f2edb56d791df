// A stored window position record, as any other program may have left it in the profile:
// restoring it onto a window either fails or leaves the window wholly on the screen, no larger
// than it (a record of 8192 x 8192 once made the headless backend allocate 2.4 GB).
#include "fuzzsupport.h"
#include "pm/profile.h"
#include "pm/window.h"

namespace {

HWND window = NULLHANDLE;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::usePrivateFolder();
  HAB hab = WinInitialize(0);
  if (WinCreateMsgQueue(hab, 0) == NULLHANDLE) return 1;
  window = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 10, 20, 120, 80, 0, HWND_TOP, 1,
                           nullptr, nullptr);
  return window != NULLHANDLE ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "Fuzz", data, static_cast<ULONG>(size))) {
    return 0;
  }
  if (WinRestoreWindowPos("Tamzel", "Fuzz", window)) {
    SWP swp;
    WinQueryWindowPos(window, &swp);
    const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    fuzz::check(swp.cx >= 0 && swp.cy >= 0 && swp.cx <= cx && swp.cy <= cy,
                "a restored size is no larger than the screen");
    fuzz::check(swp.x >= 0 && swp.y >= 0 && swp.x + swp.cx <= cx && swp.y + swp.cy <= cy,
                "a restored window lies on the screen");
  }
  return 0;
}
