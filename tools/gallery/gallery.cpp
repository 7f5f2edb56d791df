// tamzel-gallery: shows a dialog holding every kind of control of the platform layer with
// typical styles and presentation parameters.  Run it on the X11 backend to try the controls
// by hand, or with --screenshot FILE to save the dialog as PNG (headless backend) and exit.
// Mouse button 2 on the dialog opens a popup menu with a submenu.
#include <cstdio>
#include <cstring>
#include <string>

#include "pm/pm.h"
#include "pm/testing.h"

namespace {

// The template and its frame item share this id, and WinLoadDlg looks the template up by it, so
// all three places have to change together.
constexpr USHORT kDialogId = 1;
constexpr USHORT kMenuId = 2;

// Each of these lists is handed over as a bare pointer without a count, so the zero entry must
// stay last. Colours go in the second field as RGB values, fonts in the third as "size.face".
const PMPRESPARAMDEF kDialogPres[] = {{PP_BACKGROUNDCOLOR, 0x7FBFFF, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kTitlePres[] = {{PP_FOREGROUNDCOLOR, 0xFFE650, nullptr},
                                     {PP_FONTNAMESIZE, 0, "18.Helvetica Bold Italic"},
                                     {0, 0, nullptr}};
const PMPRESPARAMDEF kWhiteText[] = {
    {PP_FOREGROUNDCOLOR, 0xFFFFFF, nullptr}, {PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};
const PMPRESPARAMDEF kGroupPres[] = {{PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                     {PP_BORDERCOLOR, 0x007FFF, nullptr},
                                     {0, 0, nullptr}};
const PMPRESPARAMDEF kSpinPres[] = {{PP_BACKGROUNDCOLOR, 0x7FBFFF, nullptr},
                                    {PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                    {0, 0, nullptr}};
const PMPRESPARAMDEF kValueSetPres[] = {{PP_FONTNAMESIZE, 0, "8.Helv"},
                                        {PP_DISABLEDFOREGROUNDCOLOR, 0x808080, nullptr},
                                        {0, 0, nullptr}};
const PMPRESPARAMDEF kButtonPres[] = {{PP_FOREGROUNDCOLOR, 0xFFFFFF, nullptr},
                                      {PP_BACKGROUNDCOLOR, 0x007FFF, nullptr},
                                      {PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                      {0, 0, nullptr}};

// Rows come before columns: 3 rows of 1 column here, 1 row of 2 columns in the next. fill()
// addresses cells within these bounds, counting from 1, so a smaller grid needs changes there too.
const VSCDATA kThreeRows = {sizeof(VSCDATA), 3, 1};
const VSCDATA kAmPm = {sizeof(VSCDATA), 1, 2};
// 14 increments give the positions 0 to 13, which have to include the one fill() sets.
const SLDCDATA kMonths = {sizeof(SLDCDATA), 14, 0, 0, 0};

constexpr ULONG kText = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;

// The first number is the depth in the window tree: 0 for the frame, 1 for its direct children.
// Positions count from the bottom left, so the title at y 178 with height 16 ends at 194, near the
// top of the 200-high dialog. WS_GROUP opens a group that lasts until the next item with that
// style: radio buttons 21 to 23 exclude one another, and check box 24 starts a new group. fill()
// reaches the controls by these ids as plain numbers.
const PMDLGITEM kItems[] = {
    {0, WC_FRAME, kDialogId, WS_VISIBLE | WS_CLIPSIBLINGS | FS_DLGBORDER, "Tamzel control gallery",
     20, 20, 330, 200, kDialogPres, nullptr, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER},
    {1, WC_STATIC, 10, kText, "Tamzel", 6, 178, 100, 16, kTitlePres, nullptr, 0},
    {1, WC_STATIC, 11, kText | DT_HALFTONE, "Drawn greyed", 110, 182, 80, 8, nullptr, nullptr, 0},
    {1, WC_STATIC, 12, WS_VISIBLE | SS_FGNDRECT, "", 200, 184, 40, 6, nullptr, nullptr, 0},
    // Radio buttons and check boxes.
    {1, WC_STATIC, 20, WS_VISIBLE | SS_GROUPBOX | WS_GROUP, "Source", 6, 120, 100, 54, kGroupPres,
     nullptr, 0},
    {1, WC_BUTTON, 21, WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, "Deactive", 12, 150, 90, 10,
     kWhiteText, nullptr, 0},
    {1, WC_BUTTON, 22, WS_VISIBLE | BS_AUTORADIOBUTTON, "TZ Environ. Var.", 12, 138, 90, 10,
     kWhiteText, nullptr, 0},
    {1, WC_BUTTON, 23, WS_VISIBLE | WS_DISABLED | BS_AUTORADIOBUTTON, "TZ - Table", 12, 126, 90, 10,
     kWhiteText, nullptr, 0},
    {1, WC_BUTTON, 24, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, "Beep Hourly", 12, 106,
     90, 10, kWhiteText, nullptr, 0},
    // List box and entry field.
    {1, WC_LISTBOX, 30, WS_VISIBLE | WS_TABSTOP | WS_GROUP, "", 112, 106, 100, 68, nullptr, nullptr,
     0},
    {1, WC_ENTRYFIELD, 31, WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOSCROLL | ES_MARGIN,
     "System Speakers", 112, 90, 100, 10, nullptr, nullptr, 0},
    // Drop-down combination box.
    {1, WC_COMBOBOX, 32, WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWN, "", 218, 100, 106, 74,
     nullptr, nullptr, 0},
    // Value sets.
    {1, WC_VALUESET, 40, WS_VISIBLE | WS_TABSTOP | WS_GROUP | VS_TEXT | VS_BORDER, "", 6, 40, 15,
     50, kValueSetPres, &kThreeRows, 0},
    {1, WC_VALUESET, 41, WS_VISIBLE | WS_DISABLED | VS_TEXT | VS_BORDER, "", 28, 40, 30, 12,
     kValueSetPres, &kAmPm, 0},
    // Spin buttons.
    {1, WC_SPINBUTTON, 50,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | SPBS_NUMERICONLY | SPBS_MASTER | SPBS_PADWITHZEROS, "",
     66, 40, 28, 12, kSpinPres, nullptr, 0},
    {1, WC_SPINBUTTON, 51,
     WS_VISIBLE | WS_TABSTOP | SPBS_NUMERICONLY | SPBS_MASTER | SPBS_PADWITHZEROS | SPBS_FASTSPIN,
     "", 96, 40, 28, 12, kSpinPres, nullptr, 0},
    // Slider and a plain static line.
    {1, WC_SLIDER, 60,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | SLS_HORIZONTAL | SLS_SNAPTOINCREMENT | SLS_BUTTONSLEFT,
     "", 132, 40, 120, 12, nullptr, &kMonths, 0},
    {1, WC_STATIC, 61, kText, "Month slider", 256, 42, 70, 8, nullptr, nullptr, 0},
    // Push buttons.
    {1, WC_BUTTON, DID_OK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT,
     "Accept", 200, 6, 60, 14, kButtonPres, nullptr, 0},
    {1, WC_BUTTON, DID_CANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "Cancel", 264, 6, 60, 14,
     kButtonPres, nullptr, 0},
};

// Depth comes first here as well: the two entries of depth 1 form the submenu of item 9000 and
// must follow it directly. A tilde marks the mnemonic letter.
const PMMENUITEMDEF kMenuItems[] = {
    {0, 141, MIS_TEXT, 0, "Set ~Preferences"},
    {0, 0, MIS_SEPARATOR, 0, nullptr},
    {0, 107, MIS_TEXT, MIA_CHECKED, "~Alarm Setup"},
    {0, 145, MIS_TEXT, MIA_DISABLED, "A~bout"},
    {0, 9000, MIS_SUBMENU, 0, "~Help"},
    {1, 9001, MIS_TEXT, 0, "~Specific Help"},
    {1, 9002, MIS_TEXT, 0, "~Help Contents"},
};

const PMDLGTEMPLATE kDialogs[] = {{kDialogId, kItems, sizeof kItems / sizeof kItems[0]}};
const PMMENUTEMPLATE kMenus[] = {{kMenuId, kMenuItems, sizeof kMenuItems / sizeof kMenuItems[0]}};
const PMRESOURCES kResources = {kDialogs, 1, kMenus,  1, nullptr, 0,
                                nullptr,  0, nullptr, 0, nullptr, 0};

// Set when the dialog is initialised, read at each popup and destroyed by main(); it is 0 until
// then.
HWND menu = 0;

// Runs from WM_INITDLG, when the controls already exist but the dialog is not yet in use.
void fill(HWND dlg) {
  const char *zones[] = {"CET, 1:00, Central Europe", "EST, -5:00, New York", "JST, 9:00, Tokyo",
                         "IST, 5:30, Delhi", "UTC, 0:00, London"};
  // Sorted insertion makes the order of the array irrelevant: the list reads CET, EST, IST, JST,
  // UTC, so index 1 below selects New York.
  for (const char *zone : zones)
    WinSendDlgItemMsg(dlg, 30, LM_INSERTITEM, MPFROMLONG(LIT_SORTASCENDING), MPFROMP(zone));
  WinSendDlgItemMsg(dlg, 30, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
  for (const char *message : {"Meeting", "Call home", "Lunch"})
    WinSendDlgItemMsg(dlg, 32, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(message));
  WinSendDlgItemMsg(dlg, 32, EM_SETTEXTLIMIT, MPFROMSHORT(50), 0);
  WinSetDlgItemText(dlg, 32, "Wake up");
  // The temporary string lives until the end of the full statement. That is long enough because
  // sending returns only after the control has handled the message; a posted message would find a
  // dangling pointer.
  for (USHORT row = 1; row <= 3; ++row)
    WinSendDlgItemMsg(dlg, 40, VM_SETITEM, MPFROM2SHORT(row, 1),
                      MPFROMP(std::to_string(row).c_str()));
  WinSendDlgItemMsg(dlg, 40, VM_SELECTITEM, MPFROM2SHORT(2, 1), 0);
  WinSendDlgItemMsg(dlg, 41, VM_SETITEM, MPFROM2SHORT(1, 1), MPFROMP("AM"));
  WinSendDlgItemMsg(dlg, 41, VM_SETITEM, MPFROM2SHORT(1, 2), MPFROMP("PM"));
  WinSendDlgItemMsg(dlg, 41, VM_SELECTITEM, MPFROM2SHORT(1, 2), 0);
  // The upper limit is the first parameter, the lower the second. Limits are set ahead of the
  // value, so that 7 is placed in the range 0 to 23; with two digits and zero padding it reads 07.
  WinSendDlgItemMsg(dlg, 50, SPBM_SETLIMITS, MPFROMLONG(23), MPFROMLONG(0));
  WinSendDlgItemMsg(dlg, 50, SPBM_SETTEXTLIMIT, MPFROMSHORT(2), 0);
  WinSendDlgItemMsg(dlg, 50, SPBM_SETCURRENTVALUE, MPFROMLONG(7), 0);
  WinSendDlgItemMsg(dlg, 51, SPBM_SETLIMITS, MPFROMLONG(59), MPFROMLONG(0));
  WinSendDlgItemMsg(dlg, 51, SPBM_SETTEXTLIMIT, MPFROMSHORT(2), 0);
  WinSendDlgItemMsg(dlg, 51, SPBM_SETCURRENTVALUE, MPFROMLONG(30), 0);
  // SMA_INCREMENTVALUE makes the 6 a count of increments rather than pixels: the seventh position,
  // as they start at 0.
  WinSendDlgItemMsg(dlg, 60, SLM_SETSLIDERINFO,
                    MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPFROMLONG(6));
  WinSendDlgItemMsg(dlg, 22, BM_SETCHECK, MPFROMSHORT(1), 0);
  WinSendDlgItemMsg(dlg, 24, BM_SETCHECK, MPFROMSHORT(1), 0);
}

MRESULT galleryProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      fill(dlg);
      menu = WinLoadMenu(dlg, 0, kMenuId);
      return 0;
    case WM_BUTTON2DOWN: {
      // The popup's parent is the desktop, so it needs desktop coordinates, whereas the message
      // carries the position relative to the dialog.
      POINTL p{};
      WinQueryPointerPos(HWND_DESKTOP, &p);
      WinPopupMenu(HWND_DESKTOP, dlg, menu, p.x, p.y, 0,
                   PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON2DOWN | PU_MOUSEBUTTON1 |
                       PU_MOUSEBUTTON2 | PU_KEYBOARD);
      return MRFROMLONG(TRUE);
    }
    // Menu choices arrive here too, with ids such as 141. Returning 0 for them keeps them from the
    // default dialog procedure, which in PM dismisses the dialog on a command.
    case WM_COMMAND:
      // Dismissing ends WinProcessDlg in main() but does not destroy the window, which main() does
      // itself.
      if (SHORT1FROMMP(mp1) == DID_OK || SHORT1FROMMP(mp1) == DID_CANCEL)
        WinDismissDlg(dlg, SHORT1FROMMP(mp1));
      return 0;
    default:
      return WinDefDlgProc(dlg, msg, mp1, mp2);
  }
}

// Says in one line why the window system cannot start: its error names the display it could
// not use.
void reportNoWindowSystem() {
  PERRINFO info = WinGetErrorInfo(NULLHANDLE);
  const char *why = "no message queue";
  // The text belongs to the error block, so the block is freed only after printing.
  if (info && info->cMessages > 0 && info->apszMessages[0]) why = info->apszMessages[0];
  fprintf(stderr, "tamzel-gallery: %s\n", why);
  if (info) WinFreeErrorInfo(info);
}

}  // namespace

int main(int argc, char **argv) {
  const char *screenshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    // A trailing --screenshot without a file name fails the second test and ends in the usage
    // message with exit code 2.
    if (strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      fprintf(stderr, "usage: %s [--screenshot FILE.png]\n", argv[0]);
      return 2;
    }
  }
  // Must precede WinInitialize; the final 1 replaces a backend already named in the environment.
  if (screenshot) setenv("TAMZEL_BACKEND", "headless", 1);
  PmRegisterModuleResources(nullptr, &kResources);
  HAB hab = WinInitialize(0);
  // Without an anchor block no queue is attempted, so the one test below covers both failures.
  HMQ hmq = hab ? WinCreateMsgQueue(hab, 0) : NULLHANDLE;
  if (!hmq) {
    reportNoWindowSystem();
    return 1;
  }
  // WM_INITDLG is handled inside this call, so on return the controls are filled and the menu load
  // has been tried.
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, galleryProc, 0, kDialogId, nullptr);
  if (!dlg) {
    fprintf(stderr, "tamzel-gallery: the dialog could not be created\n");
    return 1;
  }
  int result = 0;
  if (screenshot) {
    // No dialog loop runs in this mode, so messages still waiting are handled here before the
    // picture is taken.
    PmProcessPending(hab);
    if (!PmSaveWindowPng(dlg, screenshot)) {
      fprintf(stderr, "tamzel-gallery: could not save %s\n", screenshot);
      result = 1;
    }
  } else {
    // Blocks until the dialog is dismissed. Its result is not used, so Accept and Cancel both exit
    // with 0.
    WinProcessDlg(dlg);
  }
  // Teardown runs in reverse order of creation: windows need their queue, and the queue its anchor
  // block.
  WinDestroyWindow(dlg);
  if (menu) WinDestroyWindow(menu);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return result;
}
