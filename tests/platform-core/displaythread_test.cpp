// One thread talks to the display: windows on the screen belong to the display thread (the
// first with a message queue); another thread may own object windows, and its calls that need
// the backend or the input state run on the display thread, with their errors coming back.
#include <atomic>
#include <functional>
#include <thread>

#include "core_fixture.h"

namespace {

std::thread::id g_focusThread;
MRESULT focusRecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SETFOCUS && SHORT1FROMMP(mp2)) g_focusThread = std::this_thread::get_id();
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class DisplayThreadTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ASSERT_TRUE(WinRegisterClass(hab_, "CoreFocusRecorder", focusRecordingProc, 0, 0));
    top_ = WinCreateWindow(HWND_DESKTOP, "CoreFocusRecorder", "", WS_VISIBLE, 100, 100, 200, 100, 0,
                           HWND_TOP, 1, nullptr, nullptr);
    child_ = WinCreateWindow(top_, "CoreFocusRecorder", "", WS_VISIBLE, 10, 10, 50, 50, 0, HWND_TOP,
                             2, nullptr, nullptr);
    g_focusThread = {};
  }
  void TearDown() override {
    WinDestroyWindow(top_);
    CoreTest::TearDown();
  }

  // Runs body on a second thread while this one, the display thread, keeps its loop going.
  void onOtherThread(const std::function<void()> &body) {
    std::atomic<bool> done{false};
    std::thread other([&] {
      body();
      done = true;
    });
    while (!done) {
      QMSG msg;
      if (WinPeekMsg(hab_, &msg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &msg);
    }
    other.join();
  }

  HWND top_ = 0, child_ = 0;
};

TEST_F(DisplayThreadTest, AnotherThreadOwnsObjectWindowsOnly) {
  HWND desktopChild = 1, screenChild = 1, object = 0;
  ERRORID desktopError = 0, screenError = 0, parentError = 0;
  BOOL reparented = TRUE;
  onOtherThread([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    desktopChild = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 10, 10, 0, HWND_TOP, 5,
                                   nullptr, nullptr);
    desktopError = WinGetLastError(hab);
    screenChild =
        WinCreateWindow(top_, WC_STATIC, "", 0, 0, 0, 10, 10, 0, HWND_TOP, 6, nullptr, nullptr);
    screenError = WinGetLastError(hab);
    object = WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 10, 10, 0, HWND_TOP, 7, nullptr,
                             nullptr);
    reparented = WinSetParent(object, HWND_DESKTOP, FALSE);
    parentError = WinGetLastError(hab);
    WinDestroyMsgQueue(hmq);
  });
  EXPECT_EQ(desktopChild, 0u);
  EXPECT_EQ(desktopError, static_cast<ERRORID>(PMERR_WRONG_THREAD));
  EXPECT_EQ(screenChild, 0u);
  EXPECT_EQ(screenError, static_cast<ERRORID>(PMERR_WRONG_THREAD));
  EXPECT_NE(object, 0u);
  EXPECT_FALSE(reparented);
  EXPECT_EQ(parentError, static_cast<ERRORID>(PMERR_WRONG_THREAD));
  EXPECT_FALSE(WinIsWindow(hab_, object));  // it went with its thread's queue
}

TEST_F(DisplayThreadTest, InputStateAndBackendCallsRunOnTheDisplayThread) {
  BOOL focused = FALSE, captured = FALSE, showing = FALSE, refused = TRUE;
  HWND focusSeen = 0;
  ERRORID refusal = 0;
  POINTL pointer{-1, -1};
  WinSetPointerPos(HWND_DESKTOP, 130, 140);
  onOtherThread([&] {
    focused = WinSetFocus(HWND_DESKTOP, child_);
    focusSeen = WinQueryFocus(HWND_DESKTOP);
    captured = WinSetCapture(HWND_DESKTOP, child_) && WinSetCapture(HWND_DESKTOP, 0);
    showing = WinIsWindowShowing(child_);
    WinQueryPointerPos(HWND_DESKTOP, &pointer);
    // A refusal on the display thread is this thread's error.
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    HWND object = WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 8,
                                  nullptr, nullptr);
    refused = WinSetFocus(HWND_DESKTOP, object);
    refusal = WinGetLastError(hab);
    WinDestroyMsgQueue(hmq);
  });
  EXPECT_TRUE(focused);
  EXPECT_EQ(focusSeen, child_);
  EXPECT_EQ(g_focusThread, std::this_thread::get_id());
  EXPECT_TRUE(captured);
  EXPECT_TRUE(showing);
  EXPECT_EQ(pointer.x, 130);
  EXPECT_EQ(pointer.y, 140);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refusal, static_cast<ERRORID>(PMERR_WRONG_THREAD));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child_);
}

}  // namespace
