// The frame class: the window of every dialog and top-level window of the program.  Frames
// here have no title bar; a frame paints its background colour and, with FS_BORDER, a thin
// border (FS_DLGBORDER: a raised edge).  A top-level frame smaller than its contents scrolls
// them with the scroll bars the placement gave it (core/placement.h).
#include "controls/classes.h"
#include "controls/control.h"
#include "controls/painter.h"
#include "core/placement.h"

namespace pm::controls {

MRESULT frameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL r;
      HPS hps = beginControlPaint(hwnd, &r);
      fillRect(hps, r, backgroundColor(hwnd, kDialogBackground));
      ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
      if (style & FS_DLGBORDER) {
        frameRect(hps, r, borderColor(hwnd, kBorder), 1);
        bevel(hps, inset(r, 1), true, scaled(2));
      } else if (style & FS_BORDER) {
        frameRect(hps, r, borderColor(hwnd, kBorder), 1);
      }
      WinEndPaint(hps);
      return 0;
    }
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(TRUE);
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (WindowPtr w = findWindow(hwnd);
          w && isContentScrollBar(*w, WinWindowFromID(hwnd, SHORT1FROMMP(mp1))))
        scrollContentsTo(hwnd, msg == WM_VSCROLL, SHORT1FROMMP(mp2));
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void registerFrameClass(HAB hab) {
  WinRegisterClass(hab, WC_FRAME, frameWndProc, 0, sizeof(void *));
}

}  // namespace pm::controls
