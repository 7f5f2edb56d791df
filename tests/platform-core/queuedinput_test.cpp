// Input through the queue: the display's pointer and key events wait in the display thread's
// queue and reach window procedures only through WinDispatchMsg, after the sent and posted
// messages and before repainting and timers; filters leave them for later, a peek that does not
// remove dispatches nothing, and the window is chosen when the input is taken.
#include "core_fixture.h"
#include "support/messagerecorder.h"

namespace {

using namespace tamzeltest;

MessageRecorder *g_recorder = nullptr;

uintptr_t param(MPARAM mp) { return reinterpret_cast<uintptr_t>(mp); }

MRESULT queuedProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      g_recorder->record(hwnd, msg, mp1, mp2);
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, 0, &r);
      WinEndPaint(hps);
      return 0;
    }
    case WM_TIMER:
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_CHAR:
      g_recorder->record(hwnd, msg, mp1, mp2);
      return MRFROMLONG(TRUE);
    default:
      if (msg >= WM_USER) {
        g_recorder->record(hwnd, msg, mp1, mp2);
        return 0;
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// A top-level window (id 1) at 100,100 with two children side by side: A (id 2) at 110..160
// and B (id 3) at 210..260 on the desktop, both from y 110 to 160.
class QueuedInputTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_recorder = &recorder_;
    ASSERT_TRUE(WinRegisterClass(hab_, "CoreQueued", queuedProc, 0, sizeof(void *)));
    top_ = WinCreateWindow(HWND_DESKTOP, "CoreQueued", "", WS_VISIBLE, 100, 100, 200, 100, 0,
                           HWND_TOP, 1, nullptr, nullptr);
    a_ = WinCreateWindow(top_, "CoreQueued", "", WS_VISIBLE, 10, 10, 50, 50, 0, HWND_TOP, 2,
                         nullptr, nullptr);
    b_ = WinCreateWindow(top_, "CoreQueued", "", WS_VISIBLE, 110, 10, 50, 50, 0, HWND_TOP, 3,
                         nullptr, nullptr);
    PmProcessPending(hab_);  // the first painting
    recorder_.clear();
  }
  void TearDown() override {
    WinDestroyWindow(top_);
    g_recorder = nullptr;
    CoreTest::TearDown();
  }

  static void queueClick(LONG x, LONG y) {
    PmQueueMouse(x, y, 1, PM_MOUSE_DOWN);
    PmQueueMouse(x, y, 1, PM_MOUSE_UP);
  }

  MessageRecorder recorder_;
  HWND top_ = 0, a_ = 0, b_ = 0;
};

TEST_F(QueuedInputTest, PostsComeBeforeInputThenPaintingThenTimers) {
  PmClockSet(1'700'000'000'000);
  WinStartTimer(hab_, top_, 9, 100);
  PmClockAdvance(100);
  WinInvalidateRect(b_, nullptr, FALSE);
  WinPostMsg(a_, WM_USER + 1, MPVOID, MPVOID);
  queueClick(120, 120);
  WinPostMsg(a_, WM_USER + 2, MPVOID, MPVOID);  // posted after the click, taken before it
  PmQueueKey(0, 'k', 0);
  EXPECT_TRUE(recorder_.empty()) << "queued input reached a procedure before any loop ran";
  PmProcessPending(hab_);
  EXPECT_TRUE(recorder_.matches({{2, WM_USER + 1, kPosted},
                                 {2, WM_USER + 2, kPosted},
                                 {2, WM_BUTTON1DOWN, kPosted | kMp1, param(MPFROM2SHORT(10, 10))},
                                 {2, WM_BUTTON1UP, kPosted},
                                 {1, WM_CHAR, kPosted | kMp2, 0, param(MPFROM2SHORT('k', 0))},
                                 {1, WM_CHAR, kPosted},  // the release; no window has the focus

                                 {1, WM_PAINT, kSent},
                                 {3, WM_PAINT, kSent},
                                 {1, WM_TIMER, kPosted}}));
}

TEST_F(QueuedInputTest, PeekWithoutRemoveDispatchesNothing) {
  PmClockSet(1'700'000'000'000);
  const ULONG queuedAt = WinGetCurrentTime(hab_);
  queueClick(215, 130);
  WinInvalidateRect(a_, nullptr, FALSE);
  PmClockAdvance(250);
  QMSG msg{};
  for (int peek = 0; peek < 2; ++peek) {
    ASSERT_TRUE(WinPeekMsg(hab_, &msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, b_);
    EXPECT_EQ(msg.msg, static_cast<ULONG>(WM_BUTTON1DOWN));
    EXPECT_EQ(msg.mp1, MPFROM2SHORT(5, 20));
    // The event's own time and position, not those of the retrieval.
    EXPECT_EQ(msg.time, queuedAt);
    EXPECT_EQ(msg.ptl.x, 215);
    EXPECT_EQ(msg.ptl.y, 130);
  }
  EXPECT_TRUE(recorder_.empty()) << "a peek that leaves the message dispatched something";
  ASSERT_TRUE(WinGetMsg(hab_, &msg, 0, 0, 0));
  EXPECT_EQ(msg.msg, static_cast<ULONG>(WM_BUTTON1DOWN));
  WinDispatchMsg(hab_, &msg);
  POINTL at{};
  WinQueryMsgPos(hab_, &at);
  EXPECT_EQ(at.x, 215);
  EXPECT_EQ(WinQueryMsgTime(hab_), queuedAt);
  PmProcessPending(hab_);
  EXPECT_TRUE(recorder_.matches(
      {{3, WM_BUTTON1DOWN, kPosted}, {3, WM_BUTTON1UP, kPosted}, {1, WM_PAINT}, {2, WM_PAINT}}));
}

TEST_F(QueuedInputTest, FilteredRetrievalLeavesInputForLater) {
  queueClick(120, 120);  // A
  queueClick(220, 120);  // B
  WinPostMsg(top_, WM_USER + 5, MPVOID, MPVOID);
  QMSG msg{};
  // A range of private messages: the post, and none of the input.
  ASSERT_TRUE(WinGetMsg(hab_, &msg, 0, WM_USER, WM_USER + 10));
  EXPECT_EQ(msg.msg, WM_USER + 5u);
  // A window filter: B's press, although A's input came first.
  ASSERT_TRUE(WinGetMsg(hab_, &msg, b_, WM_BUTTON1DOWN, WM_BUTTON1DOWN));
  EXPECT_EQ(msg.hwnd, b_);
  WinDispatchMsg(hab_, &msg);
  EXPECT_FALSE(WinPeekMsg(hab_, &msg, 0, WM_USER, WM_USER + 10, PM_REMOVE));
  PmProcessPending(hab_);
  EXPECT_TRUE(recorder_.matches({{3, WM_BUTTON1DOWN, kPosted},
                                 {2, WM_BUTTON1DOWN, kPosted},
                                 {2, WM_BUTTON1UP, kPosted},
                                 {3, WM_BUTTON1UP, kPosted}}));
}

// The capture and the focus of the moment the input is taken decide where it goes; a window
// that can no longer take input (hidden or disabled meanwhile) gets nothing.
TEST_F(QueuedInputTest, TheWindowIsChosenWhenTheInputIsTaken) {
  WinSetFocus(HWND_DESKTOP, a_);
  PmQueueKey(0, 'x', 0);
  WinSetFocus(HWND_DESKTOP, b_);
  PmQueueMouse(120, 120, 0, PM_MOUSE_MOVE);  // over A
  WinSetCapture(HWND_DESKTOP, b_);
  PmProcessPending(hab_);
  WinSetCapture(HWND_DESKTOP, 0);
  EXPECT_TRUE(recorder_.matches({{3, WM_CHAR, kPosted},
                                 {3, WM_CHAR, kPosted},
                                 {3, WM_MOUSEMOVE, kPosted | kMp1, param(MPFROM2SHORT(-90, 10))}}));
  recorder_.clear();
  queueClick(120, 120);
  WinShowWindow(a_, FALSE);
  queueClick(220, 120);
  WinEnableWindow(top_, FALSE);
  PmProcessPending(hab_);
  // Only the repainting that hiding and disabling asked for.
  EXPECT_TRUE(recorder_.matches({{1, WM_PAINT}, {3, WM_PAINT}}));
}

// Moves over the same window that wait together are one move to the latest position.
TEST_F(QueuedInputTest, WaitingMovesOverOneWindowBecomeTheLatest) {
  for (LONG x = 111; x <= 119; ++x) PmQueueMouse(x, 120, 0, PM_MOUSE_MOVE);
  PmQueueMouse(220, 120, 0, PM_MOUSE_MOVE);
  PmQueueMouse(120, 120, 0, PM_MOUSE_MOVE);
  PmProcessPending(hab_);
  EXPECT_TRUE(recorder_.matches({{2, WM_MOUSEMOVE, kPosted | kMp1, param(MPFROM2SHORT(9, 10))},
                                 {3, WM_MOUSEMOVE, kPosted},
                                 {2, WM_MOUSEMOVE, kPosted | kMp1, param(MPFROM2SHORT(10, 10))}}));
}

}  // namespace
