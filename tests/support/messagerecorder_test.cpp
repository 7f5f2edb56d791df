// The message recorder: what counts as posted, and how a table of expected messages is matched.
#include "support/messagerecorder.h"

#include <gtest/gtest.h>

#include "support/privatefolder.h"

namespace {

using namespace tamzeltest;

// Checks the message recorder with a real window whose procedure records what it receives. The
// procedure is a plain function, so it reaches the current test's recorder through this pointer,
// which SetUp sets. Tests send or post private messages to the window, then compare the recorded
// sequence with tables through matches().
MessageRecorder *g_recorder = nullptr;

// Records every private message; WM_USER + 1 sends itself on as WM_USER + 1 with mp1 = 2.
MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // System messages, such as those of window creation, stay out of the record, so the tables list
  // only what a test caused.
  if (msg < WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  g_recorder->record(hwnd, msg, mp1, mp2);
  // Only mp1 = 1 is sent on; the nested call arrives with 2 and stops there. Recording comes
  // before the send, so 1 precedes 2 in the sequence.
  if (msg == WM_USER + 1 && LONGFROMMP(mp1) == 1) WinSendMsg(hwnd, WM_USER + 1, MPFROMLONG(2), 0);
  return 0;
}

class Recorder : public testing::Test {
 protected:
  void SetUp() override {
    // The procedure uses the pointer unchecked, so it is set before the window exists.
    g_recorder = &recorder_;
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_TRUE(WinRegisterClass(hab_, "SupportRecorder", recordingProc, 0, sizeof(void *)));
    // The id 5 given here is the first field of the table entries.
    window_ = WinCreateWindow(HWND_OBJECT, "SupportRecorder", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 5,
                              nullptr, nullptr);
    ASSERT_NE(window_, 0u);
  }
  void TearDown() override {
    WinDestroyWindow(window_);
    WinDestroyMsgQueue(hmq_);
  }

  PrivateFolder folder_{"support"};
  MessageRecorder recorder_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND window_ = 0;
};

TEST_F(Recorder, ADispatchedMessageIsPostedAndWhatItSendsOnIsSent) {
  WinPostMsg(window_, WM_USER + 1, MPFROMLONG(1), 0);
  // Runs the queue now, so the post is recorded before the next step.
  PmProcessPending(hab_);
  // A dispatch that no procedure recorded leaves nothing behind for a later send.
  WinPostMsg(window_, WM_USER - 1, 0, 0);
  PmProcessPending(hab_);
  // With mp1 = 3 the procedure sends nothing on, which leaves exactly three entries.
  WinSendMsg(window_, WM_USER + 1, MPFROMLONG(3), 0);
  EXPECT_TRUE(recorder_.matches({{5, WM_USER + 1, kPosted | kMp1, 1},
                                 {5, WM_USER + 1, kSent | kMp1, 2},
                                 {5, WM_USER + 1, kSent | kMp1, 3}}));
}

TEST_F(Recorder, TablesMatchInOrderWithOptionalEntriesLeftOut) {
  WinSendMsg(window_, WM_USER + 2, 0, MPFROMLONG(7));
  WinSendMsg(window_, WM_USER + 3, 0, 0);
  struct Case {
    const char *what;
    std::vector<ExpectedMessage> table;
    bool matches;
  };
  // Fields are id, message, flags, mp1, mp2. In "exact" the 0 only fills the place of mp1, as kMp1
  // is not set, and 7 is compared. In "wrong order" the first entry neither fits nor is optional,
  // so matching stops there.
  const Case cases[] = {
      {"exact", {{5, WM_USER + 2, kSent | kMp2, 0, 7}, {5, WM_USER + 3}}, true},
      {"optional ones left out",
       {{5, WM_USER + 9, kOptional},
        {5, WM_USER + 2},
        {5, WM_USER + 9, kOptional},
        {5, WM_USER + 3},
        {5, WM_USER + 9, kOptional}},
       true},
      {"an optional one that came", {{5, WM_USER + 2, kOptional}, {5, WM_USER + 3}}, true},
      {"wrong order", {{5, WM_USER + 3}, {5, WM_USER + 2}}, false},
      {"one missing", {{5, WM_USER + 2}, {5, WM_USER + 3}, {5, WM_USER + 4}}, false},
      {"one too many", {{5, WM_USER + 2}}, false},
      {"posted expected", {{5, WM_USER + 2, kPosted}, {5, WM_USER + 3}}, false},
      {"another mp2", {{5, WM_USER + 2, kMp2, 0, 8}, {5, WM_USER + 3}}, false},
      {"another window", {{6, WM_USER + 2}, {5, WM_USER + 3}}, false},
  };
  for (const Case &c : cases) EXPECT_EQ(bool(recorder_.matches(c.table)), c.matches) << c.what;
}

TEST_F(Recorder, AMismatchListsTheActualSequence) {
  WinSendMsg(window_, WM_USER + 2, 0, 0);
  // The ids agree but the messages differ, so the first entry is already the difference.
  const std::string message = recorder_.matches({{5, WM_TIMER}}).message();
  EXPECT_NE(message.find("entry 0 is {id 5, WM_USER+2, sent"), std::string::npos) << message;
  EXPECT_NE(message.find("expected {id 5, WM_TIMER}"), std::string::npos) << message;
  EXPECT_NE(message.find("actual:\n    0: {id 5, WM_USER+2, sent, mp1 0x0, mp2 0x0}"),
            std::string::npos)
      << message;
}

}  // namespace
