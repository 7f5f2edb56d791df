// What text keeps goes when a window that went has left the program two seconds at rest (its
// laid-out lines, the font map, cairo's unused fonts), and every window draws the same pixels
// after it as before: the one that stayed and the one opened again.
#include <cstring>
#include <string>

#include "controlfixture.h"

namespace {

class RestTest : public ControlTest {
 protected:
  // A top-level window of statics in the fonts of the clock's dialogs.
  static HWND openDialog() {
    HWND dialog = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 620, 100, 240, 120, 0,
                                  HWND_TOP, 700, nullptr, nullptr);
    const char *fonts[] = {"10.Helv Bold", "12.Tms Rmn Bold Italic", "8.Helv", "4.System VIO"};
    LONG y = 90;
    for (const char *font : fonts) {
      HWND item = WinCreateWindow(dialog, WC_STATIC, "Set ~Preferences 12:34",
                                  WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC, 5, y,
                                  230, 24, dialog, HWND_TOP, 701, nullptr, nullptr);
      WinSetPresParam(item, PP_FONTNAMESIZE, static_cast<ULONG>(strlen(font) + 1),
                      const_cast<char *>(font));
      y -= 28;
    }
    pump();
    return dialog;
  }

  std::string screenshot(HWND hwnd) {
    const std::string path = (folder() / "rest.png").string();
    EXPECT_TRUE(PmSaveWindowPng(hwnd, path.c_str()));
    return tamzeltest::PrivateFolder::ofProcess().read("rest.png");
  }

  // Runs the loop, waiting as an idle program does, until the windows' rest is over.
  void rest() {
    constexpr ULONG kTimer = 77;
    WinStartTimer(hab_, owner(), kTimer, 100);
    QMSG msg;
    for (int ticks = 0; ticks < 24 && WinGetMsg(hab_, &msg, 0, 0, 0);) {
      if (msg.msg == WM_TIMER && SHORT1FROMMP(msg.mp1) == kTimer) ++ticks;
      WinDispatchMsg(hab_, &msg);
    }
    WinStopTimer(hab_, owner(), kTimer);
  }
};

TEST_F(RestTest, WindowsDrawTheSameAfterTheFontsOfOneThatWentWereReleased) {
  HWND stays = create(WC_STATIC, SS_TEXT | DT_CENTER | DT_VCENTER, 10, 300, 200, 30, nullptr,
                      "World Clock 23:59:59");
  const std::string staysBefore = screenshot(owner());
  HWND dialog = openDialog();
  const std::string dialogBefore = screenshot(dialog);
  WinDestroyWindow(dialog);
  pump();
  rest();
  // The line of the window that stayed was let go: drawn again, it is laid out again.
  const ULONG shapes = PmQueryTextShapes();
  WinInvalidateRect(stays, nullptr, FALSE);
  pump();
  EXPECT_GT(PmQueryTextShapes(), shapes);
  EXPECT_EQ(screenshot(owner()), staysBefore);
  dialog = openDialog();
  EXPECT_EQ(screenshot(dialog), dialogBefore);
  WinDestroyWindow(dialog);
  pump();
}

}  // namespace
