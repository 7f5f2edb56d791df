// Drop-down combination box: list messages reach the list, entry messages the entry, a list
// choice by message or pointer puts its text in the entry, and the text limit holds.
#include "controlfixture.h"

namespace {

class ComboBoxTest : public ControlTest {
 protected:
  HWND combo() {
    HWND hwnd = create(WC_COMBOBOX, WS_TABSTOP | CBS_DROPDOWN, 10, 100, 200, 120);
    for (const char *t : {"Meeting", "Call home", "Lunch"})
      WinSendMsg(hwnd, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(t));
    return hwnd;
  }
};

TEST_F(ComboBoxTest, ListMessagesReachTheList) {
  HWND hwnd = combo();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, 0, 0)), 3);
  WinSendMsg(hwnd, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
  pump();
  EXPECT_EQ(text(hwnd), "Call home");
  EXPECT_TRUE(noticed(CBN_LBSELECT));
}

TEST_F(ComboBoxTest, TheBoxKeepsOnlyTheEntryHeight) {
  HWND hwnd = combo();
  RECTL r = rectOf(hwnd);
  EXPECT_LT(r.yTop - r.yBottom, 60);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, CBM_ISLISTSHOWING, 0, 0)));
}

TEST_F(ComboBoxTest, SetTextAndTextLimit) {
  HWND hwnd = combo();
  WinSendMsg(hwnd, EM_SETTEXTLIMIT, MPFROMSHORT(50), 0);
  WinSetWindowText(hwnd, "Wake up");
  pump();
  EXPECT_EQ(text(hwnd), "Wake up");
  WinSetWindowText(hwnd, "");
  WinSetFocus(HWND_DESKTOP, hwnd);
  pump();
  type(std::string(60, 'x').c_str());
  EXPECT_EQ(text(hwnd), std::string(50, 'x'));
}

TEST_F(ComboBoxTest, PointerChoosesFromTheDroppedList) {
  HWND hwnd = combo();
  RECTL r = rectOf(hwnd);
  click(hwnd, r.xRight - 5, (r.yBottom + r.yTop) / 2);  // the drop-down button
  ASSERT_TRUE(LONGFROMMR(WinSendMsg(hwnd, CBM_ISLISTSHOWING, 0, 0)));
  POINTL below = onScreen(hwnd, 20, -1);
  // The second line of the list, which hangs below the entry.
  PmInjectClick(below.x, below.y - 20, 1);
  pump();
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, CBM_ISLISTSHOWING, 0, 0)));
  EXPECT_EQ(text(hwnd), "Call home");
}

// Where a panel takes the bottom of the screen, a list that would drop onto it opens above the
// box instead, where it hides nothing of it.
TEST_F(ComboBoxTest, AListThatWouldLieOnABottomPanelOpensAbove) {
  HWND hwnd = combo();
  const RECTL r = rectOf(hwnd);
  const POINTL origin = onScreen(hwnd, 0, 0);  // desktop y 200 with the owner at 100
  RECTL workArea{0, origin.y - 20, 1024, 768};
  ASSERT_TRUE(PmSetVirtualScreen(1024, 768, &workArea));
  pump();
  ASSERT_TRUE(WinSendMsg(hwnd, CBM_SHOWLIST, MPFROMLONG(TRUE), 0));
  pump();
  HWND list = NULLHANDLE;
  SWP swp{};
  for (HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP); top; top = WinQueryWindow(top, QW_NEXT)) {
    char name[32] = {};
    WinQueryClassName(top, sizeof name, name);
    if (std::string(name) == WC_LISTBOX && WinIsWindowVisible(top)) list = top;
  }
  ASSERT_TRUE(WinQueryWindowPos(list, &swp));
  EXPECT_GE(swp.y, origin.y + (r.yTop - r.yBottom)) << "above the box";
  EXPECT_GE(swp.y, workArea.yBottom);
  WinSendMsg(hwnd, CBM_SHOWLIST, MPFROMLONG(FALSE), 0);
  ASSERT_TRUE(PmSetVirtualScreen(1024, 768, nullptr));
  pump();
}

TEST_F(ComboBoxTest, KeysStepThroughTheListAndEscapeCloses) {
  HWND hwnd = combo();
  WinSetFocus(HWND_DESKTOP, hwnd);
  pump();
  key(VK_DOWN, 0, KC_VIRTUALKEY);
  EXPECT_EQ(text(hwnd), "Meeting");
  key(VK_DOWN, 0, KC_VIRTUALKEY);
  EXPECT_EQ(text(hwnd), "Call home");
  key(VK_DOWN, 0, KC_VIRTUALKEY | KC_ALT);
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(hwnd, CBM_ISLISTSHOWING, 0, 0)));
  key(VK_ESC, 0, KC_VIRTUALKEY);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, CBM_ISLISTSHOWING, 0, 0)));
  EXPECT_FALSE(ownerGotKey(VK_ESC));
}

}  // namespace
