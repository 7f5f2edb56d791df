// A small program on the public platform API for the end-to-end tests and the benchmark: a
// frameless dialog from a template with a coloured background and a text field, dragged with
// button 1 by its body (pointer capture, as the window keeper does), a popup menu on
// button 2, and reports on standard output, one line each:
//   window X Y CX CY     its position and size (desktop pixels) when opened and after a drag
//   popup X Y            a popup menu was opened at the pointer
//   command ID           a command arrived
//   showing 0|1          WinIsWindowShowing, when its answer changes (with --showing)
//   raised               it put itself on top because nothing of it was showing (--front)
//   destroyed            its dialog heard WM_DESTROY
//   ended                the dialog's run (WinProcessDlg) returned; the program then ends
// Options: --clock shows the time in the text field, updated by a one-second timer;
// --showing checks WinIsWindowShowing every 200 ms; --front checks it every second and puts
// the window on top of all others when it is wholly covered, as the clock window does.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "pm/pm.h"

namespace {

constexpr ULONG kDialogId = 100;
constexpr ULONG kTextId = 101;
constexpr ULONG kMenuId = 140;
constexpr ULONG kClockTimer = 1;
constexpr ULONG kShowingTimer = 2;
constexpr ULONG kFrontTimer = 3;

const PMPRESPARAMDEF kFramePres[] = {{PP_BACKGROUNDCOLOR, 0x5fbf00, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kTextPres[] = {{PP_FOREGROUNDCOLOR, 0xffff7f, nullptr},
                                    {PP_BACKGROUNDCOLOR, 0x000000, nullptr},
                                    {PP_FONTNAMESIZE, 0, "10.Helv"},
                                    {0, 0, nullptr}};

const PMDLGITEM kDialogItems[] = {
    {0, WC_FRAME, kDialogId, WS_VISIBLE | WS_CLIPSIBLINGS | FS_BORDER, "e2eapp", 28, 99, 64, 29,
     kFramePres, nullptr, 0},
    {1, WC_STATIC, kTextId, WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER, "--:--:--", 4, 14, 56,
     12, kTextPres, nullptr, 0},
};
const PMDLGTEMPLATE kDialogs[] = {{kDialogId, kDialogItems, 2}};

const PMMENUITEMDEF kMenuItems[] = {
    {0, 141, MIS_TEXT, 0, "~First"},
    {0, 142, MIS_TEXT, 0, "~Second"},
};
const PMMENUTEMPLATE kMenus[] = {{kMenuId, kMenuItems, 2}};

const PMRESOURCES kResources = {kDialogs, 1, kMenus,  1, nullptr, 0,
                                nullptr,  0, nullptr, 0, nullptr, 0};
PM_DEFINE_MODULE_RESOURCES(nullptr, kResources)

struct AppState {
  HWND menu = 0;
  POINTL dragOrigin{};
  int lastShowing = -1;
  bool clock = false;
  bool showing = false;
  bool front = false;
};
AppState app;

void printPosition(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  std::printf("window %d %d %d %d\n", swp.x, swp.y, swp.cx, swp.cy);
}

void showTime(HWND hwnd) {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", std::localtime(&now));
  WinSetDlgItemText(hwnd, kTextId, text);
}

MRESULT dialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      app.menu = WinLoadMenu(HWND_DESKTOP, 0, kMenuId);
      if (app.showing) WinStartTimer(0, hwnd, kShowingTimer, 200);
      if (app.front) WinStartTimer(0, hwnd, kFrontTimer, 1000);
      if (app.clock) {
        showTime(hwnd);
        WinStartTimer(0, hwnd, kClockTimer, 1000);
      }
      return 0;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == kClockTimer) {
        showTime(hwnd);
      } else if (SHORT1FROMMP(mp1) == kShowingTimer) {
        const int showing = WinIsWindowShowing(hwnd) ? 1 : 0;
        if (showing != app.lastShowing) std::printf("showing %d\n", showing);
        app.lastShowing = showing;
      } else if (SHORT1FROMMP(mp1) == kFrontTimer && !WinIsWindowShowing(hwnd)) {
        WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
        std::printf("raised\n");
      }
      return 0;
    case WM_BUTTON1DOWN:
      WinQueryPointerPos(HWND_DESKTOP, &app.dragOrigin);
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(1);
    case WM_MOUSEMOVE:
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) {
        POINTL now{};
        WinQueryPointerPos(HWND_DESKTOP, &now);
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        WinSetWindowPos(hwnd, 0, swp.x + now.x - app.dragOrigin.x, swp.y + now.y - app.dragOrigin.y,
                        0, 0, SWP_MOVE);
        app.dragOrigin = now;
        return MRFROMLONG(1);
      }
      break;
    case WM_BUTTON1UP:
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) {
        WinSetCapture(HWND_DESKTOP, 0);
        printPosition(hwnd);
      }
      return MRFROMLONG(1);
    case WM_BUTTON2DOWN:
      if (app.menu) {
        POINTL at{};
        WinQueryPointerPos(HWND_DESKTOP, &at);
        std::printf("popup %d %d\n", at.x, at.y);
        WinPopupMenu(HWND_DESKTOP, hwnd, app.menu, at.x, at.y, 0,
                     PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON2DOWN | PU_MOUSEBUTTON1 |
                         PU_MOUSEBUTTON2 | PU_KEYBOARD);
      }
      return MRFROMLONG(1);
    case WM_COMMAND:
      std::printf("command %u\n", SHORT1FROMMP(mp1));
      return 0;
    case WM_CLOSE:
      WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
      return 0;
    case WM_DESTROY:
      std::printf("destroyed\n");
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char **argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  for (int i = 1; i < argc; ++i) {
    app.clock |= std::strcmp(argv[i], "--clock") == 0;
    app.showing |= std::strcmp(argv[i], "--showing") == 0;
    app.front |= std::strcmp(argv[i], "--front") == 0;
  }
  const HAB hab = WinInitialize(0);
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) return 1;
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, dialogProc, 0, kDialogId, nullptr);
  if (!dialog) return 2;
  printPosition(dialog);
  // As the clock runs its window: a modeless dialog until it is dismissed, closed or gone.
  WinProcessDlg(dialog);
  std::printf("ended\n");
  WinDestroyWindow(dialog);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
