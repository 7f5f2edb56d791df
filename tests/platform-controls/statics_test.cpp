// Statics: text drawn greyed (DT_HALFTONE) shows no full-strength text pixels, while the same
// text drawn normally does; group boxes frame in their own border colour; laid-out text is
// kept while it is drawn unchanged.
#include <cstdio>
#include <cstring>
#include <string>

#include "controlfixture.h"
#include "support/messagerecorder.h"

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

// A group box with a border colour of its own draws its frame in it, two pixels wide as the
// etched frame of shadow and light that a box without one draws; the border colour of the
// window around it (a dialog's frame) is not the box's.
TEST_F(StaticsTest, GroupBoxFramesInItsOwnBorderColour) {
  const ULONG blue = 0x007FFF, black = 0x000000;
  WinSetPresParam(owner(), PP_BORDERCOLOR, sizeof black, (PVOID)&black);
  struct Case {
    const char *what;
    const ULONG *border;
    ULONG outer, inner;  // the frame's two pixel lines, from the outside
  };
  const Case cases[] = {
      {"own border colour", &blue, blue, blue},
      {"none of its own", nullptr, 0x808080, 0xFFFFFF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HWND box = create(WC_STATIC, SS_GROUPBOX, 20, 100, 200, 80, nullptr, "", 669);
    if (c.border) WinSetPresParam(box, PP_BORDERCOLOR, sizeof *c.border, (PVOID)c.border);
    pump();
    for (POINTL side : {POINTL{0, 40}, POINTL{100, 79}, POINTL{199, 40}, POINTL{100, 0}}) {
      const LONG inward = side.x == 0 || side.y == 0 ? 1 : -1;
      const bool across = side.x == 0 || side.x == 199;
      POINTL outer = onScreen(box, side.x, side.y);
      POINTL inner = onScreen(box, side.x + (across ? inward : 0), side.y + (across ? 0 : inward));
      EXPECT_EQ(PmQueryScreenPixel(outer.x, outer.y), c.outer) << side.x << "," << side.y;
      EXPECT_EQ(PmQueryScreenPixel(inner.x, inner.y), c.inner) << side.x << "," << side.y;
    }
    WinDestroyWindow(box);
  }
}

}  // namespace

namespace {

using tamzeltest::MessageRecorder;

// Laid-out text: a static keeps the lines it draws until its text, font or size changes, and
// the same text written again is neither laid out nor painted again.
MessageRecorder g_paints;
PFNWP g_staticProc = nullptr;

MRESULT countingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) g_paints.record(hwnd, msg, mp1, mp2);
  return g_staticProc(hwnd, msg, mp1, mp2);
}

// A text drawn alone with GpiQueryTextBox and GpiCharStringAt, as the clock draws its fields.
MRESULT transparentProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return countingProc(hwnd, msg, mp1, mp2);
  g_paints.record(hwnd, msg, mp1, mp2);
  char text[64] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  LONG length = static_cast<LONG>(std::strlen(text));
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, length, text, TXTBOX_COUNT, box);
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  POINTL at{(r.xRight - box[TXTBOX_TOPRIGHT].x) / 2, 4};
  GpiSetBackMix(hps, BM_LEAVEALONE);
  GpiCharStringAt(hps, &at, length, text);
  WinEndPaint(hps);
  return 0;
}

class LaidOutText : public StaticsTest {
 protected:
  // The static stands on a frame that paints its background, as the clock's texts stand on
  // the clock window.
  HWND make(ULONG style, PCSZ text, PFNWP proc = countingProc) {
    HWND ground = create(WC_FRAME, 0, 5, 190, 180, 80, nullptr, "", 319);
    HWND hwnd = WinCreateWindow(ground, WC_STATIC, text, WS_VISIBLE | SS_TEXT | style, 5, 5, 160,
                                60, owner(), HWND_TOP, 320, nullptr, nullptr);
    g_staticProc = WinSubclassWindow(hwnd, proc);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    pump();
    g_paints.clear();
    return hwnd;
  }

  // What a step costs: the lines laid out and the paints it made.
  struct Cost {
    ULONG shapes;
    size_t paints;
  };
  template <typename Step>
  Cost costOf(Step step) {
    g_paints.clear();
    ULONG before = PmQueryTextShapes();
    step();
    pump();
    return Cost{PmQueryTextShapes() - before, g_paints.size()};
  }

  std::string screenshot() {
    const std::string path = (folder() / "static.png").string();
    EXPECT_TRUE(PmSaveWindowPng(owner(), path.c_str()));
    return tamzeltest::PrivateFolder::ofProcess().read("static.png");
  }
};

TEST_F(LaidOutText, TheSameTextAgainIsNeitherLaidOutNorPainted) {
  struct Case {
    const char *what;
    ULONG style;
    PFNWP proc;
  };
  const Case cases[] = {
      {"a centred line", DT_CENTER | DT_VCENTER, countingProc},
      {"a word-wrapped text", DT_LEFT | DT_TOP | DT_WORDBREAK, countingProc},
      {"a transparent text", 0, transparentProc},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = make(c.style, "Central European Time: Berlin, Paris, Rome", c.proc);
    const std::string first = screenshot();
    Cost rewrite =
        costOf([&] { WinSetWindowText(hwnd, "Central European Time: Berlin, Paris, Rome"); });
    EXPECT_EQ(rewrite.shapes, 0u);
    EXPECT_EQ(rewrite.paints, 0u);
    Cost repaint = costOf([&] { WinInvalidateRect(hwnd, nullptr, FALSE); });
    EXPECT_EQ(repaint.shapes, 0u);
    EXPECT_EQ(repaint.paints, 1u);
    EXPECT_TRUE(screenshot() == first) << "the kept lines draw the same pixels";
    Cost changed = costOf([&] { WinSetWindowText(hwnd, "Central European Summer Time"); });
    EXPECT_GT(changed.shapes, 0u);
    EXPECT_EQ(changed.paints, 1u);
    WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
  }
}

TEST_F(LaidOutText, AnotherFontOrWidthLaysTheTextOutAgain) {
  HWND hwnd = make(DT_LEFT | DT_TOP | DT_WORDBREAK, "Central European Time: Berlin, Paris, Rome");
  const char font[] = "12.Helv Bold";
  EXPECT_GT(
      costOf([&] { WinSetPresParam(hwnd, PP_FONTNAMESIZE, sizeof font, (PVOID)font); }).shapes, 0u);
  EXPECT_EQ(costOf([&] { WinInvalidateRect(hwnd, nullptr, FALSE); }).shapes, 0u);
  EXPECT_GT(costOf([&] { WinSetWindowPos(hwnd, 0, 0, 0, 100, 60, SWP_SIZE); }).shapes, 0u);
  EXPECT_EQ(costOf([&] { WinInvalidateRect(hwnd, nullptr, FALSE); }).shapes, 0u);
  WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
}

// The lines of a window go with it: windows opened and closed again and again (message
// windows, dialogs) do not push the lines of the windows that stay out of the kept ones.
// A field that counts, as the clock's seconds do, shows its sixty texts in turn: from the
// second round on, none of them is laid out again.
TEST_F(LaidOutText, AFieldThatCountsKeepsEveryTextOfItsRound) {
  HWND seconds = make(DT_CENTER | DT_VCENTER, ":00");
  auto round = [&] {
    for (int s = 0; s < 60; ++s) {
      char text[8];
      std::snprintf(text, sizeof text, ":%02d", s);
      WinSetWindowText(seconds, text);
      pump();
    }
  };
  round();
  Cost again = costOf(round);
  EXPECT_EQ(again.shapes, 0u);
  EXPECT_EQ(again.paints, 60u);
}

TEST_F(LaidOutText, LinesOfDestroyedWindowsDoNotPushOutThoseOfLiveOnes) {
  HWND kept = make(DT_CENTER | DT_VCENTER, "World Time at a Glance");
  for (int i = 0; i < 300; ++i) {
    const std::string text = "Alarm message " + std::to_string(i);
    HWND gone = create(WC_STATIC, SS_TEXT | DT_LEFT, 5, 100, 150, 20, nullptr, text.c_str(), 400);
    pump();
    WinDestroyWindow(gone);
  }
  Cost repaint = costOf([&] { WinInvalidateRect(kept, nullptr, FALSE); });
  EXPECT_EQ(repaint.shapes, 0u);
  EXPECT_EQ(repaint.paints, 1u);
}

}  // namespace
