// Message semantics: sending, posting, threads, timers under a modal loop, subclass chains.
#include <atomic>
#include <thread>

#include "core_fixture.h"

namespace {

// Checks how messages reach a window procedure: directly by a send, later from the queue by a
// post, across threads, from timers and through dialogs. The procedures write what they receive
// into file-level recorders or counters, and the tests compare these after the traffic has run.
// Posted messages and timers need the test to process its queue, and a call from another thread
// into a window completes only while the window's own thread handles messages. Timer tests move a
// virtual clock themselves instead of waiting.
MessageRecorder g_recorder;

MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Messages below WM_USER, such as those of creation, are left out so that the expected lists
  // hold only what a test causes.
  if (msg >= WM_USER || msg == WM_TIMER) g_recorder.record(hwnd, msg, mp1, mp2);
  if (msg == WM_USER + 50) return MRFROMLONG(LONGFROMMP(mp1) + LONGFROMMP(mp2));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class MessagesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    g_recorder.clear();
    ASSERT_TRUE(WinRegisterClass(hab_, "CoreRecorder", recordingProc, 0, sizeof(void *)));
    window_ = WinCreateWindow(HWND_OBJECT, "CoreRecorder", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 7,
                              nullptr, nullptr);
    ASSERT_NE(window_, 0u);
  }
  void TearDown() override {
    WinDestroyWindow(window_);
    CoreTest::TearDown();
  }
  HWND window_ = 0;
};

TEST_F(MessagesTest, SendRunsAtOnceAndAnswers) {
  MRESULT r = WinSendMsg(window_, WM_USER + 50, MPFROMLONG(40), MPFROMLONG(2));
  EXPECT_EQ(LONGFROMMR(r), 42);
  // kSent tells a direct call of the procedure from delivery through the queue, which the post
  // tests expect as kPosted.
  EXPECT_TRUE(g_recorder.matches({{7, WM_USER + 50, kSent}}));
}

TEST_F(MessagesTest, PostsArriveInOrderOnlyWhenDispatched) {
  for (ULONG i = 1; i <= 3; ++i) ASSERT_TRUE(WinPostMsg(window_, WM_USER + i, MPVOID, MPVOID));
  EXPECT_TRUE(g_recorder.empty());
  EXPECT_EQ(PmProcessPending(hab_), 3u);
  EXPECT_TRUE(g_recorder.matches(
      {{7, WM_USER + 1, kPosted}, {7, WM_USER + 2, kPosted}, {7, WM_USER + 3, kPosted}}));
}

TEST_F(MessagesTest, PostFromAnotherThreadWakesTheLoop) {
  std::thread poster([this] { WinPostMsg(window_, WM_USER + 9, MPVOID, MPVOID); });
  QMSG msg;
  // WinGetMsg blocks until a message is there, so it does not matter whether the post comes before
  // or after this call.
  ASSERT_TRUE(WinGetMsg(hab_, &msg, 0, 0, 0));
  poster.join();
  EXPECT_EQ(msg.hwnd, window_);
  EXPECT_EQ(msg.msg, WM_USER + 9u);
  WinDispatchMsg(hab_, &msg);
  EXPECT_TRUE(g_recorder.matches({{7, WM_USER + 9, kPosted}}));
}

TEST_F(MessagesTest, SendFromAnotherThreadRunsOnTheWindowsThread) {
  // Zero means no answer yet, so the sum the procedure returns must not be zero; here it is 5 + 6
  // = 11.
  std::atomic<LONG> answer{0};
  std::thread sender([&] {
    answer = LONGFROMMR(WinSendMsg(window_, WM_USER + 50, MPFROMLONG(5), MPFROMLONG(6)));
  });
  while (answer == 0) {
    QMSG msg;
    // The sent message runs inside WinPeekMsg and is not handed out in msg. A blocking WinGetMsg
    // could therefore wait on after the answer had arrived, while the peek lets the loop test it
    // again.
    if (WinPeekMsg(hab_, &msg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &msg);
  }
  sender.join();
  EXPECT_EQ(answer, 11);
  EXPECT_TRUE(g_recorder.matches({{7, WM_USER + 50, kSent}}));
}

TEST_F(MessagesTest, QuitEndsTheLoop) {
  WinPostMsg(window_, WM_USER + 1, MPVOID, MPVOID);
  // With no window given, the message goes to the calling thread's own queue, behind the one
  // posted before it. The first WinGetMsg thus still returns TRUE, and the second returns FALSE
  // but fills in msg.
  WinPostMsg(0, WM_QUIT, MPVOID, MPVOID);
  QMSG msg;
  ASSERT_TRUE(WinGetMsg(hab_, &msg, 0, 0, 0));
  WinDispatchMsg(hab_, &msg);
  EXPECT_FALSE(WinGetMsg(hab_, &msg, 0, 0, 0));
  EXPECT_EQ(msg.msg, static_cast<ULONG>(WM_QUIT));
}

TEST_F(MessagesTest, TimersFireOnVirtualTime) {
  PmClockSet(1'700'000'000'000);
  ASSERT_EQ(WinStartTimer(hab_, window_, 3, 1000), 3u);
  PmProcessPending(hab_);
  EXPECT_TRUE(g_recorder.empty());
  // One millisecond short of the 1000 ms period nothing may fire; the next advance by 1 reaches it
  // exactly.
  PmClockAdvance(999);
  PmProcessPending(hab_);
  EXPECT_TRUE(g_recorder.empty());
  PmClockAdvance(1);
  PmProcessPending(hab_);
  EXPECT_TRUE(g_recorder.matches({{7, WM_TIMER}}));
  // Missed periods are not caught up: one message for a long gap.
  PmClockAdvance(5000);
  PmProcessPending(hab_);
  EXPECT_EQ(g_recorder.size(), 2u);
  EXPECT_TRUE(WinStopTimer(hab_, window_, 3));
  PmClockAdvance(5000);
  PmProcessPending(hab_);
  EXPECT_EQ(g_recorder.size(), 2u);
  // The timer is already stopped, so a second stop has nothing to find and reports failure.
  EXPECT_FALSE(WinStopTimer(hab_, window_, 3));
}

// The modal dialog advances virtual time on each tick of its own timer; the other window's
// timer keeps firing meanwhile.
int g_ticks = 0;
MRESULT tickingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER) ++g_ticks;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Drives the clock from inside the modal loop, because the test itself is held in WinDlgBox. Each
// step of 150 ms makes this dialog's timer due and also passes the owner's period of 100 ms. Once
// the owner has counted three ticks, the dialog ends with 77, which WinDlgBox returns. If the
// owner's timer stopped under the dialog, the count would never get there.
MRESULT advancingDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinStartTimer(0, hwnd, 2, 150);
      PmClockAdvance(150);
      return 0;
    case WM_TIMER:
      if (g_ticks >= 3)
        WinDismissDlg(hwnd, 77);
      else
        PmClockAdvance(150);
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

const PMDLGITEM kModalItems[] = {
    {0, WC_FRAME, 900, WS_VISIBLE, "Modal", 10, 10, 80, 40, nullptr, nullptr, FCF_BORDER},
};
const PMDLGTEMPLATE kModalDialogs[] = {{900, kModalItems, 1}};
const PMRESOURCES kModalResources = {kModalDialogs, 1, nullptr, 0, nullptr, 0,
                                     nullptr,       0, nullptr, 0, nullptr, 0};

TEST_F(MessagesTest, TimersKeepFiringUnderAModalDialog) {
  // The template must be registered before WinDlgBox looks for dialog 900.
  PmRegisterModuleResources(nullptr, &kModalResources);
  ASSERT_TRUE(WinRegisterClass(hab_, "CoreTicking", tickingProc, 0, sizeof(void *)));
  HWND owner = WinCreateWindow(HWND_DESKTOP, "CoreTicking", "", WS_VISIBLE, 0, 0, 50, 50, 0,
                               HWND_TOP, 1, nullptr, nullptr);
  PmClockSet(1'700'000'000'000);
  g_ticks = 0;
  WinStartTimer(hab_, owner, 1, 100);
  ULONG result = WinDlgBox(HWND_DESKTOP, owner, advancingDialogProc, 0, 900, nullptr);
  EXPECT_EQ(result, 77u);
  // A lower bound is enough: the owner may tick once more before the dialog's own timer message
  // sees the count.
  EXPECT_GE(g_ticks, 3);
  // The owner's input came back when the dialog ended.
  EXPECT_TRUE(WinIsWindowEnabled(owner));
  WinDestroyWindow(owner);
}

// A subclass chain: each procedure records, answers what it owns and forwards the rest.
std::vector<std::string> g_chain;
// Each subclass procedure forwards through its own saved pointer, so it can serve one window at a
// time. The pointer has to be set before the window gets its next message.
PFNWP g_firstOld = nullptr;
PFNWP g_secondOld = nullptr;

MRESULT baseProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER) g_chain.push_back("base " + std::to_string(msg - WM_USER));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT firstSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER) g_chain.push_back("first " + std::to_string(msg - WM_USER));
  if (msg == WM_USER + 1) return MRFROMLONG(1);
  return g_firstOld(hwnd, msg, mp1, mp2);
}

MRESULT secondSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER) g_chain.push_back("second " + std::to_string(msg - WM_USER));
  if (msg == WM_USER + 2) return MRFROMLONG(2);
  return g_secondOld(hwnd, msg, mp1, mp2);
}

TEST_F(CoreTest, SubclassChainSeesMessagesInOrderAndForwardsTheRest) {
  ASSERT_TRUE(WinRegisterClass(hab_, "CoreBase", baseProc, 0, sizeof(void *)));
  HWND w =
      WinCreateWindow(HWND_OBJECT, "CoreBase", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
  g_firstOld = WinSubclassWindow(w, firstSubclass);
  EXPECT_EQ(g_firstOld, baseProc);
  // The procedure installed last runs first, so WM_USER + 3 passes second, first and base before
  // the default answers 0, while WM_USER + 2 stops at second.
  g_secondOld = WinSubclassWindow(w, secondSubclass);
  EXPECT_EQ(g_secondOld, firstSubclass);
  struct Case {
    ULONG msg;
    LONG answer;
    std::vector<std::string> chain;
  };
  const Case cases[] = {
      {WM_USER + 2, 2, {"second 2"}},
      {WM_USER + 1, 1, {"second 1", "first 1"}},
      {WM_USER + 3, 0, {"second 3", "first 3", "base 3"}},
  };
  for (const Case &c : cases) {
    g_chain.clear();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, c.msg, MPVOID, MPVOID)), c.answer);
    EXPECT_EQ(g_chain, c.chain) << "message WM_USER+" << c.msg - WM_USER;
  }
  WinDestroyWindow(w);
}

}  // namespace

namespace {

// Two threads with queues: a send to the other thread's window whose handling sends back.
HWND g_mainWindow = 0;
// Runs on the worker's thread and sends back to the main window, whose thread is itself waiting in
// WinSendMsg. With mp1 = 20 the main window answers 20 + 100 = 120, and this procedure returns
// 121.
MRESULT bouncingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER + 60)
    return MRFROMLONG(LONGFROMMR(WinSendMsg(g_mainWindow, WM_USER + 50, mp1, MPFROMLONG(100))) + 1);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MessagesTest, SendsAcrossTwoThreadsThatSendBack) {
  // Set before the worker starts, because the procedure reads it on that thread.
  g_mainWindow = window_;
  ASSERT_TRUE(WinRegisterClass(hab_, "CoreBouncing", bouncingProc, 0, sizeof(void *)));
  std::atomic<HWND> other{0};
  std::thread worker([&] {
    // The worker needs an anchor block and a queue of its own before it creates a window, since a
    // window's messages are handled on the thread that created it.
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    other = WinCreateWindow(HWND_OBJECT, "CoreBouncing", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 8, nullptr,
                            nullptr);
    QMSG msg;
    while (WinGetMsg(hab, &msg, 0, 0, 0)) WinDispatchMsg(hab, &msg);
    WinDestroyMsgQueue(hmq);
  });
  while (!other) std::this_thread::yield();
  // While it waits, this send must still serve the one coming back, or both threads would wait for
  // each other.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(other, WM_USER + 60, MPFROMLONG(20), MPVOID)), 121);
  WinPostMsg(other, WM_QUIT, MPVOID, MPVOID);
  // Joining first makes sure the worker's queue has been destroyed before the next send tries the
  // old handle.
  worker.join();
  // The worker's queue and windows are gone: a send fails instead of waiting.
  EXPECT_EQ(WinSendMsg(other, WM_USER + 60, MPVOID, MPVOID), nullptr);
  EXPECT_EQ(WinGetLastError(hab_), static_cast<ERRORID>(PMERR_INVALID_HWND));
}

}  // namespace

namespace {

// The messages a dialog procedure sees over a dialog's life, in order.
MessageRecorder g_dialogSeen;
MRESULT sequenceDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
    case WM_SHOW:
    case WM_ACTIVATE:
    case WM_COMMAND:
    case WM_DESTROY:
    case WM_SIZE:
      // Recorded before the default procedure runs, so messages that it causes in turn are listed
      // after the one that led to them.
      g_dialogSeen.record(hwnd, msg, mp1, mp2);
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

const PMDLGITEM kSequenceItems[] = {
    {0, WC_FRAME, 901, WS_VISIBLE, "Sequence", 10, 10, 80, 40, nullptr, nullptr, FCF_BORDER},
    {1, WC_BUTTON, DID_OK, WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, "OK", 5, 5, 30, 12,
     nullptr, nullptr, 0},
};
const PMDLGTEMPLATE kSequenceDialogs[] = {{901, kSequenceItems, 2}};
const PMRESOURCES kSequenceResources = {kSequenceDialogs, 1, nullptr, 0, nullptr, 0,
                                        nullptr,          0, nullptr, 0, nullptr, 0};

TEST_F(CoreTest, DialogLifeFollowsTheMessageTable) {
  PmRegisterModuleResources(nullptr, &kSequenceResources);
  g_dialogSeen.clear();
  // Loading alone initializes, shows and activates the dialog, so the three messages are there
  // without any queue processing.
  HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, sequenceDialogProc, 0, 901, nullptr);
  ASSERT_NE(dlg, 0u);
  HWND ok = WinWindowFromID(dlg, DID_OK);
  // mp1 of WM_INITDLG is the first tab stop.
  EXPECT_TRUE(g_dialogSeen.matches(
      {{901, WM_INITDLG, kMp1, ok}, {901, WM_SHOW, kMp1, TRUE}, {901, WM_ACTIVATE, kMp1, TRUE}}));
  g_dialogSeen.clear();
  WinSendMsg(ok, BM_CLICK, MPFROMLONG(FALSE), MPVOID);
  // The click leaves WM_COMMAND in the queue. Handling it by default dismisses the dialog, which
  // only hides it; WM_DESTROY comes with the explicit WinDestroyWindow below.
  PmProcessPending(hab_);
  EXPECT_TRUE(g_dialogSeen.matches({{901, WM_COMMAND, kMp1, DID_OK}, {901, WM_SHOW, kMp1, FALSE}}));
  g_dialogSeen.clear();
  WinDestroyWindow(dlg);
  EXPECT_TRUE(g_dialogSeen.matches({{901, WM_DESTROY, kMp1, 0}}));
}

}  // namespace

namespace {

// Every handled message posts the next one, so the queue never runs empty by itself.
MRESULT repostingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) WinPostMsg(hwnd, WM_USER, MPVOID, MPVOID);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(CoreTest, ProcessingPendingMessagesEndsForAWindowThatPostsToItself) {
  ASSERT_TRUE(WinRegisterClass(hab_, "CoreReposting", repostingProc, 0, sizeof(void *)));
  HWND w = WinCreateWindow(HWND_OBJECT, "CoreReposting", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr,
                           nullptr);
  WinPostMsg(w, WM_USER, MPVOID, MPVOID);
  // The call must return although work remains, and only after a good number of messages, so a
  // limit may not cut ordinary bursts short.
  EXPECT_GT(PmProcessPending(hab_), 100u);
  WinDestroyWindow(w);
  // The message still waiting belongs to a window that is gone: it is dropped unseen.
  PmProcessPending(hab_);
  EXPECT_EQ(PmProcessPending(hab_), 0u);
}

}  // namespace

namespace {

MessageRecorder g_broadcast;
MRESULT broadcastProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == PL_ALTERED) g_broadcast.record(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(CoreTest, BroadcastFromAnotherThreadReachesTheFrames) {
  ASSERT_TRUE(WinRegisterClass(hab_, "CoreBroadcast", broadcastProc, 0, sizeof(void *)));
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr,
                               nullptr);
  // The frame's former procedure is not kept: from here on its messages are recorded and then go
  // to WinDefWindowProc.
  WinSubclassWindow(frame, broadcastProc);
  HWND other = WinCreateWindow(HWND_DESKTOP, "CoreBroadcast", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 2,
                               nullptr, nullptr);
  std::thread watcher([] {
    // Posting lets this thread finish while the main thread waits in join and handles no messages.
    // BMSG_FRAMEONLY leaves out window 2, which is top-level but no frame.
    WinBroadcastMsg(HWND_DESKTOP, PL_ALTERED, MPVOID, MPVOID, BMSG_POST | BMSG_FRAMEONLY);
  });
  watcher.join();
  PmProcessPending(hab_);
  EXPECT_TRUE(g_broadcast.matches({{1, PL_ALTERED}}));
  g_broadcast.clear();
  WinBroadcastMsg(HWND_DESKTOP, PL_ALTERED, MPVOID, MPVOID, BMSG_SEND);
  // Without the frame restriction both windows get it, and a send has been handled by the time the
  // call returns.
  EXPECT_EQ(g_broadcast.size(), 2u);
  WinDestroyWindow(frame);
  WinDestroyWindow(other);
}

}  // namespace

namespace {

TEST_F(MessagesTest, TextCallsFromAnotherThreadRunOnTheWindowsThread) {
  std::atomic<bool> done{false};
  // A plain variable is enough, as it is read only after the join.
  LONG length = 0;
  std::thread worker([&] {
    WinSetWindowText(window_, "set elsewhere");
    length = WinQueryWindowTextLength(window_);
    done = true;
  });
  // Both text calls wait for this thread, so it has to keep handling messages until the worker
  // reports that it is done.
  while (!done) {
    QMSG msg;
    if (WinPeekMsg(hab_, &msg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &msg);
  }
  worker.join();
  EXPECT_EQ(length, 13);
  char text[32];
  WinQueryWindowText(window_, sizeof text, text);
  EXPECT_STREQ(text, "set elsewhere");
}

}  // namespace

namespace {

TEST_F(MessagesTest, PositionAndDestructionFromAnotherThreadRunOnTheWindowsThread) {
  HWND top = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 9,
                             nullptr, nullptr);
  std::atomic<bool> done{false};
  BOOL moved = FALSE, destroyed = FALSE;
  std::thread worker([&] {
    // Only SWP_MOVE is given, so the two zeros for the size are ignored. The worker destroys the
    // window after the move has returned, which keeps the two results independent.
    moved = WinSetWindowPos(top, 0, 40, 30, 0, 0, SWP_MOVE);
    destroyed = WinDestroyWindow(top);
    done = true;
  });
  while (!done) {
    QMSG msg;
    if (WinPeekMsg(hab_, &msg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &msg);
  }
  worker.join();
  EXPECT_TRUE(moved);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(WinIsWindow(hab_, top));
}

}  // namespace
