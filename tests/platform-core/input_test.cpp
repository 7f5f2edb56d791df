// Input routing: the deepest window under the pointer, capture, double clicks, keys to the
// focus and no input for a disabled window.
#include "core_fixture.h"

namespace {

// Injects pointer and key events and checks which of two nested windows receives them. The window
// procedure writes the input messages into one shared recorder, and the tests compare it with
// lists of window id and message, 1 for the parent and 2 for the child. Injected events arrive
// before the injecting call returns, so no message loop runs between an event and its check.
MessageRecorder g_recorder;
MRESULT inputProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_MOUSEMOVE || (msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON2DBLCLK) || msg == WM_CHAR) {
    g_recorder.record(hwnd, msg, mp1, mp2);
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class InputTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_recorder.clear();
    ASSERT_TRUE(WinRegisterClass(hab_, "CoreInput", inputProc, 0, sizeof(void *)));
    top_ = WinCreateWindow(HWND_DESKTOP, "CoreInput", "", WS_VISIBLE, 100, 100, 200, 100, 0,
                           HWND_TOP, 1, nullptr, nullptr);
    // Placed relative to the parent's lower left corner, so on the screen the child covers 110 to
    // 160 both ways.
    child_ = WinCreateWindow(top_, "CoreInput", "", WS_VISIBLE, 10, 10, 50, 50, 0, HWND_TOP, 2,
                             nullptr, nullptr);
  }
  void TearDown() override {
    WinDestroyWindow(top_);
    CoreTest::TearDown();
  }
  HWND top_ = 0, child_ = 0;
};

TEST_F(InputTest, PointerGoesToTheDeepestWindowOrTheCapture) {
  PmInjectClick(120, 120, 1);  // inside the child
  PmInjectClick(250, 150, 2);  // only the top-level window
  EXPECT_TRUE(g_recorder.matches(
      {{2, WM_BUTTON1DOWN}, {2, WM_BUTTON1UP}, {1, WM_BUTTON2DOWN}, {1, WM_BUTTON2UP}}));
  g_recorder.clear();
  WinSetCapture(HWND_DESKTOP, child_);
  // This point lies in the parent but outside the child, so only the capture explains the child
  // receiving it.
  PmInjectMouse(290, 190, 0, PM_MOUSE_MOVE);
  PmInjectMouse(10, 10, 0, PM_MOUSE_MOVE);  // off every window
  EXPECT_TRUE(g_recorder.matches({{2, WM_MOUSEMOVE}, {2, WM_MOUSEMOVE}}));
  WinSetCapture(HWND_DESKTOP, 0);
}

TEST_F(InputTest, SecondQuickPressIsADoubleClick) {
  PmClockSet(1'700'000'000'000);
  PmInjectClick(120, 120, 1);
  PmClockAdvance(200);
  // 200 ms later and one pixel away still pairs with the first press; after 2000 ms more, the
  // third press counts as single again.
  PmInjectClick(121, 121, 1);
  PmClockAdvance(2000);
  PmInjectClick(121, 121, 1);
  EXPECT_TRUE(g_recorder.matches({{2, WM_BUTTON1DOWN},
                                  {2, WM_BUTTON1UP},
                                  {2, WM_BUTTON1DBLCLK},
                                  {2, WM_BUTTON1UP},
                                  {2, WM_BUTTON1DOWN},
                                  {2, WM_BUTTON1UP}}));
}

TEST_F(InputTest, KeysGoToTheFocusAndNothingReachesADisabledWindow) {
  WinSetFocus(HWND_DESKTOP, child_);
  PmInjectKey(0, 'a', 0);
  EXPECT_TRUE(g_recorder.matches({{2, WM_CHAR}, {2, WM_CHAR}}));  // down and up
  g_recorder.clear();
  // Only the parent is disabled, yet the child inside it must get neither the click nor the key,
  // although it holds the focus.
  WinEnableWindow(top_, FALSE);
  PmInjectClick(120, 120, 1);
  PmInjectKey(0, 'b', 0);
  EXPECT_TRUE(g_recorder.empty());
}

}  // namespace

namespace {

TEST_F(InputTest, MessagePositionIsThePointerAtTheEvent) {
  PmInjectClick(150, 160, 2);
  POINTL p{};
  ASSERT_TRUE(WinQueryMsgPos(hab_, &p));
  EXPECT_EQ(p.x, 150);
  EXPECT_EQ(p.y, 160);
  WinQueryPointerPos(HWND_DESKTOP, &p);
  EXPECT_EQ(p.x, 150);
}

}  // namespace
