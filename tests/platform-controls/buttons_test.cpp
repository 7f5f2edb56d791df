// Radio buttons and check boxes: groups in creation order delimited by WS_GROUP, checking one
// unchecks the others, the check messages, and the order in which a subclass sees them.
#include "controlfixture.h"

namespace {

struct Seen {
  HWND hwnd;
  ULONG msg;
  ULONG mp1;
  ULONG stateBefore;  // the check state when the subclass saw the message
};

// Shared by all subclassed windows and kept between tests, so a test clears it before the action
// it records.
std::vector<Seen> seen;
// One pointer serves every subclassed button, which works only while they all had the same
// procedure before.
PFNWP buttonProc = nullptr;

// The state is asked from buttonProc directly and before the message is passed on; asking
// afterwards would record the new state instead of the old one.
MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == BM_SETCHECK)
    seen.push_back(Seen{hwnd, msg, ULONGFROMMP(mp1),
                        static_cast<ULONG>(LONGFROMMR(buttonProc(hwnd, BM_QUERYCHECK, 0, 0)))});
  return buttonProc(hwnd, msg, mp1, mp2);
}

class ButtonsTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // First group: a group box starts it (as in the setup dialog), three radio buttons.
    create(WC_STATIC, SS_GROUPBOX | WS_GROUP, 5, 200, 200, 100, nullptr, "Source", 522);
    // No WS_GROUP here: the group box above already starts the group, and the flag on this button
    // would start another.
    radio[0] =
        create(WC_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP, 10, 260, 150, 20, nullptr, "Off", 663);
    radio[1] = create(WC_BUTTON, BS_AUTORADIOBUTTON, 10, 240, 150, 20, nullptr, "Daily", 664);
    radio[2] = create(WC_BUTTON, BS_AUTORADIOBUTTON, 10, 220, 150, 20, nullptr, "Once", 665);
    // A second group begins with the next WS_GROUP window.
    other = create(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 150, 150, 20, nullptr,
                   "Other", 700);
    // Its own WS_GROUP keeps the check box out of the group of the button before it.
    check = create(WC_BUTTON, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 10, 120, 150, 20, nullptr,
                   "Beep Hourly", 531);
  }
  static ULONG state(HWND hwnd) { return (ULONG)LONGFROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, 0, 0)); }
  HWND radio[3] = {};
  HWND other = 0;
  HWND check = 0;
};

TEST_F(ButtonsTest, CheckingOneUnchecksTheOthersOfItsGroup) {
  // Checked first, so that a check leaking out of the first group would show as this button losing
  // its mark.
  WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(1), 0);
  struct Case {
    int index;
    // The order 1, 2, 0, 1 moves the mark at every step, forwards and backwards, and reaches
    // buttons 1 and 2 by click and 1 and 0 by message.
    const char *how;
  } cases[] = {{1, "message"}, {2, "click"}, {0, "message"}, {1, "click"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    if (std::string(c.how) == "click")
      click(radio[c.index], 5, 10);
    else
      WinSendMsg(radio[c.index], BM_SETCHECK, MPFROMSHORT(1), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(state(radio[k]), k == c.index ? 1u : 0u);
    // The index counts from 0 at the first radio button; the group box that starts the group is
    // not counted.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(radio[0], BM_QUERYCHECKINDEX, 0, 0)), c.index);
    EXPECT_EQ(state(other), 1u);  // another group
  }
}

TEST_F(ButtonsTest, ClicksNotifyAndToggleCheckBoxes) {
  notices.clear();
  click(check, 5, 10);
  EXPECT_EQ(state(check), 1u);
  click(check, 5, 10);
  EXPECT_EQ(state(check), 0u);
  EXPECT_EQ(countNotices(BN_CLICKED), 2);
  // The key goes to the window with the focus, so the check box must have it before the space is
  // sent.
  WinSetFocus(HWND_DESKTOP, check);
  pump();
  key(VK_SPACE, ' ', KC_VIRTUALKEY | KC_CHAR);
  EXPECT_EQ(state(check), 1u);
}

// An arrow key moves the focus and the check together, down from button 0 to 1 and up again.
TEST_F(ButtonsTest, ArrowKeysMoveInsideTheGroup) {
  click(radio[0], 5, 10);
  key(VK_DOWN, 0, KC_VIRTUALKEY);
  EXPECT_EQ(state(radio[1]), 1u);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), radio[1]);
  key(VK_UP, 0, KC_VIRTUALKEY);
  EXPECT_EQ(state(radio[0]), 1u);
}

TEST_F(ButtonsTest, ASubclassSeesTheCheckBeforeTheButtonChanges) {
  // Done before subclassing, so this message is not recorded and button 0 is the one that has to
  // lose its check.
  WinSendMsg(radio[0], BM_SETCHECK, MPFROMSHORT(1), 0);
  buttonProc = WinSubclassWindow(radio[0], recordingProc);
  WinSubclassWindow(radio[1], recordingProc);
  seen.clear();
  click(radio[1], 5, 10);
  // The clicked button gets its check first, while still at 0, and only then is the old one told
  // to clear, while still at 1.
  const Seen expected[] = {
      {radio[1], BM_SETCHECK, 1, 0},
      {radio[0], BM_SETCHECK, 0, 1},
  };
  // Stops the test on a different count, since the loop indexes expected by the size of seen.
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].hwnd, expected[i].hwnd);
    EXPECT_EQ(seen[i].mp1, expected[i].mp1);
    EXPECT_EQ(seen[i].stateBefore, expected[i].stateBefore);
  }
  EXPECT_EQ(state(radio[1]), 1u);
}

}  // namespace
