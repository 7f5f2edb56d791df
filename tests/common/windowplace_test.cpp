// Where windows stand on the screen: centred whatever their size, and moved wholly onto the
// screen by as little as it takes; a child window is left where it is.
#include "windowplace.h"

#include <gtest/gtest.h>

#include "support/sessiontest.h"

namespace {

class WindowPlace : public tamzeltest::SessionTest {
 protected:
  WindowPlace() : SessionTest({"windowplace"}) {}

  HWND frame(LONG x, LONG y, LONG cx, LONG cy) {
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, x, y, cx, cy, 0,
                                HWND_BOTTOM, 1, nullptr, nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    return hwnd;
  }
  static SWP placeOf(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
  const LONG screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
};

TEST_F(WindowPlace, CentredOnTheScreenWithItsSize) {
  HWND window = frame(3, 4, 517, 343);
  centreOnScreen(window);
  const SWP swp = placeOf(window);
  EXPECT_EQ(swp.x, (screenX - 517) / 2);
  EXPECT_EQ(swp.y, (screenY - 343) / 2);
  EXPECT_EQ(swp.cx, 517);
  EXPECT_EQ(swp.cy, 343);
  WinDestroyWindow(window);
}

TEST_F(WindowPlace, KeptWhollyOnTheScreen) {
  struct Case {
    LONG x, y, wantX, wantY;
  };
  const Case cases[] = {
      {-30, 20, 0, 20},                                 // off the left edge
      {20, -5, 20, 0},                                  // below the bottom
      {screenX - 60, 40, screenX - 100, 40},            // past the right edge
      {40, screenY - 10, 40, screenY - 80},             // above the top
      {screenX, screenY, screenX - 100, screenY - 80},  // wholly off
      {200, 300, 200, 300},                             // on the screen: stays
  };
  for (const Case &c : cases) {
    HWND window = frame(c.x, c.y, 100, 80);
    keepOnScreen(window);
    const SWP swp = placeOf(window);
    EXPECT_EQ(swp.x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(swp.y, c.wantY) << c.x << "," << c.y;
    WinDestroyWindow(window);
  }
  HWND parent = frame(10, 10, 100, 80);
  HWND child = WinCreateWindow(parent, WC_STATIC, "", WS_VISIBLE, -20, -20, 30, 30, parent,
                               HWND_TOP, 2, nullptr, nullptr);
  keepOnScreen(child);
  EXPECT_EQ(placeOf(child).x, -20);
  WinDestroyWindow(parent);
}

}  // namespace
