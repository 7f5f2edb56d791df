// How disabled controls look: their text stays legible on the background it is drawn on,
// whatever that colour, and still looks disabled.
#include <algorithm>
#include <cmath>
#include <string>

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

// The measure the legibility is judged by is the contrast ratio of the web's accessibility
// guidelines: pairs whose ratio is published, so that a measure that is off fails here rather
// than passing the controls' text by its own mistake.
TEST(ContrastRatio, GivesThePublishedRatiosOfKnownPairs) {
  struct Pair {
    ULONG a, b;
    double ratio, within;  // as published, and the rounding of the published figure
  };
  const Pair pairs[] = {
      {0x000000, 0xFFFFFF, 21.0, 0.005},  // the largest ratio
      {0xFFFFFF, 0xFFFFFF, 1.0, 0.005},   // the smallest
      {0x767676, 0xFFFFFF, 4.54, 0.005},  // the lightest grey that passes 4.5 on white
      {0x777777, 0xFFFFFF, 4.48, 0.005},  // and the darkest that fails it
      {0x595959, 0xFFFFFF, 7.0, 0.01},    // the grey of 7:1 on white
      {0x0000FF, 0xFFFFFF, 8.59, 0.005},  // pure blue on white
      {0x00FF00, 0x000000, 15.3, 0.05},   // pure green on black
  };
  for (const Pair &pair : pairs) {
    SCOPED_TRACE(::testing::Message() << std::hex << pair.a << " on " << pair.b);
    EXPECT_NEAR(contrast(pair.a, pair.b), pair.ratio, pair.within);
    EXPECT_NEAR(contrast(pair.b, pair.a), pair.ratio, pair.within);
  }
}

class DisabledLook : public ControlTest {};

TEST_F(DisabledLook, TextStaysLegibleOnTheControlsBackground) {
  struct Case {
    const char *what;
    PCSZ cls;
    ULONG style;
    bool ownBackground;  // the background is the control's own, else the window's under it
    ULONG background;    // 0: the control's default
    ULONG text;
    LONG textFrom;  // the text's pixels lie right of this (a radio button's mark)
  };
  const Case cases[] = {
      {"push button on its own blue", WC_BUTTON, BS_PUSHBUTTON, true, 0x007FFF, 0xFFFFFF, 5},
      {"push button on its own yellow", WC_BUTTON, BS_PUSHBUTTON, true, 0xFFEE50, 0x00007F, 5},
      {"push button on the button face", WC_BUTTON, BS_PUSHBUTTON, true, 0, 0, 5},
      {"radio button on a light blue dialog", WC_BUTTON, BS_AUTORADIOBUTTON, false, 0x7FBFFF,
       0xFFFFFF, 22},
      {"entry field on its own light blue", WC_ENTRYFIELD, 0, true, 0x7FBFFF, 0, 5},
      {"value set on a light blue dialog", WC_VALUESET, VS_TEXT, false, 0x7FBFFF, 0, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const bool valueSet = std::string(c.cls) == WC_VALUESET;
    VSCDATA oneByTwo{sizeof(VSCDATA), 1, 2};
    HWND control = create(c.cls, c.style | WS_DISABLED, 20, 100, 120, 30,
                          valueSet ? &oneByTwo : nullptr, "Find", 672);
    if (valueSet) {
      WinSendMsg(control, VM_SETITEM, MPFROM2SHORT(1, 1), MPFROMP("AM"));
      WinSendMsg(control, VM_SETITEM, MPFROM2SHORT(1, 2), MPFROMP("PM"));
    }
    HWND painted = c.ownBackground ? control : owner();
    if (c.background)
      WinSetPresParam(painted, PP_BACKGROUNDCOLOR, sizeof c.background, (PVOID)&c.background);
    WinSetPresParam(control, PP_FOREGROUNDCOLOR, sizeof c.text, (PVOID)&c.text);
    pump();
    const ULONG back =
        c.background ? c.background : (std::string(c.cls) == WC_ENTRYFIELD ? 0xFFFFFF : 0xCCCCCC);
    int legible = 0, enabledLook = 0;
    for (LONG y = 5; y < 25; ++y)
      for (LONG x = c.textFrom; x < 115; ++x) {
        POINTL p = onScreen(control, x, y);
        const ULONG rgb = PmQueryScreenPixel(p.x, p.y);
        legible += contrast(rgb, back) >= 3.0;
        enabledLook += rgb == c.text;
      }
    EXPECT_GE(legible, 15);
    EXPECT_EQ(enabledLook, 0) << "drawn in the colour of an enabled control's text";
    WinDestroyWindow(control);
    const ULONG none = 0xCCCCCC;
    WinSetPresParam(owner(), PP_BACKGROUNDCOLOR, sizeof none, (PVOID)&none);
  }
}

}  // namespace
