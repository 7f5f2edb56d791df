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

}  // namespace
