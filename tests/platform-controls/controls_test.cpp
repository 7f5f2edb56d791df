// The first controls drawn on the headless screen: static kinds, pictures handed in and out,
// a transparent subclass over its parent's picture, suspended repainting and push buttons.
#include <cairo.h>

#include <cstdlib>

#include "platform-core/core_fixture.h"

namespace {

// Puts controls on a frame window of the headless screen and checks them mostly by reading single
// pixels back, so the tests choose plain colours that tell control, picture and parent apart. Two
// small PNGs are made in memory with cairo and registered as bitmaps 1 and 2, which controls name
// by the texts "#1" and "#2" and GpiLoadBitmap by number. Tests of input create an owner window
// whose procedure stores the command or notification in globals, which are cleared before the
// input and read after it.
std::vector<unsigned char> pngOf(ULONG rgb) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t *cr = cairo_create(s);
  // Cairo takes each channel as a fraction from 0 to 1, so the bytes of 0xRRGGBB are split and
  // divided by 255.
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> out;
  // Cairo may hand over the PNG in several pieces, so the callback appends each one to the vector
  // passed as its closure.
  cairo_surface_write_to_png_stream(
      s,
      [](void *c, const unsigned char *d, unsigned int n) {
        static_cast<std::vector<unsigned char> *>(c)->insert(
            static_cast<std::vector<unsigned char> *>(c)->end(), d, d + n);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

// The bitmap definitions point into these vectors, so the bytes have to stay alive and unmoved
// while the resources are registered.
std::vector<unsigned char> g_magenta, g_cyan;
PMBITMAPDEF g_bitmaps[2];
// Pairs of a table and its count; the 2 must match the size of g_bitmaps.
PMRESOURCES g_resources = {nullptr,   0, nullptr, 0, nullptr, 0,
                           g_bitmaps, 2, nullptr, 0, nullptr, 0};

// Gives each test a fresh frame with its lower left corner at the screen's origin, so that
// positions in the frame serve directly as screen coordinates, with y counting upwards.
class ControlsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The pictures are encoded for the first test only and kept for the later ones.
    if (g_magenta.empty()) {
      g_magenta = pngOf(0xFF00FF);
      g_cyan = pngOf(0x00FFFF);
    }
    g_bitmaps[0] = {1, g_magenta.data(), static_cast<ULONG>(g_magenta.size())};
    g_bitmaps[1] = {2, g_cyan.data(), static_cast<ULONG>(g_cyan.size())};
    PmRegisterModuleResources(nullptr, &g_resources);
    frame_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 1,
                             nullptr, nullptr);
    // This colour differs from the default colours of control(), so a pixel that shows it belongs
    // to the uncovered frame.
    ULONG bg = 0x808000;
    WinSetPresParam(frame_, PP_BACKGROUNDCOLOR, sizeof bg, &bg);
  }
  void TearDown() override {
    // Takes the controls on the frame with it, and must come before the base fixture ends the
    // session they live in.
    WinDestroyWindow(frame_);
    CoreTest::TearDown();
  }
  // Blue foreground and green background by default, so a pixel tells which of the two a control
  // used.
  HWND control(PCSZ cls, ULONG style, PCSZ text, LONG x, LONG y, LONG cx = 40, LONG cy = 30,
               ULONG fg = 0x0000FF, ULONG bg = 0x00FF00) {
    HWND h = WinCreateWindow(frame_, cls, text, WS_VISIBLE | style, x, y, cx, cy, frame_,
                             HWND_BOTTOM, 10, nullptr, nullptr);
    WinSetPresParam(h, PP_FOREGROUNDCOLOR, sizeof fg, &fg);
    WinSetPresParam(h, PP_BACKGROUNDCOLOR, sizeof bg, &bg);
    return h;
  }
  HWND frame_ = 0;
};

TEST_F(ControlsTest, StaticKindsFillWithTheirColours) {
  struct Case {
    ULONG style;
    ULONG centre;  // colour at the centre
    ULONG edge;    // colour at the bottom-left pixel
  };
  // The halftone mixes blue and green in equal parts, 0xFF / 2 = 0x7F in both channels. The two
  // frame kinds paint only their edge, so the frame window's colour shows at their centre.
  const Case cases[] = {
      {SS_FGNDRECT, 0x0000FF, 0x0000FF},     {SS_BKGNDRECT, 0x00FF00, 0x00FF00},
      {SS_HALFTONERECT, 0x007F7F, 0x007F7F}, {SS_FGNDFRAME, 0x808000, 0x0000FF},
      {SS_BKGNDFRAME, 0x808000, 0x00FF00},   {SS_TEXT, 0x00FF00, 0x00FF00},
      {SS_BITMAP, 0x00FF00, 0x00FF00},  // no picture yet: its background
  };
  LONG x = 0;
  std::vector<HWND> made;
  // Controls 40 wide at steps of 50 leave gaps between them; the seventh ends at 390, still inside
  // the frame's 400.
  for (const Case &c : cases) made.push_back(control(WC_STATIC, c.style, "", x += 50, 100));
  x = 0;
  for (const Case &c : cases) {
    x += 50;
    // 20 and 15 pixels in from the corner is the middle of a 40 by 30 control.
    EXPECT_EQ(PmQueryScreenPixel(x + 20, 115), c.centre) << "style " << c.style;
    EXPECT_EQ(PmQueryScreenPixel(x, 100), c.edge) << "style " << c.style;
  }
}

TEST_F(ControlsTest, BitmapStaticLoadsFromItsTextAndSwapsPictures) {
  HWND pic = control(WC_STATIC, SS_BITMAP, "#1", 100, 100);
  EXPECT_EQ(PmQueryScreenPixel(120, 115), 0xFF00FFu);
  // The static loaded this picture itself from the text "#1"; the handle is kept to recognise it
  // when it is handed back.
  HBITMAP own = reinterpret_cast<HBITMAP>(WinSendMsg(pic, SM_QUERYHANDLE, MPVOID, MPVOID));
  ASSERT_NE(own, 0u);
  HBITMAP cyan = GpiLoadBitmap(0, 0, 2, 0, 0);
  ASSERT_NE(cyan, 0u);
  // The static answers the previous picture, which now belongs to the caller.
  EXPECT_EQ(reinterpret_cast<HBITMAP>(WinSendMsg(pic, SM_SETHANDLE, MPFROMP(cyan), MPVOID)), own);
  EXPECT_EQ(PmQueryScreenPixel(120, 115), 0x00FFFFu);
  EXPECT_TRUE(GpiDeleteBitmap(own));
  // Turning a plain static into a bitmap static: style first, then the picture.
  HWND plain = control(WC_STATIC, SS_TEXT, "", 200, 100);
  // The mask limits the change to the low five bits, which hold the kind of static, so that
  // WS_VISIBLE and the other style bits survive.
  WinSetWindowBits(plain, QWL_STYLE, SS_BITMAP, 0x1F);
  HBITMAP magenta = GpiLoadBitmap(0, 0, 1, 0, 0);
  WinSendMsg(plain, SM_SETHANDLE, MPFROMP(magenta), MPVOID);
  EXPECT_EQ(PmQueryScreenPixel(220, 115), 0xFF00FFu);
  // The statics go first, so that the deletions after them show that the handles set by
  // SM_SETHANDLE outlived the controls.
  WinDestroyWindow(pic);
  WinDestroyWindow(plain);
  EXPECT_TRUE(GpiDeleteBitmap(cyan));  // not deleted by the static
  EXPECT_TRUE(GpiDeleteBitmap(magenta));
}

// A subclass that paints only a red bar, leaving the rest of the control to what lies under it.
PFNWP g_staticProc = nullptr;
MRESULT transparentProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // All else, such as text and presentation parameters, is still handled by the static's own
  // procedure.
  if (msg != WM_PAINT) return g_staticProc(hwnd, msg, mp1, mp2);
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  RECTL bar{0, 0, 5, 5};
  WinFillRect(hps, &bar, CLR_RED);
  WinEndPaint(hps);
  return 0;
}

TEST_F(ControlsTest, ChildThatDrawsLittleShowsItsParentThrough) {
  HWND picture = control(WC_STATIC, SS_BITMAP, "#2", 100, 100, 100, 60);
  HWND text = WinCreateWindow(picture, WC_STATIC, "over", WS_VISIBLE | SS_TEXT, 10, 10, 50, 30,
                              frame_, HWND_TOP, 11, nullptr, nullptr);
  // The former procedure has to be kept, as transparentProc forwards to it.
  g_staticProc = WinSubclassWindow(text, transparentProc);
  WinInvalidateRect(text, nullptr, FALSE);
  // The child's corner lies at 110, 110 on the screen, so this is point 2, 2 of it, inside the 5
  // by 5 bar; the next point, 30, 15, is outside.
  EXPECT_EQ(PmQueryScreenPixel(112, 112), 0xFF0000u);
  EXPECT_EQ(PmQueryScreenPixel(140, 125), 0x00FFFFu);  // the parent's picture
}

TEST_F(ControlsTest, SuspendedRepaintingResumesWithTheLatestState) {
  HWND rect = control(WC_STATIC, SS_FGNDRECT, "", 100, 100);
  EXPECT_EQ(PmQueryScreenPixel(120, 115), 0x0000FFu);
  ASSERT_TRUE(WinEnableWindowUpdate(rect, FALSE));
  EXPECT_FALSE(WinIsWindowUpdateEnabled(rect));
  ULONG red = 0xFF0000;
  // The change arrives while updating is off; it must not show until updating is on again, and
  // then without a further invalidation.
  WinSetPresParam(rect, PP_FOREGROUNDCOLOR, sizeof red, &red);
  EXPECT_NE(PmQueryScreenPixel(120, 115), 0xFF0000u);
  ASSERT_TRUE(WinEnableWindowUpdate(rect, TRUE));
  EXPECT_EQ(PmQueryScreenPixel(120, 115), 0xFF0000u);
}

TEST_F(ControlsTest, HiddenAndMovedControlsUncoverTheirParent) {
  HWND rect = control(WC_STATIC, SS_FGNDRECT, "", 100, 100);
  EXPECT_EQ(PmQueryScreenPixel(120, 115), 0x0000FFu);
  // With SWP_MOVE alone the zero size is ignored, and the new place does not overlap the old one.
  WinSetWindowPos(rect, 0, 200, 100, 0, 0, SWP_MOVE);
  EXPECT_EQ(PmQueryScreenPixel(120, 115), 0x808000u);
  EXPECT_EQ(PmQueryScreenPixel(220, 115), 0x0000FFu);
  WinShowWindow(rect, FALSE);
  EXPECT_EQ(PmQueryScreenPixel(220, 115), 0x808000u);
}

ULONG g_command = 0, g_source = 0;
MRESULT ownerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    g_command = SHORT1FROMMP(mp1);
    g_source = SHORT1FROMMP(mp2);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(ControlsTest, PushButtonCommandsItsOwnerFromEveryInput) {
  WinRegisterClass(hab_, "CoreOwner", ownerProc, 0, sizeof(void *));
  // An object window is not the button's parent, so a command that arrives here was sent to the
  // owner.
  HWND owner = WinCreateWindow(HWND_OBJECT, "CoreOwner", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr,
                               nullptr);
  HWND button = WinCreateWindow(frame_, WC_BUTTON, "~Press", WS_VISIBLE | BS_PUSHBUTTON, 100, 100,
                                80, 30, owner, HWND_TOP, 55, nullptr, nullptr);
  using Action = void (*)(HWND);
  // Every way of pressing the button must give the same command, id 55, and the same source.
  const struct {
    const char *what;
    Action act;
  } inputs[] = {
      {"click", [](HWND) { PmInjectClick(120, 110, 1); }},
      {"BM_CLICK", [](HWND b) { WinSendMsg(b, BM_CLICK, MPFROMLONG(FALSE), MPVOID); }},
      {"space",
       [](HWND b) {
         // Keys go to the window with the focus, so the button needs it first.
         WinSetFocus(HWND_DESKTOP, b);
         PmInjectKey(VK_SPACE, ' ', 0);
       }},
  };
  for (const auto &input : inputs) {
    // Cleared each time, so that the result of the previous input can't pass for this one.
    g_command = g_source = 0;
    input.act(button);
    // WM_COMMAND is posted, not sent, so the queue must be emptied before the globals are read.
    PmProcessPending(hab_);
    EXPECT_EQ(g_command, 55u) << input.what;
    EXPECT_EQ(g_source, static_cast<ULONG>(CMDSRC_PUSHBUTTON)) << input.what;
  }
  // Disabled, it answers nothing and looks grey.
  WinEnableWindow(button, FALSE);
  g_command = 0;
  PmInjectClick(120, 110, 1);
  WinSendMsg(button, BM_CLICK, MPFROMLONG(FALSE), MPVOID);
  PmProcessPending(hab_);
  EXPECT_EQ(g_command, 0u);
  // The owner is no child of the frame, so TearDown would not destroy it with the frame.
  WinDestroyWindow(owner);
}

TEST_F(ControlsTest, PushButtonDrawsItsPictureAndPressedLook) {
  HWND button = WinCreateWindow(frame_, WC_BUTTON, "#1", WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP,
                                100, 100, 60, 40, frame_, HWND_TOP, 56, nullptr, nullptr);
  EXPECT_EQ(PmQueryScreenPixel(130, 120), 0xFF00FFu);
  EXPECT_EQ(PmQueryScreenPixel(100, 100), 0x000000u);  // its border
  // One pixel in from the left and one below the top row, as the button spans y 100 to 139.
  ULONG before = PmQueryScreenPixel(101, 138);         // the light top edge
  WinSendMsg(button, BM_SETHILITE, MPFROMLONG(TRUE), MPVOID);
  EXPECT_TRUE(WinSendMsg(button, BM_QUERYHILITE, MPVOID, MPVOID));
  EXPECT_NE(PmQueryScreenPixel(101, 138), before);  // pressed: the edge turns dark
}

// The 8-byte buffer holds seven characters and the terminating null, so the text comes back cut,
// while the 14-character caption fits.
TEST_F(CoreTest, MessageBoxTestHookAnswersAndRemembers) {
  char caption[16], text[8];
  PmSetMessageBoxAnswer(MBID_RETRY);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Some long text", "Internal error", 1200,
                          MB_ABORTRETRYIGNORE),
            static_cast<ULONG>(MBID_RETRY));
  ASSERT_TRUE(PmQueryLastMessageBox(caption, sizeof caption, text, sizeof text));
  EXPECT_STREQ(caption, "Internal error");
  EXPECT_STREQ(text, "Some lo");
  // The answer would otherwise stay set for later tests in the same process.
  PmSetMessageBoxAnswer(0);
}

}  // namespace

namespace {

ULONG g_notified = 0;
MRESULT notifiedProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Keeps the id of the control that was clicked, so a test can tell which of several controls
  // received the pointer.
  if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == BN_CLICKED) g_notified = SHORT1FROMMP(mp1);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(ControlsTest, GroupBoxLetsTheControlsInsideItShowAndBeClicked) {
  WinRegisterClass(hab_, "CoreNotified", notifiedProc, 0, sizeof(void *));
  HWND owner = WinCreateWindow(HWND_OBJECT, "CoreNotified", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                               nullptr, nullptr);
  // The group box comes first, so it is above the check box in the z-order.
  WinCreateWindow(frame_, WC_STATIC, "Group", WS_VISIBLE | SS_GROUPBOX, 50, 50, 200, 100, owner,
                  HWND_BOTTOM, 20, nullptr, nullptr);
  HWND check = WinCreateWindow(frame_, WC_BUTTON, "Check", WS_VISIBLE | BS_AUTOCHECKBOX, 60, 60,
                               100, 20, owner, HWND_BOTTOM, 21, nullptr, nullptr);
  // Checked, so that the box has a mark whose dark pixels can be counted.
  WinSendMsg(check, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  // The box's mark is drawn (not hidden under the group box): some dark pixel in it.
  int dark = 0;
  for (LONG x = 60; x < 75; ++x)
    for (LONG y = 63; y < 77; ++y)
      if ((PmQueryScreenPixel(x, y) & 0xFFFFFF) < 0x404040) ++dark;
  EXPECT_GT(dark, 3);
  g_notified = 0;
  // This point lies in both the group box and the check box; id 21 rather than 20 shows that the
  // click went through to the check box.
  PmInjectClick(65, 70, 1);
  EXPECT_EQ(g_notified, 21u);
  WinDestroyWindow(owner);
}

}  // namespace
