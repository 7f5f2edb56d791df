// A stored window position record, as any other program may have left it in the profile:
// restoring it onto a window either fails or leaves the window with a size it can have.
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
    fuzz::check(swp.cx >= 0 && swp.cy >= 0 && swp.cx <= 32767 && swp.cy <= 32767,
                "a restored size is one a window can have");
  }
  return 0;
}
