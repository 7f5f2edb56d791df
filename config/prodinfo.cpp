// The product information window: the product picture with the version line, three notice
// lines and the buttons "I Agree" and "I Disagree".  At start-up it is the program's logo and
// closes itself after a time-out; from the clock's menu it stays until it is answered.
// "I Disagree" (and Escape) ends the whole program at once.
#include <cstdlib>

#include "configureinterface.h"
#include "errorreport.h"
#include "pm/pm.h"
#include "tamzelcfrc.h"
#include "transstatic.h"
#include "windowplace.h"

namespace {

constexpr const char *kModule = "prodinfo";
constexpr const char *kLibraryName = "tamzelcf";
constexpr int kDisagreeExitCode = 9;

// The texts that stand on the picture, in the order they are set up.
constexpr ULONG kTextIds[] = {IDC_PRODINFO_NOTICE1, IDC_PRODINFO_NOTICE2, IDC_PRODINFO_NOTICE3,
                              IDC_PRODINFO_VERSION};

HAB anchorOf(HWND hwnd) { return WinQueryAnchorBlock(hwnd); }

// The picture goes into the outer static, which becomes a bitmap static; without it the
// static stays plain and the window opens all the same.
void showPicture(HWND dialog) {
  const HAB hab = anchorOf(dialog);
  HMODULE module = NULLHANDLE;
  if (DosQueryModuleHandle(kLibraryName, &module) != 0) {
    reportInternalError(hab, "Can't get module resource handle!", kModule, __LINE__);
    return;
  }
  HPS hps = WinGetPS(dialog);
  if (hps == NULLHANDLE) {
    reportInternalError(hab, "Can't get presentaion space!", kModule, __LINE__);
    return;
  }
  HBITMAP picture = GpiLoadBitmap(hps, module, ID_BMP_PRODUCT, 0, 0);
  if (!WinReleasePS(hps))
    reportInternalError(hab, "Can't release presentaion space!", kModule, __LINE__);
  if (picture == NULLHANDLE) {
    reportInternalError(hab, "Can't get module bitmap!", kModule, __LINE__);
    return;
  }
  HWND field = WinWindowFromID(dialog, IDC_PRODINFO_PICTURE);
  WinSetWindowBits(field, QWL_STYLE, SS_BITMAP, 0x1F);
  WinSendMsg(field, SM_SETHANDLE, MPFROMP(picture), MPVOID);
}

void makeTextsTransparent(HWND dialog) {
  const HAB hab = anchorOf(dialog);
  const HWND field = WinWindowFromID(dialog, IDC_PRODINFO_PICTURE);
  for (ULONG id : kTextIds) {
    HWND text = WinWindowFromID(field, id);
    if (text == NULLHANDLE) {
      reportInternalError(hab, "Getting Rect Handle failed", kModule, __LINE__);
      continue;
    }
    if (!installTransStatic(text))
      reportInternalError(hab, "Subclassing the Clock failed!", kModule, __LINE__);
  }
}

// The picture belongs to the window: take it back from the static and delete it.
void deletePicture(HWND dialog) {
  const HAB hab = anchorOf(dialog);
  HWND field = WinWindowFromID(dialog, IDC_PRODINFO_PICTURE);
  if (field == NULLHANDLE) {
    reportInternalError(hab, "Getting Field Handle failed", kModule, __LINE__);
    return;
  }
  HBITMAP picture = reinterpret_cast<HBITMAP>(WinSendMsg(field, SM_SETHANDLE, MPVOID, MPVOID));
  if (picture == NULLHANDLE) {
    reportInternalError(hab, "Getting Bitmap Handle failed", kModule, __LINE__);
    return;
  }
  GpiDeleteBitmap(picture);
}

MRESULT productInfoProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      showPicture(dialog);
      centreOnScreen(dialog);
      makeTextsTransparent(dialog);
      const auto *timeout = static_cast<const int32_t *>(PVOIDFROMMP(mp2));
      if (timeout != nullptr && *timeout > 0)
        WinStartTimer(anchorOf(dialog), dialog, ID_PRODINFO_TIMER, static_cast<ULONG>(*timeout));
      return 0;
    }
    case WM_COMMAND:
      // Disagreeing ends the program where it stands: nothing is stored, no window is closed
      // and no handler of the program runs any more.
      if (SHORT1FROMMP(mp1) == DID_CANCEL) std::_Exit(kDisagreeExitCode);
      WinDismissDlg(dialog, DID_OK);
      return 0;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != ID_PRODINFO_TIMER) break;
      WinStopTimer(anchorOf(dialog), dialog, ID_PRODINFO_TIMER);
      WinDismissDlg(dialog, DID_OK);
      return 0;
    case WM_DESTROY:
      deletePicture(dialog);
      break;
    default:
      break;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

}  // namespace

uint32_t showProductInfoDialog(HWND owner, int32_t timeoutMs) {
  HMODULE module = NULLHANDLE;
  if (DosQueryModuleHandle(kLibraryName, &module) != 0) {
    reportInternalError(anchorOf(owner), "Module not loaded!", kModule, __LINE__);
  }
  const ULONG result =
      WinDlgBox(HWND_DESKTOP, owner, productInfoProc, module, ID_PRODUCTINFO, &timeoutMs);
  if (result == DID_ERROR) {
    reportInternalError(anchorOf(owner), "WinDlgBox for product info failed", kModule, __LINE__);
  }
  return result;
}
