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

// A window's place: in the parent's coordinates (the desktop's for a top-level window).
RECTL placeOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

// The help window, 260 x 190 units (832 x 798 pixels at scale 2), on a 1366 x 768 screen: cut
// to the screen and wholly on it, its text (which scrolls by itself) and contents list as tall
// as the window leaves them above the buttons, and no scroll bars of the window's own.
TEST_F(ScaleTwoTest, TheHelpWindowFitsA1366By768Screen) {
  ASSERT_TRUE(PmSetVirtualScreen(1366, 768, nullptr));
  pump();
  const HELPTABLE table[] = {{100, 100, 100}};
  const PMHELPTABLEDEF tables[] = {{100, table, 1}};
  const PMRESOURCES resources = {nullptr, 0, nullptr, 0, nullptr, 0,
                                 nullptr, 0, nullptr, 0, tables,  1};
  PmRegisterModuleResources(nullptr, &resources);
  const std::string library = std::string(TAMZEL_SOURCE_DIR) + "/data/tamzel.hlp";
  HELPINIT init{};
  init.cb = sizeof init;
  init.phtHelpTable = PM_HELPTABLE_RESOURCE(100);
  init.pszHelpWindowTitle = "Help";
  init.pszHelpLibraryName = library.c_str();
  HWND instance = WinCreateHelpInstance(hab(), &init);
  ASSERT_NE(instance, 0u);
  WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(100), MPFROMSHORT(HM_RESOURCEID));
  pump();
  HWND help = WinQueryActiveWindow(HWND_DESKTOP);
  const RECTL window = placeOf(help);
  EXPECT_EQ(window.xRight - window.xLeft, 832);
  EXPECT_EQ(window.yTop - window.yBottom, 768) << "cut to the screen";
  EXPECT_GE(window.yBottom, 0);
  EXPECT_LE(window.yTop, 768);
  EXPECT_GE(window.xLeft, 0);
  EXPECT_LE(window.xRight, 1366);
  for (USHORT id : {1, 2}) {  // the text and the contents list
    const RECTL view = placeOf(WinWindowFromID(help, id));
    EXPECT_LE(view.yTop, 768 - 8) << id << ": its top margin of 4 units stays";
    EXPECT_GT(view.yTop - view.yBottom, 500) << id;
  }
  for (USHORT id : {10, 11, 12}) {  // the buttons, below the text
    const RECTL button = placeOf(WinWindowFromID(help, id));
    EXPECT_LE(button.yTop, placeOf(WinWindowFromID(help, 1)).yBottom) << id;
    EXPECT_GE(button.yBottom, 0) << id;
  }
  for (HWND child = WinQueryWindow(help, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
    char name[32] = {};
    WinQueryClassName(child, sizeof name, name);
    EXPECT_STRNE(name, WC_SCROLLBAR);
  }
  WinDestroyHelpInstance(instance);
  ASSERT_TRUE(PmSetVirtualScreen(1024, 768, nullptr));
  pump();
}

}  // namespace
