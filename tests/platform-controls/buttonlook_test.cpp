// How buttons look: the text of a disabled button stays legible on the background it is drawn
// on, whatever that colour, and still looks disabled.
#include <algorithm>
#include <cmath>

#include "controlfixture.h"

namespace {

double luminance(ULONG rgb) {
  auto linear = [](ULONG channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) +
         0.0722 * linear(rgb & 0xFF);
}

// The contrast ratio of two colours, 1 to 21; 3 is the least that reads as text.
double contrast(ULONG a, ULONG b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ButtonLook : public ControlTest {};

TEST_F(ButtonLook, DisabledTextStaysLegibleOnTheButtonsBackground) {
  struct Case {
    const char *what;
    ULONG style;
    ULONG background;  // the push button's own, or the window's under a radio button
    ULONG text;
  };
  const Case cases[] = {
      {"push button on its own blue", BS_PUSHBUTTON, 0x007FFF, 0xFFFFFF},
      {"push button on its own yellow", BS_PUSHBUTTON, 0xFFEE50, 0x00007F},
      {"push button on the button face", BS_PUSHBUTTON, 0, 0},
      {"radio button on a light blue dialog", BS_AUTORADIOBUTTON, 0x7FBFFF, 0xFFFFFF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const bool push = c.style == BS_PUSHBUTTON;
    HWND button = create(WC_BUTTON, c.style | WS_DISABLED, 20, 100, 120, 30, nullptr, "Find", 672);
    HWND painted = push ? button : owner();
    if (c.background) {
      WinSetPresParam(painted, PP_BACKGROUNDCOLOR, sizeof c.background, (PVOID)&c.background);
      WinSetPresParam(button, PP_FOREGROUNDCOLOR, sizeof c.text, (PVOID)&c.text);
    }
    pump();
    // The text's pixels: inside the push button's edges, right of the radio button's mark.
    const ULONG back = c.background ? c.background : 0xCCCCCC;
    int legible = 0, enabledLook = 0;
    for (LONG y = 5; y < 25; ++y)
      for (LONG x = push ? 5 : 22; x < 115; ++x) {
        POINTL p = onScreen(button, x, y);
        const ULONG rgb = PmQueryScreenPixel(p.x, p.y);
        legible += contrast(rgb, back) >= 3.0;
        enabledLook += rgb == c.text;
      }
    EXPECT_GE(legible, 15);
    EXPECT_EQ(enabledLook, 0) << "drawn in the colour of an enabled button's text";
    WinDestroyWindow(button);
  }
}

}  // namespace
