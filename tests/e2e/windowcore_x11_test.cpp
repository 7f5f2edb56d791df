// The window core on the X11 backend, in-process on a private Xvfb, without and with a window
// manager: windows activated in quick succession, as a first start opens the clock, the help
// window and the setup dialog, settle on the last one, and the X server's focus with them.
// GoogleTest comes before Xlib, whose None and Bool macros would clash with it.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "harness/display.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/privatefolder.h"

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
    if (!e2e::haveProgram("Xvfb")) GTEST_SKIP() << "Xvfb is needed";
    display_ = std::make_unique<e2e::VirtualDisplay>();
    ASSERT_TRUE(display_->ok()) << "Xvfb did not start";
    if (GetParam()) {
      ASSERT_TRUE(display_->startWindowManager());
    }
    setenv("DISPLAY", display_->name().c_str(), 1);
    setenv("TAMZEL_BACKEND", "x11", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
    ASSERT_STREQ(PmBackendName(), "x11");
  }

  void TearDown() override {
    if (hmq_) WinDestroyMsgQueue(hmq_);
  }

  // The name of the window that has the X server's focus, as another client sees it.
  std::string focusedWindowName() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_->connection(), &focus, &revert);
    char *name = nullptr;
    std::string text;
    if (focus > 1 && XFetchName(display_->connection(), focus, &name) && name) text = name;
    if (text.empty()) text = "window " + std::to_string(focus);
    if (name) XFree(name);
    return text;
  }

  tamzeltest::PrivateFolder folder_{"windowcore-x11"};
  std::unique_ptr<e2e::VirtualDisplay> display_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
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
        PmProcessPending(hab_);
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

INSTANTIATE_TEST_SUITE_P(Desktop, WindowCoreOnX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? "WithOpenbox" : "NoWindowManager";
                         });

}  // namespace
