// WinIsWindowShowing: hidden, wholly covered and partly covered top-level windows.
#include "core_fixture.h"

namespace {

// Puts top-level frames over one another at HWND_TOP and asks whether the lower one still has a
// part to be seen. Each cover is destroyed before the next is made, so a case depends on one cover
// alone.
HWND frame(LONG x, LONG y, LONG cx, LONG cy, bool visible = true) {
  return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", visible ? WS_VISIBLE : 0, x, y, cx, cy, 0,
                         HWND_TOP, 1, nullptr, nullptr);
}

TEST_F(CoreTest, ShowingFollowsCoverAndVisibility) {
  HWND below = frame(100, 100, 100, 100);
  ASSERT_NE(below, 0u);
  EXPECT_TRUE(WinIsWindowShowing(below));

  struct Case {
    const char *what;
    RECTL cover;
    bool showing;
  };
  // The window below spans 100 to 200 on both axes. A cover from x 150 leaves the strip 100 to 150
  // in view; one from x 200 only touches, since right and top edges are exclusive.
  const Case cases[] = {
      {"exactly covered", {100, 100, 200, 200}, false},
      {"covered with room to spare", {50, 50, 300, 300}, false},
      {"partly covered", {150, 100, 300, 200}, true},
      {"beside it", {200, 100, 300, 200}, true},
  };
  for (const Case &c : cases) {
    HWND over = frame(c.cover.xLeft, c.cover.yBottom, c.cover.xRight - c.cover.xLeft,
                      c.cover.yTop - c.cover.yBottom);
    EXPECT_EQ(WinIsWindowShowing(below) != FALSE, c.showing) << c.what;
    // Brought to the top again, the window shows.
    WinSetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_TRUE(WinIsWindowShowing(below)) << c.what;
    WinDestroyWindow(over);
  }
  // A hidden cover hides nothing; a hidden window never shows.
  HWND hiddenCover = frame(0, 0, 500, 500, false);
  EXPECT_TRUE(WinIsWindowShowing(below));
  WinShowWindow(below, FALSE);
  EXPECT_FALSE(WinIsWindowShowing(below));
  WinDestroyWindow(hiddenCover);
  WinDestroyWindow(below);
}

// A window asked for off the screen is placed wholly on it (core/placement.h), and shows.
TEST_F(CoreTest, AWindowAskedForOffTheScreenShowsOnIt) {
  HWND off = frame(2000, 2000, 50, 50);
  EXPECT_TRUE(WinIsWindowShowing(off));
  SWP swp{};
  WinQueryWindowPos(off, &swp);
  EXPECT_EQ(swp.x, 1024 - 50);
  EXPECT_EQ(swp.y, 768 - 50);
  WinDestroyWindow(off);
}

}  // namespace
