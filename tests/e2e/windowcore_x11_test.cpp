// The window core on the X11 backend, in-process on a private Xvfb, without and with a window
// manager: windows activated in quick succession, as a first start opens the clock, the help
// window and the setup dialog, settle on the last one, and the X server's focus with them; a
// modal dialog that ends gives the X focus back to the dialog below it; a beep without a sound
// device rings the bell on the program's one connection, also from another thread.
// GoogleTest comes before Xlib, whose None and Bool macros would clash with it.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "harness/display.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/modalsteps.h"
#include "support/privatefolder.h"
#include "support/x11session.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_activations = 0;
PFNWP g_frameProc = nullptr;

MRESULT countingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_ACTIVATE && SHORT1FROMMP(mp1)) ++g_activations;
  return g_frameProc(hwnd, msg, mp1, mp2);
}

class WindowCoreOnX11 : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!tamzeltest::X11Session::canRun(GetParam())) GTEST_SKIP() << "Xvfb is needed";
    x11_.start(GetParam());
  }

  void TearDown() override { x11_.stop(); }

  // The name of the window that has the X server's focus, as another client sees it.
  std::string focusedWindowName() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x11_.display->connection(), &focus, &revert);
    char *name = nullptr;
    std::string text;
    if (focus > 1 && XFetchName(x11_.display->connection(), focus, &name) && name) text = name;
    if (text.empty()) text = "window " + std::to_string(focus);
    if (name) XFree(name);
    return text;
  }

  tamzeltest::PrivateFolder folder_{"windowcore-x11"};
  tamzeltest::X11Session x11_;
};

TEST_P(WindowCoreOnX11, WindowsActivatedInQuickSuccessionSettleOnTheLast) {
  HWND frames[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::string title = "frame " + std::to_string(i + 1);
    frames[i] = WinCreateWindow(HWND_DESKTOP, WC_FRAME, title.c_str(), WS_VISIBLE, 100 + 150 * i,
                                300, 120, 80, 0, HWND_TOP, i + 1, nullptr, nullptr);
    ASSERT_NE(frames[i], 0u);
    g_frameProc = WinSubclassWindow(frames[i], countingProc);
  }
  for (HWND frame : frames) WinSetActiveWindow(HWND_DESKTOP, frame);
  // The server's reports of the three focus changes come back; answered with new requests
  // they kept the windows taking turns for ever.  Settled: no activation for 300 ms.
  int seen = -1;
  Clock::time_point quietSince = Clock::now();
  const bool settled = e2e::waitUntil(
      [&] {
        PmProcessPending(x11_.hab);
        if (g_activations != seen) {
          seen = g_activations;
          quietSince = Clock::now();
        }
        return Clock::now() - quietSince > std::chrono::milliseconds(300);
      },
      10000);
  EXPECT_TRUE(settled) << g_activations << " activations and still going";
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frames[2]);
  EXPECT_EQ(focusedWindowName(), "frame 3");
  for (HWND frame : frames) WinDestroyWindow(frame);
}

// A dialog of an OK and a Cancel button; its title is given when it is loaded.
const PMDLGITEM kDialogItems[] = {
    {0, WC_FRAME, 300, WS_VISIBLE, "dialog", 40, 60, 100, 40, nullptr, nullptr, FCF_BORDER},
    {1, WC_BUTTON, DID_OK, WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, "OK", 5,
     5, 40, 12, nullptr, nullptr, 0},
    {1, WC_BUTTON, DID_CANCEL, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 50, 5, 40, 12,
     nullptr, nullptr, 0},
};
const PMDLGTEMPLATE kDialogs[] = {{300, kDialogItems, 3}};
PMRESOURCES g_resources = {kDialogs, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

MRESULT titledDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) WinSetWindowText(hwnd, static_cast<const char *>(PVOIDFROMMP(mp2)));
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Two dialogs, the second opened from the first (owned by it, as a file dialog is, or by the
// same owner, as a second alarm message): when the second ends, the first has the X focus
// again, also after a click on the disabled owner, and a key typed without a click reaches it.
TEST_P(WindowCoreOnX11, TheDialogBelowANestedOneGetsTheKeyboardBack) {
  PmRegisterModuleResources(nullptr, &g_resources);
  HWND owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "owner", WS_VISIBLE, 100, 300, 160, 80, 0,
                               HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(owner, 0u);
  WinSetActiveWindow(HWND_DESKTOP, owner);
  auto focusIs = [&](const std::string &name) {
    return e2e::waitUntil(
        [&] {
          PmProcessPending(x11_.hab);
          return focusedWindowName() == name;
        },
        5000);
  };
  ASSERT_TRUE(focusIs("owner")) << focusedWindowName();
  for (bool ownedByFirst : {true, false}) {
    SCOPED_TRACE(ownedByFirst ? "second owned by the first" : "both owned by the owner");
    HWND first =
        WinLoadDlg(HWND_DESKTOP, owner, titledDialogProc, 0, 300, const_cast<char *>("first"));
    ASSERT_NE(first, 0u);
    bool secondHadFocus = false, firstHasFocus = false, firstKeepsFocus = false;
    std::string focusAfter;
    // Runs in the first dialog's loop.
    auto openAndEndSecond = [&] {
      HWND second = WinLoadDlg(HWND_DESKTOP, ownedByFirst ? first : owner, titledDialogProc, 0, 300,
                               const_cast<char *>("second"));
      secondHadFocus = focusIs("second");
      x11_.display->xdotool({"key", "Escape"});
      WinProcessDlg(second);
      WinDestroyWindow(second);
      firstHasFocus = focusIs("first");
      // Settled: the window manager has had its say about the focus.
      for (int i = 0; i < 10; ++i) {
        PmProcessPending(x11_.hab);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      focusAfter = focusedWindowName();
      // A click on the owner, which the dialog disabled: the keyboard stays with the dialog.
      x11_.display->xdotool(
          {"mousemove", "180", std::to_string(x11_.display->height() - 1 - 340), "click", "1"});
      firstKeepsFocus = focusIs("first");
      x11_.display->xdotool({"key", "Return"});
    };
    tamzeltest::ModalSteps steps(x11_.hab, {openAndEndSecond});
    EXPECT_EQ(WinProcessDlg(first), static_cast<ULONG>(DID_OK)) << "Enter did not reach it";
    WinDestroyWindow(first);
    EXPECT_TRUE(secondHadFocus);
    EXPECT_TRUE(firstHasFocus);
    EXPECT_EQ(focusAfter, "first");
    EXPECT_TRUE(firstKeepsFocus) << focusedWindowName();
    EXPECT_TRUE(focusIs("owner")) << focusedWindowName();
  }
  WinDestroyWindow(owner);
}

// How many sockets the process holds open (its display connections among them).
int openSockets() {
  int sockets = 0;
  for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(fd.path(), error);
    if (!error && target.string().rfind("socket:", 0) == 0) ++sockets;
  }
  return sockets;
}

// The alarm thread's beeps without a sound device ring the display's bell: the display thread
// rings it on the program's one connection at its next turn; no connection of its own opens.
TEST_P(WindowCoreOnX11, ABeepWithoutADeviceRingsTheBellOnTheProgramsConnection) {
  setenv("TAMZEL_AUDIO_DEVICE", "tamzel_no_such_device", 1);
  Display *observer = x11_.display->connection();
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(observer, &opcode, &event, &error, &major, &minor));
  XkbSelectEvents(observer, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(observer, False);
  const int sockets = openSockets();
  std::thread([] { DosBeep(440, 20); }).join();
  bool rang = false;
  for (int i = 0; i < 100 && !rang; ++i) {
    PmProcessPending(x11_.hab);
    while (XPending(observer)) {
      XEvent e;
      XNextEvent(observer, &e);
      rang =
          rang || (e.type == event && reinterpret_cast<XkbAnyEvent &>(e).xkb_type == XkbBellNotify);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(rang);
  EXPECT_EQ(openSockets(), sockets);
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowCoreOnX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? "WithOpenbox" : "NoWindowManager";
                         });

}  // namespace
