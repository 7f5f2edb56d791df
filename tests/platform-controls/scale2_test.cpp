// The controls at display scale 2: parts that the controls draw in pixels of their own grow
// with the scale, as their texts and dialogs do.
#include <stdlib.h>

#include "controlfixture.h"

namespace {

class ScaleTwoTest : public ControlTest {
 protected:
  // Before the session starts, which reads the scale once.
  static void SetUpTestSuite() {
    setenv("TAMZEL_SCALE", "2", 1);
    ControlTest::SetUpTestSuite();
  }
};

// The slider's arrow buttons are as wide as at scale 1 times two, and a click in the middle
// of the right one steps the arm.
TEST_F(ScaleTwoTest, SliderArrowButtonsGrowWithTheScale) {
  SLDCDATA data{sizeof(SLDCDATA), 14, 0, 0, 0};
  HWND slider = create(WC_SLIDER, SLS_HORIZONTAL | SLS_SNAPTOINCREMENT | SLS_BUTTONSLEFT, 10, 10,
                       300, 40, &data, "", 305);
  // Two buttons of 32 pixels at the left: the right one's arrow stands at x 48.
  POINTL centre = onScreen(slider, 48, 20);
  EXPECT_EQ(PmQueryScreenPixel(centre.x, centre.y), 0x000000u) << "the increase arrow";
  POINTL shaft = onScreen(slider, 72, 20);
  EXPECT_NE(PmQueryScreenPixel(shaft.x, shaft.y), 0x000000u) << "beside the buttons";
  click(slider, 48, 20);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(slider, SLM_QUERYSLIDERINFO,
                                  MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), 0)),
            1);
}

// A menu's check mark and submenu arrow are drawn in blocks of the scale, not in single pixels
// that shrink beside the text.
TEST_F(ScaleTwoTest, MenuMarksGrowWithTheScale) {
  const PMMENUITEMDEF items[] = {
      {0, 1, MIS_TEXT, MIA_CHECKED, "~Checked"},
      {0, 2, MIS_SUBMENU, 0, "~More"},
      {1, 3, MIS_TEXT, 0, "~Inside"},
  };
  const PMMENUTEMPLATE menus[] = {{77, items, 3}};
  const PMRESOURCES resources = {nullptr, 0, menus,   1, nullptr, 0,
                                 nullptr, 0, nullptr, 0, nullptr, 0};
  PmRegisterModuleResources(nullptr, &resources);
  HWND menu = WinLoadMenu(owner(), 0, 77);
  ASSERT_NE(menu, 0u);
  ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, owner(), menu, 300, 300, 0, PU_KEYBOARD));
  pump();
  RECTL r = rectOf(menu);
  // Black pixels at the left, where the check mark stands, and at the right, the arrow's room.
  auto darkIn = [&](LONG from, LONG to) {
    int dark = 0;
    for (LONG y = r.yBottom; y < r.yTop; ++y)
      for (LONG x = from; x < to; ++x) {
        POINTL p = onScreen(menu, x, y);
        dark += PmQueryScreenPixel(p.x, p.y) == 0x000000u;
      }
    return dark;
  };
  EXPECT_GE(darkIn(r.xLeft + 2, r.xLeft + 30), 40) << "the check mark";
  EXPECT_GE(darkIn(r.xRight - 28, r.xRight - 2), 40) << "the submenu arrow";
  WinDestroyWindow(menu);
}

}  // namespace
