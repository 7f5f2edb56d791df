// Presentation spaces: the colour table, fonts, text boxes and drawing at known pixels.
#include <string>

#include "gpi/font.h"
#include "platform-core/core_fixture.h"

namespace {

// Runs at scale 1, where a size of p points must come out as p * 96 / 72 pixels: 9 points give 12
// pixels, 8 points give 10.67. A string that holds neither a size nor a known face still yields a
// usable font, the sans family at 10 points, rather than an error.
TEST(FontNames, MapToFamiliesAndAttributes) {
  struct Case {
    const char *name;
    const char *family;
    bool bold, italic, underline;
    double points;  // 0: a size of its own (System VIO, below)
  };
  const Case cases[] = {
      {"10.Times New Roman Bold Italic", "Liberation Serif", true, true, false, 10},
      {"8.Tms Rmn", "Liberation Serif", false, false, false, 8},
      {"8.Helv", "Liberation Sans", false, false, false, 8},
      {"8.Helv.Underscore", "Liberation Sans", false, false, true, 8},
      {"4.System VIO", "Liberation Mono", false, false, false, 0},
      {"9.Helvetica Bold", "Liberation Sans", true, false, false, 9},
      {"not a font", "Liberation Sans", false, false, false, 10},
  };
  for (const Case &c : cases) {
    pm::FontSpec f = pm::parseFontName(c.name, 1.0);
    EXPECT_EQ(f.family, c.family) << c.name;
    EXPECT_EQ(f.bold, c.bold) << c.name;
    EXPECT_EQ(f.italic, c.italic) << c.name;
    EXPECT_EQ(f.underline, c.underline) << c.name;
    // The System VIO row carries 0 so that the point formula is not applied to it; its size counts
    // cells and is measured in the next test.
    if (c.points > 0) {
      EXPECT_DOUBLE_EQ(f.pixelSize, c.points * 96 / 72) << c.name;
    }
  }
  // Scale multiplies the pixel size: 10 points are 13.33 pixels at scale 1 and must be 26.67 at
  // scale 2.
  EXPECT_DOUBLE_EQ(pm::parseFontName("10.Helv", 2.0).pixelSize, 2 * 10 * 96.0 / 72);
}

// System VIO sizes are character cells: size n is n + 1 pixels a character at scale 1, so that
// the templates' small fields hold their numbers ("366" in 8 units of 1.6 pixels).
TEST(FontNames, SystemVioSizesAreCellWidths) {
  for (int size : {3, 4, 8})
    for (double scale : {1.0, 2.0}) {
      std::string name = std::to_string(size) + ".System VIO";
      // Ten digits are measured together so that an error in one cell adds up: size 4 at scale 2
      // must give 10 * 5 * 2 = 100 pixels, and the tolerance of one pixel leaves a tenth of a
      // pixel for each character.
      LONG width = pm::textWidth(pm::parseFontName(name.c_str(), scale), "0000000000");
      EXPECT_NEAR(width, 10 * (size + 1) * scale, 1.0) << name << " at scale " << scale;
    }
}

// The frame stands at the origin of the desktop, so the coordinates a test draws at in the frame
// are also the ones it passes to PmQueryScreenPixel. Moving the frame would break the pixel
// checks.
class GraphicsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    frame_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 200, 100, 0, HWND_TOP, 1,
                             nullptr, nullptr);
    ASSERT_NE(frame_, 0u);
    // Handles what is pending, so that the frame has painted itself before a test draws. The tests
    // count on untouched pixels reading 0xCCCCCC.
    PmProcessPending(hab_);
  }
  void TearDown() override {
    WinDestroyWindow(frame_);
    CoreTest::TearDown();
  }
  HWND frame_ = 0;
};

TEST_F(GraphicsTest, DefaultColourTableAndConsecutiveRgbReload) {
  HPS hps = WinGetPS(frame_);
  LONG table[16];
  ASSERT_EQ(GpiQueryLogColorTable(hps, 0, 0, 16, table), 16);
  EXPECT_EQ(table[CLR_BLUE], 0x0000FF);
  EXPECT_EQ(table[CLR_RED], 0xFF0000);
  EXPECT_EQ(table[CLR_PALEGRAY], 0xCCCCCC);
  // The rest of the table is the default one read back, so one changed entry is enough to show
  // that the reload took effect.
  table[1] = 0x123456;
  // With LCOLF_CONSECRGB the array holds plain RGB values for consecutive indices from the given
  // start, here 0, so table[1] becomes the colour of CLR_BLUE.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 0, 16, table));
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_BLUE), 0x123456);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_BLACK), 0);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_WHITE), 0xFFFFFF);
  RECTL r{10, 10, 20, 20};
  ASSERT_TRUE(WinFillRect(hps, &r, CLR_BLUE));
  WinReleasePS(hps);
  EXPECT_EQ(PmQueryScreenPixel(15, 15), 0x123456u);
  // A filled rectangle includes its left edge and excludes its right one: 10 to 20 paints columns
  // 10 to 19, so columns 9 and 20 keep the frame's gray.
  EXPECT_EQ(PmQueryScreenPixel(9, 15), 0xCCCCCCu);
  EXPECT_EQ(PmQueryScreenPixel(20, 15), 0xCCCCCCu);
}

TEST_F(GraphicsTest, TextBoxAndStringAtBaseline) {
  HPS hps = WinGetPS(frame_);
  ASSERT_TRUE(GpiSetFontNameSize(hps, "20.Helv"));
  POINTL box[TXTBOX_COUNT];
  ASSERT_TRUE(GpiQueryTextBox(hps, 4, "MMMM", TXTBOX_COUNT, box));
  LONG width = box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
  EXPECT_GT(width, 30);
  // The box is measured from the baseline at 0, so its top is positive and its bottom, the
  // descent, is negative.
  EXPECT_GT(box[TXTBOX_TOPLEFT].y, 10);
  EXPECT_LT(box[TXTBOX_BOTTOMLEFT].y, 0);
  GpiSetColor(hps, CLR_RED);
  // Only the glyphs are drawn, without a background behind them, so the counts below see nothing
  // but letter pixels.
  GpiSetBackMix(hps, BM_LEAVEALONE);
  POINTL at{50, 40};
  ASSERT_EQ(GpiCharStringAt(hps, &at, 4, "MMMM"), GPI_OK);
  WinReleasePS(hps);
  // Red pixels above the baseline, none below the descent.
  int above = 0, below = 0;
  for (LONG x = 50; x < 50 + width; ++x) {
    // Row 45 lies five pixels above the baseline at 40. The mask ignores green, so a pixel counts
    // when its red is full and its blue is zero.
    if ((PmQueryScreenPixel(x, 45) & 0xFF00FF) == 0xFF0000) ++above;
    // The bottom of the box is negative, so adding it moves down: with a descent of -6 the row
    // read is 40 - 6 - 2 = 32.
    if (PmQueryScreenPixel(x, 40 + box[TXTBOX_BOTTOMLEFT].y - 2) == 0xFF0000) ++below;
  }
  EXPECT_GT(above, 4);
  EXPECT_EQ(below, 0);
}

// The current position is one corner and the point passed is the opposite one, and both are drawn,
// unlike the right edge of WinFillRect. The box covers columns 100 to 110, eleven in all, with its
// inside left gray by DRO_OUTLINE; the line covers 120 to 130 and stops before 131.
TEST_F(GraphicsTest, BoxesAndLinesIncludeBothEnds) {
  HPS hps = WinGetPS(frame_);
  GpiSetColor(hps, CLR_BLACK);
  POINTL from{100, 10}, to{110, 20};
  GpiMove(hps, &from);
  ASSERT_EQ(GpiBox(hps, DRO_OUTLINE, &to, 0, 0), GPI_OK);
  POINTL a{120, 50}, b{130, 50};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
  WinReleasePS(hps);
  EXPECT_EQ(PmQueryScreenPixel(100, 10), 0u);
  EXPECT_EQ(PmQueryScreenPixel(110, 20), 0u);
  EXPECT_EQ(PmQueryScreenPixel(105, 15), 0xCCCCCCu);
  EXPECT_EQ(PmQueryScreenPixel(120, 50), 0u);
  EXPECT_EQ(PmQueryScreenPixel(130, 50), 0u);
  EXPECT_EQ(PmQueryScreenPixel(131, 50), 0xCCCCCCu);
}

TEST_F(GraphicsTest, DrawTextBreaksAtWordsOneLineAtATime) {
  HPS hps = WinGetPS(frame_);
  const char *text = "one two three four five six";
  RECTL r{0, 0, 60, 100};
  // A length of -1 means the text ends at its null character, and DT_QUERYEXTENT measures without
  // drawing. The result is the number of characters taken by one line, so a caller gets the next
  // line by starting again at text + used.
  LONG used = WinDrawText(hps, -1, text, &r, CLR_BLACK, CLR_WHITE, DT_WORDBREAK | DT_QUERYEXTENT);
  ASSERT_GT(used, 0);
  EXPECT_LT(used, 27);
  // The blank at the break belongs to the line it ends, so the next line starts with a word: a
  // result of 8 takes "one two " and leaves "three" first.
  EXPECT_TRUE(text[used] != ' ' && text[used - 1] == ' ');  // ends after a blank
  RECTL whole{0, 0, 1000, 100};
  // All 27 characters fit into 1000 pixels, so the result is the full length of the text.
  EXPECT_EQ(WinDrawText(hps, -1, text, &whole, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT), 27);
  // A handle that is no presentation space makes the call return false and leaves the reason for
  // WinGetLastError.
  EXPECT_FALSE(GpiSetColor(0x7777, CLR_RED));
  EXPECT_EQ(WinGetLastError(hab_), static_cast<ERRORID>(PMERR_INVALID_HPS));
  WinReleasePS(hps);
}

}  // namespace

namespace {

// The colour of the next fill. The test changes it between paints, so the colour of a pixel tells
// which paint reached it last.
LONG g_fill = CLR_RED;
// Fills the whole window at every WM_PAINT and leaves the clipping to the space WinBeginPaint
// returns. That makes visible which part was really invalid.
MRESULT fillingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, g_fill);
  WinEndPaint(hps);
  return 0;
}

TEST_F(GraphicsTest, DirectPaintDrawsOnlyWhatIsInvalid) {
  ASSERT_TRUE(WinRegisterClass(hab_, "CoreFilling", fillingProc, 0, sizeof(void *)));
  // Set before the window is created, because the first paint is expected on the screen without
  // the test handling any messages in between.
  g_fill = CLR_RED;
  HWND w = WinCreateWindow(frame_, "CoreFilling", "", WS_VISIBLE, 0, 0, 100, 50, frame_, HWND_TOP,
                           2, nullptr, nullptr);
  EXPECT_EQ(PmQueryScreenPixel(10, 10), 0xFF0000u);
  g_fill = CLR_BLUE;
  WinSendMsg(w, WM_PAINT, MPVOID, MPVOID);  // nothing is invalid: nothing changes
  EXPECT_EQ(PmQueryScreenPixel(10, 10), 0xFF0000u);
  RECTL part{0, 0, 20, 20};
  WinInvalidateRect(w, &part, FALSE);
  WinSendMsg(w, WM_PAINT, MPVOID, MPVOID);
  // The procedure filled the whole window with blue, but only the square from 0 to 19 was invalid:
  // (10, 10) changes and (30, 30) stays red.
  EXPECT_EQ(PmQueryScreenPixel(10, 10), 0x0000FFu);
  EXPECT_EQ(PmQueryScreenPixel(30, 30), 0xFF0000u);
}

TEST_F(GraphicsTest, ClipChildrenKeepsAParentsDrawingOffItsChildren) {
  HWND parent = WinCreateWindow(frame_, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 100, 50, frame_,
                                HWND_TOP, 2, nullptr, nullptr);
  HWND child = WinCreateWindow(parent, WC_STATIC, "", WS_VISIBLE | SS_FGNDRECT, 10, 10, 20, 20,
                               frame_, HWND_TOP, 3, nullptr, nullptr);
  ASSERT_NE(child, 0u);
  PmProcessPending(hab_);
  for (bool clip : {false, true}) {
    // The last argument is the mask of bits to change, so the parent keeps WS_VISIBLE and its
    // other style bits.
    WinSetWindowBits(parent, QWL_STYLE, clip ? WS_CLIPCHILDREN : 0, WS_CLIPCHILDREN);
    // The first round leaves the child painted green, so its own black has to be back on the
    // screen by the time the second round reads it.
    PmProcessPending(hab_);
    HPS hps = WinGetPS(parent);
    RECTL all{0, 0, 100, 50};
    WinFillRect(hps, &all, CLR_GREEN);
    WinReleasePS(hps);
    // Without the style the parent paints over its child; with it the child stays black.
    EXPECT_EQ(PmQueryScreenPixel(20, 20), clip ? 0x000000u : 0x00FF00u) << clip;
    // This point is outside the child, which covers 10 to 29 both ways, and shows that the fill
    // itself worked in both rounds.
    EXPECT_EQ(PmQueryScreenPixel(50, 40), 0x00FF00u) << clip;
  }
}

}  // namespace

namespace {

TEST_F(GraphicsTest, RoundedBoxesLeaveTheirCornersOut) {
  HPS hps = WinGetPS(frame_);
  GpiSetColor(hps, CLR_BLACK);
  POINTL from{20, 20}, to{59, 59};
  GpiMove(hps, &from);
  // The last two arguments are the axis lengths of the corner ellipse; zeros, as in the outline
  // test, give square corners. Here the box spans 20 to 59 and each corner curves over 10 pixels,
  // so (20, 40) lies on the straight part of the edge, while (20, 20) is outside the curve.
  ASSERT_EQ(GpiBox(hps, DRO_FILL, &to, 20, 20), GPI_OK);
  WinReleasePS(hps);
  EXPECT_EQ(PmQueryScreenPixel(40, 40), 0u);
  EXPECT_EQ(PmQueryScreenPixel(20, 40), 0u);         // the middle of an edge
  EXPECT_EQ(PmQueryScreenPixel(20, 20), 0xCCCCCCu);  // a rounded corner
  EXPECT_EQ(PmQueryScreenPixel(59, 59), 0xCCCCCCu);
}

}  // namespace
