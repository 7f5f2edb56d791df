// Statics: text drawn greyed (DT_HALFTONE) shows no full-strength text pixels, while the same
// text drawn normally does.
#include "controlfixture.h"

namespace {

class StaticsTest : public ControlTest {
 protected:
  // How many pixels of the window are nearly black.
  static int darkPixels(HWND hwnd) {
    RECTL r = rectOf(hwnd);
    int dark = 0;
    for (LONG y = r.yBottom; y < r.yTop; ++y)
      for (LONG x = r.xLeft; x < r.xRight; ++x) {
        POINTL p = onScreen(hwnd, x, y);
        ULONG rgb = PmQueryScreenPixel(p.x, p.y);
        if (((rgb >> 16) & 0xFF) < 0x50 && ((rgb >> 8) & 0xFF) < 0x50 && (rgb & 0xFF) < 0x50)
          ++dark;
      }
    return dark;
  }
};

TEST_F(StaticsTest, HalftoneTextIsDrawnGreyed) {
  HWND normal = create(WC_STATIC, SS_TEXT | DT_LEFT | DT_VCENTER, 10, 200, 120, 20, nullptr,
                       "Legal Holidays", 315);
  HWND greyed = create(WC_STATIC, SS_TEXT | DT_LEFT | DT_VCENTER | DT_HALFTONE, 10, 170, 120, 20,
                       nullptr, "Legal Holidays", 316);
  pump();
  EXPECT_GT(darkPixels(normal), 20);
  EXPECT_EQ(darkPixels(greyed), 0);
}

}  // namespace
