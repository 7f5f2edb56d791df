// Field images (PmKeepFieldImage): a field that keeps its image draws a new text at once,
// without a repaint, and what it draws is exactly what a repaint of the whole window draws,
// also after it was covered, moved, resized, recoloured, given another font, hidden, disabled or
// frozen, and over a picture of its own; texts it cannot draw from the image (cut by their room,
// with a mnemonic) are repainted as before.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controlfixture.h"
#include "support/messagerecorder.h"

namespace {

using tamzeltest::MessageRecorder;

MessageRecorder g_fieldPaints;
PFNWP g_fieldStatic = nullptr;
// The shade of the picture that the pictured field draws under its text.
ULONG g_pictureShade = 0x203040;

MRESULT countingField(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) g_fieldPaints.record(hwnd, msg, mp1, mp2);
  return g_fieldStatic(hwnd, msg, mp1, mp2);
}

// A field that paints a picture of its own and its text over it, as the clock's time field
// paints the world map.
MRESULT picturedField(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return g_fieldStatic(hwnd, msg, mp1, mp2);
  g_fieldPaints.record(hwnd, msg, mp1, mp2);
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  char text[32] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(hps, &r, static_cast<LONG>(g_pictureShade));
  RECTL band{r.xLeft, r.yBottom, r.xRight / 2, r.yTop};
  WinFillRect(hps, &band, static_cast<LONG>(g_pictureShade ^ 0x505050));
  WinDrawText(hps, -1, text, &r, 0xFFFF7F, 0, DT_LEFT | DT_VCENTER);
  WinEndPaint(hps);
  return 0;
}

class FieldImageTest : public ControlTest {
 protected:
  // A field like the clock's seconds (yellow on black, "8.Tms Rmn", centred) on a ground that
  // paints its own background, as the clock window does.
  void make(PFNWP proc = countingField, ULONG style = DT_CENTER | DT_VCENTER) {
    const ULONG green = 0x5FBF00;
    ground_ = create(WC_FRAME, 0, 5, 190, 180, 80, nullptr, "", 319);
    WinSetPresParam(ground_, PP_BACKGROUNDCOLOR, sizeof green, (PVOID)&green);
    field_ = WinCreateWindow(ground_, WC_STATIC, ":00", WS_VISIBLE | SS_TEXT | style, 60, 30, 26,
                             17, owner(), HWND_TOP, 111, nullptr, nullptr);
    const ULONG yellow = 0xFFFF7F, black = 0x000000;
    const char font[] = "8.Tms Rmn";
    WinSetPresParam(field_, PP_FOREGROUNDCOLOR, sizeof yellow, (PVOID)&yellow);
    WinSetPresParam(field_, PP_BACKGROUNDCOLOR, sizeof black, (PVOID)&black);
    WinSetPresParam(field_, PP_FONTNAMESIZE, sizeof font, (PVOID)font);
    g_fieldStatic = WinSubclassWindow(field_, proc);
    ASSERT_TRUE(PmKeepFieldImage(field_, TRUE));
    pump();
  }
  void TearDown() override {
    if (ground_) WinDestroyWindow(ground_);
    ControlTest::TearDown();
  }

  std::string screen() {
    const std::string path = (folder() / "field.png").string();
    EXPECT_TRUE(PmSaveWindowPng(owner(), path.c_str()));
    return tamzeltest::PrivateFolder::ofProcess().read("field.png");
  }
  // The owner's pixels now, and as a repaint of everything draws them.
  bool drawnAsARepaintDraws() {
    const std::string now = screen();
    WinInvalidateRect(owner(), nullptr, TRUE);
    pump();
    return now == screen();
  }
  // Sets the seconds texts of a minute; answers how many of them were repainted.
  size_t countSeconds(int from = 0, int to = 60) {
    g_fieldPaints.clear();
    for (int s = from; s < to; ++s) {
      char text[16];
      std::snprintf(text, sizeof text, ":%02d", s % 60);
      WinSetWindowText(field_, text);
      pump();
    }
    return g_fieldPaints.size();
  }

  HWND ground_ = 0;
  HWND field_ = 0;
};

TEST_F(FieldImageTest, ANewTextIsDrawnWithoutARepaintAsARepaintDrawsIt) {
  make();
  EXPECT_EQ(countSeconds(), 0u) << "every second drawn from the image";
  EXPECT_TRUE(drawnAsARepaintDraws());
  // A text it never showed is laid out once and drawn from the image too.
  g_fieldPaints.clear();
  WinSetWindowText(field_, "AM");
  pump();
  EXPECT_EQ(g_fieldPaints.size(), 0u);
  EXPECT_TRUE(drawnAsARepaintDraws());
}

// Whatever changes the field or draws over it gives the image up; the next repaint takes it
// anew, so the texts after it are drawn from the image again (but under a window over it) and
// as a repaint draws them.
TEST_F(FieldImageTest, ChangesAroundTheFieldAreShownAsARepaintShowsThem) {
  HWND cover = 0;
  const ULONG pink = 0xFF80C0, blue = 0x0000FF;
  const char bigger[] = "12.Tms Rmn Bold";
  struct Case {
    const char *what;
    std::function<void(HWND field, HWND ground)> change;
    bool fromImage = true;  // the texts after the change are drawn from the image
  };
  const Case cases[] = {
      // A window over it draws after it: the field repaints under it every time.
      {"a window over part of it",
       [&](HWND, HWND ground) {
         cover = WinCreateWindow(ground, WC_STATIC, "", WS_VISIBLE | SS_FGNDRECT, 70, 35, 8, 20, 0,
                                 HWND_TOP, 400, nullptr, nullptr);
       },
       false},
      {"the window over it gone", [&](HWND, HWND) { WinDestroyWindow(cover); }},
      {"moved", [](HWND field, HWND) { WinSetWindowPos(field, 0, 40, 20, 0, 0, SWP_MOVE); }},
      {"made wider", [](HWND field, HWND) { WinSetWindowPos(field, 0, 0, 0, 40, 17, SWP_SIZE); }},
      {"another colour",
       [&](HWND field, HWND) {
         WinSetPresParam(field, PP_FOREGROUNDCOLOR, sizeof pink, (PVOID)&pink);
       }},
      {"another background",
       [&](HWND field, HWND) {
         WinSetPresParam(field, PP_BACKGROUNDCOLOR, sizeof blue, (PVOID)&blue);
       }},
      {"another font",
       [&](HWND field, HWND) {
         WinSetPresParam(field, PP_FONTNAMESIZE, sizeof bigger, (PVOID)bigger);
       }},
      {"disabled", [](HWND field, HWND) { WinEnableWindow(field, FALSE); }},
      {"enabled", [](HWND field, HWND) { WinEnableWindow(field, TRUE); }},
      {"its ground recoloured",
       [&](HWND, HWND ground) {
         WinSetPresParam(ground, PP_BACKGROUNDCOLOR, sizeof pink, (PVOID)&pink);
       }},
  };
  make();
  countSeconds(0, 2);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.change(field_, ground_);
    pump();
    countSeconds(0, 3);
    EXPECT_TRUE(drawnAsARepaintDraws());
    EXPECT_EQ(countSeconds(3, 8), c.fromImage ? 0u : 5u);
    EXPECT_TRUE(drawnAsARepaintDraws());
  }
}

// A hidden field, or one whose ground does not update, draws nothing; shown again it shows its
// last text.
TEST_F(FieldImageTest, AHiddenOrFrozenFieldDrawsNothingUntilItShowsAgain) {
  struct Case {
    const char *what;
    std::function<void(HWND field, HWND ground, bool on)> set;
  };
  const Case cases[] = {
      {"the field hidden", [](HWND field, HWND, bool on) { WinShowWindow(field, on); }},
      {"its ground hidden", [](HWND, HWND ground, bool on) { WinShowWindow(ground, on); }},
      {"its ground not updating",
       [](HWND, HWND ground, bool on) { WinEnableWindowUpdate(ground, on); }},
  };
  make();
  countSeconds(0, 2);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.set(field_, ground_, false);
    pump();
    const std::string hidden = screen();
    countSeconds(10, 14);
    EXPECT_TRUE(screen() == hidden) << "nothing drawn meanwhile";
    c.set(field_, ground_, true);
    pump();
    EXPECT_TRUE(drawnAsARepaintDraws());
    EXPECT_EQ(countSeconds(14, 18), 0u);
    EXPECT_TRUE(drawnAsARepaintDraws());
  }
}

// The field's own picture lies under its text: the image keeps it, and takes it anew when the
// field repaints with another one.
TEST_F(FieldImageTest, AFieldOverItsOwnPictureKeepsThePictureUnderItsText) {
  make(picturedField, 0);
  EXPECT_EQ(countSeconds(), 0u);
  EXPECT_TRUE(drawnAsARepaintDraws());
  g_pictureShade = 0x604020;
  WinInvalidateRect(field_, nullptr, FALSE);
  pump();
  EXPECT_EQ(countSeconds(), 0u);
  EXPECT_TRUE(drawnAsARepaintDraws());
}

// Texts the image cannot draw are repainted: one cut by its room, one with a mnemonic in a
// field that shows mnemonics; the texts after them are drawn from the image again.
TEST_F(FieldImageTest, TextsThatTheImageCannotDrawAreRepainted) {
  struct Case {
    const char *what;
    ULONG style;
    const char *text;
  };
  const Case cases[] = {
      {"wider than its room", DT_CENTER | DT_VCENTER, "Wednesday"},
      {"a mnemonic", DT_CENTER | DT_VCENTER | DT_MNEMONIC, "~AM"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    make(countingField, c.style);
    countSeconds(0, 2);
    g_fieldPaints.clear();
    WinSetWindowText(field_, c.text);
    pump();
    EXPECT_EQ(g_fieldPaints.size(), 1u);
    EXPECT_TRUE(drawnAsARepaintDraws());
    countSeconds(0, 1);
    EXPECT_EQ(countSeconds(1, 4), 0u);
    EXPECT_TRUE(drawnAsARepaintDraws());
    WinDestroyWindow(ground_);
    ground_ = 0;
  }
}

// Texts the field was told to expect are laid out together at the next text drawn from the
// image; the field then shows each without laying out a line, as a repaint draws it.
TEST_F(FieldImageTest, ExpectedTextsAreLaidOutTogetherAndThenShownWithoutALayout) {
  make();
  std::vector<std::string> coming;
  for (int s = 1; s < 60; ++s) coming.push_back(":" + std::to_string(100 + s).substr(1));
  std::vector<PCSZ> texts;
  for (const std::string &text : coming) texts.push_back(text.c_str());
  ASSERT_TRUE(PmExpectFieldTexts(field_, texts.data(), static_cast<ULONG>(texts.size())));
  const ULONG before = PmQueryTextShapes();
  EXPECT_EQ(countSeconds(1, 2), 0u);
  EXPECT_EQ(PmQueryTextShapes() - before, 59u) << "laid out at the first text drawn";
  const ULONG laidOut = PmQueryTextShapes();
  EXPECT_EQ(countSeconds(2, 61), 0u);
  EXPECT_EQ(PmQueryTextShapes(), laidOut) << "no second laid out again";
  EXPECT_TRUE(drawnAsARepaintDraws());
  // Only a field that keeps its image expects texts.
  EXPECT_FALSE(PmExpectFieldTexts(ground_, texts.data(), 1));
  EXPECT_FALSE(PmExpectFieldTexts(field_, nullptr, 1));
}

TEST_F(FieldImageTest, AFieldThatGivesItsImageUpRepaintsEveryText) {
  make();
  ASSERT_TRUE(PmKeepFieldImage(field_, FALSE));
  EXPECT_EQ(countSeconds(1, 6), 5u);
  EXPECT_FALSE(PmKeepFieldImage(0, TRUE));
}

}  // namespace
