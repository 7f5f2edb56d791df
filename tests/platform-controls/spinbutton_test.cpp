// Spin button: limits, current value, zero padding, the text limit, arrows and keys with
// wrapping, typed text that the style refuses, and the SPBN_ notifications.
#include "controlfixture.h"

namespace {

class SpinButtonTest : public ControlTest {
 protected:
  // SPBM_SETLIMITS takes the upper limit first, so the range is 0 to 23. The text limit of 2 is
  // also the width that zero padding fills, which shows 7 as "07".
  HWND spin(ULONG style = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_PADWITHZEROS) {
    HWND hwnd = create(WC_SPINBUTTON, WS_TABSTOP | style, 10, 10, 80, 24);
    WinSendMsg(hwnd, SPBM_SETLIMITS, MPFROMLONG(23), MPFROMLONG(0));
    WinSendMsg(hwnd, SPBM_SETTEXTLIMIT, MPFROMSHORT(2), 0);
    return hwnd;
  }
  // The start value -1 lies outside the limits, so a query that writes nothing cannot pass for a
  // real value. SPBQ_UPDATEIFVALID also takes in text typed into the field, if it is valid.
  static LONG value(HWND hwnd) {
    LONG v = -1;
    WinSendMsg(hwnd, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
    return v;
  }
  // A nonzero length in mp2 asks for the text instead of a number, and SPBQ_DONOTUPDATE reads it
  // without changing the current value.
  static std::string shown(HWND hwnd) {
    char buffer[16] = {};
    WinSendMsg(hwnd, SPBM_QUERYVALUE, MPFROMP(buffer),
               MPFROM2SHORT(sizeof buffer, SPBQ_DONOTUPDATE));
    return buffer;
  }
};

TEST_F(SpinButtonTest, ValuesAndDisplay) {
  struct Case {
    LONG set;
    bool accepted;
    LONG value;
    const char *display;
  } cases[] = {{7, true, 7, "07"},
               {23, true, 23, "23"},
               {0, true, 0, "00"},
               {24, false, 0, "00"},
               {-1, false, 0, "00"}};
  // One button serves all cases in order: the refused 24 and -1 must leave the 0 set just before
  // them, still shown as "00".
  HWND hwnd = spin();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, SPBM_SETCURRENTVALUE, MPFROMLONG(c.set), 0)) != 0,
              c.accepted);
    EXPECT_EQ(value(hwnd), c.value);
    EXPECT_EQ(shown(hwnd), c.display);
  }
}

TEST_F(SpinButtonTest, KeysSpinAndWrap) {
  HWND hwnd = spin();
  WinSendMsg(hwnd, SPBM_SETCURRENTVALUE, MPFROMLONG(22), 0);
  WinSetFocus(HWND_DESKTOP, hwnd);
  pump();
  notices.clear();
  // From 22, Up gives 23, Up again wraps to the lower limit 0, and Down wraps back to 23.
  key(VK_UP, 0, KC_VIRTUALKEY);
  EXPECT_EQ(value(hwnd), 23);
  key(VK_UP, 0, KC_VIRTUALKEY);
  EXPECT_EQ(value(hwnd), 0);
  key(VK_DOWN, 0, KC_VIRTUALKEY);
  EXPECT_EQ(value(hwnd), 23);
  EXPECT_TRUE(noticed(SPBN_UPARROW));
  EXPECT_TRUE(noticed(SPBN_DOWNARROW));
  EXPECT_TRUE(noticed(SPBN_CHANGE));
}

TEST_F(SpinButtonTest, ArrowButtonsSpin) {
  HWND hwnd = spin();
  WinSendMsg(hwnd, SPBM_SETCURRENTVALUE, MPFROMLONG(5), 0);
  RECTL r = rectOf(hwnd);
  // The arrows stand at the right edge, up in the top half and down in the bottom half, as y grows
  // upwards. One click up and two down take 5 to 6 and then to 4.
  click(hwnd, r.xRight - 4, r.yTop - 4);
  EXPECT_EQ(value(hwnd), 6);
  click(hwnd, r.xRight - 4, r.yBottom + 3);
  click(hwnd, r.xRight - 4, r.yBottom + 3);
  EXPECT_EQ(value(hwnd), 4);
  EXPECT_TRUE(noticed(SPBN_ENDSPIN));
}

TEST_F(SpinButtonTest, TypedTextFollowsTheStyle) {
  HWND hwnd = spin();
  WinSetFocus(HWND_DESKTOP, hwnd);
  pump();
  // End puts the cursor behind the text, so that two backspaces empty a field of at most two
  // characters before typing starts.
  key(VK_END, 0, KC_VIRTUALKEY);
  key(VK_BACKSPACE, 0, KC_VIRTUALKEY);
  key(VK_BACKSPACE, 0, KC_VIRTUALKEY);
  type("1x9");  // the letter is refused
  // This query makes the typed text the current value, so it comes before the check of the
  // display.
  EXPECT_EQ(value(hwnd), 19);
  EXPECT_EQ(shown(hwnd), "19");
  type("5");  // beyond the text limit of 2
  EXPECT_EQ(value(hwnd), 19);
}

TEST_F(SpinButtonTest, BadLimitsAreRefused) {
  HWND hwnd = spin();
  // An upper limit of 1 below a lower limit of 5 is refused as a whole, and the earlier pair stays
  // in force.
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, SPBM_SETLIMITS, MPFROMLONG(1), MPFROMLONG(5))));
  LONG upper = 0, lower = 0;
  WinSendMsg(hwnd, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
  EXPECT_EQ(upper, 23);
  EXPECT_EQ(lower, 0);
}

}  // namespace
