// Slider: N positions, the arm set and queried as a position, SLN_CHANGE on every change by
// message, keys, arrow buttons and pointer, and positions out of range.
#include <functional>

#include "controlfixture.h"

namespace {

class SliderTest : public ControlTest {
 protected:
  // 14 increments give the positions 0 to 13. SLS_BUTTONSLEFT puts both arrow buttons to the left
  // of the shaft, which the click points in the tests depend on.
  HWND slider() {
    SLDCDATA data{sizeof(SLDCDATA), 14, 0, 0, 0};
    return create(WC_SLIDER, WS_TABSTOP | SLS_HORIZONTAL | SLS_SNAPTOINCREMENT | SLS_BUTTONSLEFT,
                  10, 10, 300, 20, &data, "", 305);
  }
  // SMA_INCREMENTVALUE asks for the arm as a position number rather than as a pixel offset.
  static LONG position(HWND hwnd) {
    return LONGFROMMR(WinSendMsg(hwnd, SLM_QUERYSLIDERINFO,
                                 MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0));
  }
  static bool setPosition(HWND hwnd, LONG p) {
    return LONGFROMMR(WinSendMsg(hwnd, SLM_SETSLIDERINFO,
                                 MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                                 MPFROMLONG(p))) != 0;
  }
};

TEST_F(SliderTest, EveryWayOfMovingTheArmNotifies) {
  HWND hwnd = slider();
  WinSetFocus(HWND_DESKTOP, hwnd);
  pump();
  RECTL r = rectOf(hwnd);
  // The buttons are as wide as the slider is high. With h = 20 their centres are at x 10 and 30,
  // and the shaft begins beyond 40.
  LONG h = r.yTop - r.yBottom;
  // The steps share one slider and each starts where the last one ended, so their order matters:
  // 5, 6, 5, 13, 12, 13, 12.
  struct Step {
    const char *name;
    std::function<void()> act;
    LONG expected;
  } steps[] = {
      {"message", [&] { EXPECT_TRUE(setPosition(hwnd, 5)); }, 5},
      {"right key", [&] { key(VK_RIGHT, 0, KC_VIRTUALKEY); }, 6},
      {"left key", [&] { key(VK_LEFT, 0, KC_VIRTUALKEY); }, 5},
      {"end key", [&] { key(VK_END, 0, KC_VIRTUALKEY); }, 13},
      {"decrease button", [&] { click(hwnd, r.xLeft + h / 2, h / 2); }, 12},
      {"increase button", [&] { click(hwnd, r.xLeft + h + h / 2, h / 2); }, 13},
      {"click on the shaft left of the arm", [&] { click(hwnd, r.xLeft + 2 * h + 20, h / 2); }, 12},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.name);
    // Without this, a notification from an earlier step would satisfy the check for this one.
    notices.clear();
    s.act();
    EXPECT_EQ(position(hwnd), s.expected);
    EXPECT_TRUE(noticed(SLN_CHANGE));
  }
}

TEST_F(SliderTest, OutOfRangePositionsFail) {
  HWND hwnd = slider();
  setPosition(hwnd, 3);
  // 14 is the first value past the end, since positions count from 0.
  for (LONG p : {14L, -1L, 1000L}) EXPECT_FALSE(setPosition(hwnd, p)) << p;
  EXPECT_EQ(position(hwnd), 3);
}

TEST_F(SliderTest, MorePositionsThanPixels) {
  // With 60000 positions on 40 pixels, many positions share one pixel. A click left of the arm
  // must still step by one position, from 59999 to 59998, and not by a pixel's worth.
  SLDCDATA data{sizeof(SLDCDATA), 60000, 0, 0, 0};
  HWND hwnd = create(WC_SLIDER, SLS_HORIZONTAL, 10, 10, 40, 16, &data);
  EXPECT_TRUE(setPosition(hwnd, 59999));
  click(hwnd, 2, 8);
  EXPECT_EQ(position(hwnd), 59998);
}

TEST_F(SliderTest, ANotificationMaySetTheArmAgain) {
  // The calendar turns the year this way: at position 13 it puts the arm back to 1.
  HWND hwnd = slider();
  // Static, because a lambda passed as a window procedure cannot capture local variables.
  static HWND target;
  target = hwnd;
  static PFNWP previous;
  // The owner sets the arm from inside the SLN_CHANGE it is being sent. Right from 12 gives 13,
  // and the nested message puts the arm at 1. A further notification then finds 1, not 13, so the
  // nesting ends. The key handling must not write 13 back afterwards.
  previous = WinSubclassWindow(owner(), [](HWND w, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == SLN_CHANGE &&
        LONGFROMMR(WinSendMsg(target, SLM_QUERYSLIDERINFO,
                              MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0)) == 13)
      WinSendMsg(target, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                 MPFROMLONG(1));
    return previous(w, msg, mp1, mp2);
  });
  // Position 12 does not meet the lambda's condition, so only the key press sets off the reset.
  setPosition(hwnd, 12);
  WinSetFocus(HWND_DESKTOP, hwnd);
  pump();
  key(VK_RIGHT, 0, KC_VIRTUALKEY);
  EXPECT_EQ(position(hwnd), 1);
  WinSubclassWindow(owner(), previous);
}

}  // namespace
