// The message box: its buttons answer, and the display thread shows the box of another
// thread.
#include <atomic>
#include <thread>

#include "platform-core/core_fixture.h"

namespace {

// Presses a key in the active message box from a timer of the main thread, which keeps running
// under the box's modal loop.
ULONG g_key = 0;
MRESULT pressingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER && WinQueryActiveWindow(HWND_DESKTOP) != hwnd &&
      WinQueryActiveWindow(HWND_DESKTOP) != 0)
    PmInjectKey(g_key, 0, 0);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class MessageBoxTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ASSERT_TRUE(WinRegisterClass(hab_, "CorePresser", pressingProc, 0, sizeof(void *)));
    presser_ = WinCreateWindow(HWND_OBJECT, "CorePresser", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                               nullptr, nullptr);
    WinStartTimer(hab_, presser_, 1, 20);
  }
  void TearDown() override {
    WinDestroyWindow(presser_);
    CoreTest::TearDown();
  }
  HWND presser_ = 0;
};

TEST_F(MessageBoxTest, KeysAnswerWithTheButtonIds) {
  struct Case {
    ULONG style;
    ULONG key;
    ULONG answer;
  };
  const Case cases[] = {
      {MB_OK, VK_NEWLINE, MBID_OK},
      {MB_OK, VK_ESC, MBID_OK},
      {MB_OKCANCEL | MB_ICONQUESTION, VK_ESC, MBID_CANCEL},
      {MB_YESNO | MB_DEFBUTTON2, VK_NEWLINE, MBID_NO},
      {MB_ABORTRETRYIGNORE | MB_ERROR | MB_DEFBUTTON3, VK_NEWLINE, MBID_IGNORE},
      {MB_ENTERCANCEL, VK_NEWLINE, MBID_ENTER},
  };
  for (const Case &c : cases) {
    g_key = c.key;
    EXPECT_EQ(
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                      "A text that is long enough to wrap onto more lines than one in the box",
                      "Caption", 1, c.style | MB_MOVEABLE),
        c.answer)
        << "style 0x" << std::hex << c.style;
  }
}

// Another thread, with a queue of its own or without one, waits while the display thread
// shows its box.
TEST_F(MessageBoxTest, AnotherThreadWaitsForTheDisplayThread) {
  g_key = VK_NEWLINE;
  for (const bool ownQueue : {false, true}) {
    std::atomic<ULONG> answer{0};
    std::thread caller([&] {
      HMQ hmq = ownQueue ? WinCreateMsgQueue(WinInitialize(0), 0) : 0;
      answer = WinMessageBox(HWND_DESKTOP, 0, "From a thread", "Alarm", 2, MB_OK);
      if (hmq) WinDestroyMsgQueue(hmq);
    });
    while (answer == 0) {
      QMSG msg;
      if (WinGetMsg(hab_, &msg, 0, 0, 0)) WinDispatchMsg(hab_, &msg);
    }
    caller.join();
    EXPECT_EQ(answer, static_cast<ULONG>(MBID_OK)) << (ownQueue ? "with" : "without") << " a queue";
  }
}

}  // namespace
