// Transparent static texts on the headless backend: the text stands centred on the picture
// under it without a filled background, red with any foreground colour of its own and black
// without, cut on both sides when wider than the control; other messages reach the control's
// own procedure, and a control without it is reported.
#include "transstatic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "errorreport.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/testenvironment.h"

namespace {

constexpr ULONG kDialog = 600;
constexpr ULONG kPlain = 601;   // no foreground colour
constexpr ULONG kTinted = 602;  // a near-black foreground colour
constexpr ULONG kWide = 603;    // a text wider than the control

constexpr ULONG kBackground = 0x3060c0;
const PMPRESPARAMDEF kFramePres[] = {{PP_BACKGROUNDCOLOR, kBackground, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kTintedPres[] = {{PP_FOREGROUNDCOLOR, 0x020202, nullptr},
                                      {PP_BACKGROUNDCOLOR, 0xffffff, nullptr},
                                      {PP_FONTNAMESIZE, 0, "12.Helv Bold"},
                                      {0, 0, nullptr}};
const PMPRESPARAMDEF kPlainPres[] = {
    {PP_BACKGROUNDCOLOR, 0xffffff, nullptr}, {PP_FONTNAMESIZE, 0, "12.Helv Bold"}, {0, 0, nullptr}};

const PMDLGITEM kItems[] = {
    {0, WC_FRAME, kDialog, WS_VISIBLE, "", 10, 10, 160, 80, kFramePres, nullptr, 0},
    {1, WC_STATIC, kPlain, WS_VISIBLE | SS_TEXT | DT_LEFT, "MMMM", 10, 50, 140, 14, kPlainPres,
     nullptr, 0},
    {1, WC_STATIC, kTinted, WS_VISIBLE | SS_TEXT | DT_LEFT, "MMMM", 10, 30, 140, 14, kTintedPres,
     nullptr, 0},
    {1, WC_STATIC, kWide, WS_VISIBLE | SS_TEXT | DT_LEFT, "MMMMMMMMMMMMMMMM\nWWWW", 60, 6, 40, 14,
     kPlainPres, nullptr, 0},
};
const PMDLGTEMPLATE kDialogs[] = {{kDialog, kItems, 4}};
const PMRESOURCES kResources = {kDialogs, 1, nullptr, 0, nullptr, 0,
                                nullptr,  0, nullptr, 0, nullptr, 0};

struct Colours {
  int background = 0, white = 0, red = 0, black = 0;
};

class TransStaticTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PmRegisterModuleResources(nullptr, &kResources);
    hab_ = WinInitialize(0);
    WinCreateMsgQueue(hab_, 0);
  }
  void SetUp() override {
    dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, 0, kDialog, nullptr);
    ASSERT_NE(dialog_, NULLHANDLE);
    for (ULONG id : {kPlain, kTinted, kWide}) {
      ASSERT_TRUE(installTransStatic(WinWindowFromID(dialog_, id)));
    }
    WinInvalidateRect(dialog_, nullptr, TRUE);
    PmProcessPending(hab_);
  }
  void TearDown() override {
    WinDestroyWindow(dialog_);
    setDiagnostics(0);
    PmSetMessageBoxAnswer(0);
  }

  // The colours of the screen pixels of a control's rectangle.
  Colours colours(ULONG id, LONG left = 0, LONG right = 0) {
    SWP frame{}, control{};
    WinQueryWindowPos(dialog_, &frame);
    WinQueryWindowPos(WinWindowFromID(dialog_, id), &control);
    Colours c;
    LONG x0 = frame.x + control.x + left, x1 = frame.x + control.x + (right ? right : control.cx);
    for (LONG y = frame.y + control.y; y < frame.y + control.y + control.cy; ++y) {
      for (LONG x = x0; x < x1; ++x) {
        ULONG p = PmQueryScreenPixel(x, y);
        int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (p == kBackground) ++c.background;
        if (p == 0xffffff) ++c.white;
        if (r > 150 && g < 90 && b < 90) ++c.red;
        if (r < 60 && g < 60 && b < 60) ++c.black;
      }
    }
    return c;
  }
  SWP positionOf(ULONG id) {
    SWP swp{};
    WinQueryWindowPos(WinWindowFromID(dialog_, id), &swp);
    return swp;
  }

  static inline HAB hab_ = NULLHANDLE;
  HWND dialog_ = NULLHANDLE;
};

TEST_F(TransStaticTest, TheTextStandsOnWhatLiesUnderTheControl) {
  // No white: the controls' own background is never filled, the frame shows through.
  Colours plain = colours(kPlain), tinted = colours(kTinted);
  EXPECT_EQ(plain.white, 0);
  EXPECT_EQ(tinted.white, 0);
  EXPECT_GT(plain.background, plain.black);
  EXPECT_GT(tinted.background, tinted.red);
  // Black without a foreground colour, red with a near-black one.
  EXPECT_GT(plain.black, 20);
  EXPECT_EQ(plain.red, 0);
  EXPECT_GT(tinted.red, 20);
  EXPECT_EQ(tinted.black, 0);

  // Centred: as much ink left of the middle as right of it, within a few pixels' columns.
  SWP plainPos = positionOf(kPlain);
  Colours left = colours(kPlain, 0, plainPos.cx / 2), right = colours(kPlain, plainPos.cx / 2);
  EXPECT_NEAR(left.black, right.black, plain.black / 5);
}

TEST_F(TransStaticTest, AWideTextIsCutOnBothSidesAndStaysOneLine) {
  // The text is wider than the control on both sides: ink reaches both edges.
  SWP wide = positionOf(kWide);
  EXPECT_GT(colours(kWide, 0, 2).black, 0);
  EXPECT_GT(colours(kWide, wide.cx - 2).black, 0);
}

TEST_F(TransStaticTest, OtherMessagesReachTheControlsOwnProcedure) {
  HWND control = WinWindowFromID(dialog_, kPlain);
  ASSERT_TRUE(WinSetWindowText(control, "abc"));
  char text[16] = {};
  EXPECT_EQ(WinQueryWindowText(control, sizeof text, text), 3);
  EXPECT_STREQ(text, "abc");
}

TEST_F(TransStaticTest, AControlWithoutItsProcedureIsReported) {
  HWND control = WinWindowFromID(dialog_, kPlain);
  PVOID procedure = WinQueryWindowPtr(control, QWL_USER);
  WinSetWindowPtr(control, QWL_USER, nullptr);
  setDiagnostics(1);
  PmSetMessageBoxAnswer(MBID_IGNORE);
  WinInvalidateRect(control, nullptr, FALSE);
  PmProcessPending(hab_);
  // Given back, so that the control's own procedure frees its state when it is destroyed.
  WinSetWindowPtr(control, QWL_USER, procedure);
  char caption[256] = {}, text[256] = {};
  ASSERT_TRUE(PmQueryLastMessageBox(caption, sizeof caption, text, sizeof text));
  EXPECT_STREQ(text, "No superclass is NULL!");
  EXPECT_NE(std::string(caption).find("in module transstatic line 66"), std::string::npos);
}

}  // namespace
