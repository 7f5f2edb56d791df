// Where top-level windows stand: wholly in the screen's work area and no larger than it, the
// asked size back when the screen grows, windows brought back after the screen shrinks, a
// dialog beside the main window it would cover, and contents that scroll in a window cut to
// the screen.  The headless backend's virtual screen changes as a display's would.
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

RECTL rectOf(HWND hwnd) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

std::string describe(const RECTL &r) {
  return std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + " " +
         std::to_string(r.xRight - r.xLeft) + "x" + std::to_string(r.yTop - r.yBottom);
}

bool within(const RECTL &r, const RECTL &area) {
  return r.xLeft >= area.xLeft && r.yBottom >= area.yBottom && r.xRight <= area.xRight &&
         r.yTop <= area.yTop;
}

bool overlap(const RECTL &a, const RECTL &b) {
  return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

// A dialog taller than small screens (200 x 300 units: 320 x 630 pixels), with tab stops from
// its top to its bottom edge.
enum : USHORT { kTallDialog = 400, kFirst = 41, kMiddle, kLast, kTop = 44 };
const PMDLGITEM kTallItems[] = {
    {0, WC_FRAME, kTallDialog, WS_VISIBLE, "Tall", 10, 10, 200, 300, nullptr, nullptr, FCF_BORDER},
    {1, WC_STATIC, kTop, WS_VISIBLE | SS_TEXT, "Top", 5, 285, 100, 10, nullptr, nullptr, 0},
    {1, WC_BUTTON, kFirst, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, "First", 5, 260, 60,
     14, nullptr, nullptr, 0},
    {1, WC_BUTTON, kMiddle, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "Middle", 5, 150, 60, 14,
     nullptr, nullptr, 0},
    {1, WC_BUTTON, kLast, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "Last", 5, 4, 60, 14, nullptr,
     nullptr, 0},
};
// A small dialog (100 x 50 units: 160 x 105 pixels) that the main window's owned dialogs use.
enum : USHORT { kSmallDialog = 401 };
const PMDLGITEM kSmallItems[] = {
    {0, WC_FRAME, kSmallDialog, WS_VISIBLE, "Small", 0, 0, 100, 50, nullptr, nullptr, FCF_BORDER},
    {1, WC_BUTTON, DID_OK, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, "OK", 5, 5, 40, 12,
     nullptr, nullptr, 0},
};
const PMDLGTEMPLATE kDialogs[] = {{kTallDialog, kTallItems, 5}, {kSmallDialog, kSmallItems, 2}};
const PMRESOURCES kResources = {kDialogs, 2, nullptr, 0, nullptr, 0,
                                nullptr,  0, nullptr, 0, nullptr, 0};

class PlacementTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PmRegisterModuleResources(nullptr, &kResources);
  }
  // The screen of the other tests again.
  void TearDown() override {
    screen(1024, 768);
    CoreTest::TearDown();
  }
  // A new virtual screen, heard of as a display's change.
  void screen(LONG cx, LONG cy, const RECTL *workArea = nullptr) {
    ASSERT_TRUE(PmSetVirtualScreen(cx, cy, const_cast<PRECTL>(workArea)));
    PmProcessPending(hab_);
  }
  static HWND frame(LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE, HWND owner = 0) {
    return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", style, x, y, cx, cy, owner, HWND_TOP, 1,
                           nullptr, nullptr);
  }
  // The scroll bars of a window's contents: its children of the scroll bar class.
  static std::vector<HWND> scrollBars(HWND top) {
    std::vector<HWND> bars;
    for (HWND child = WinQueryWindow(top, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
      char name[32] = {};
      WinQueryClassName(child, sizeof name, name);
      if (std::string(name) == WC_SCROLLBAR) bars.push_back(child);
    }
    return bars;
  }
  // A child's rectangle in its top-level window.
  static RECTL inWindow(HWND child) { return rectOf(child); }
};

// A bottom panel of 40 pixels and a right one of 100 leave this work area.
constexpr RECTL kWorkArea{0, 40, 924, 768};

TEST_F(PlacementTest, AShownWindowLiesWhollyInTheWorkAreaAndIsNoLargerThanIt) {
  screen(1024, 768, &kWorkArea);
  struct Case {
    const char *what;
    RECTL asked;
    RECTL placed;
  };
  const Case cases[] = {
      {"inside", {100, 100, 300, 200}, {100, 100, 300, 200}},
      {"on the bottom panel", {100, 0, 300, 100}, {100, 40, 300, 140}},
      {"off the right edge", {900, 300, 1100, 400}, {724, 300, 924, 400}},
      {"above the top edge", {100, 700, 300, 900}, {100, 568, 300, 768}},
      {"left of the screen and below it", {-500, -300, -300, -200}, {0, 40, 200, 140}},
      {"taller than the work area", {100, 0, 300, 2000}, {100, 40, 300, 768}},
      {"larger both ways", {-10, -10, 3000, 3000}, {0, 40, 924, 768}},
  };
  for (const Case &c : cases) {
    HWND w = frame(c.asked.xLeft, c.asked.yBottom, c.asked.xRight - c.asked.xLeft,
                   c.asked.yTop - c.asked.yBottom);
    EXPECT_EQ(describe(rectOf(w)), describe(c.placed)) << c.what;
    // A move of the program's keeps the window in, too.
    WinSetWindowPos(w, 0, c.asked.xLeft + 5000, c.asked.yBottom, 0, 0, SWP_MOVE);
    EXPECT_TRUE(within(rectOf(w), kWorkArea)) << c.what << ": " << describe(rectOf(w));
    WinDestroyWindow(w);
  }
}

// A hidden window keeps the place it is given (the keeper sets helper windows up hidden at
// their owner's side) but never a size larger than the work area; showing places it.
TEST_F(PlacementTest, AHiddenWindowIsPlacedWhenShown) {
  screen(1024, 768, &kWorkArea);
  HWND w = frame(0, 0, 200, 100, 0);
  WinSetWindowPos(w, 0, -150, 900, 8192, 8192, SWP_MOVE | SWP_SIZE);
  EXPECT_EQ(describe(rectOf(w)), "-150,900 924x728");
  WinSetWindowPos(w, 0, -150, 900, 200, 100, SWP_MOVE | SWP_SIZE);
  EXPECT_EQ(describe(rectOf(w)), "-150,900 200x100");
  WinShowWindow(w, TRUE);
  EXPECT_EQ(describe(rectOf(w)), "0,668 200x100");
  WinDestroyWindow(w);
}

// A stored position with an absurd size (another program's record, a damaged profile) gives a
// window no larger than the work area.
TEST_F(PlacementTest, ARestoredSizeIsBoundedByTheWorkArea) {
  screen(1024, 768, &kWorkArea);
  std::string record("TZWP\x01\x00", 6);
  for (uint32_t value : {0u, 0u, 8192u, 8192u}) record.append(reinterpret_cast<char *>(&value), 4);
  record.append("\x00\x00", 2);
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "Huge", record.data(),
                                  static_cast<ULONG>(record.size())));
  for (ULONG style : {ULONG{WS_VISIBLE}, ULONG{0}}) {
    HWND w = frame(10, 50, 120, 80, style);
    ASSERT_TRUE(WinRestoreWindowPos("Tamzel", "Huge", w));
    const RECTL r = rectOf(w);
    EXPECT_LE(r.xRight - r.xLeft, 924) << style;
    EXPECT_LE(r.yTop - r.yBottom, 728) << style;
    if (style) {
      EXPECT_TRUE(within(r, kWorkArea)) << describe(r);
    }
    WinDestroyWindow(w);
  }
}

// After the screen shrinks, windows that would lie off it come back wholly onto it (each
// first keeps its distance from the top edge, as on X); one cut to the smaller screen gets its
// own size again when the screen grows back.  Windows that still fit stay where they are.
TEST_F(PlacementTest, WindowsComeBackOntoAShrunkScreenAndRegainTheirSize) {
  screen(1600, 1200);
  HWND near = frame(100, 900, 200, 100);  // 200 from the top edge
  HWND far = frame(1300, 100, 250, 150);  // at the bottom right
  HWND large = frame(50, 50, 1000, 700);  // larger than the screen to come
  HWND hidden = frame(1400, 1000, 100, 50, 0);
  screen(800, 600);
  EXPECT_EQ(describe(rectOf(near)), "100,300 200x100") << "the same distance from the top";
  EXPECT_TRUE(within(rectOf(far), RECTL{0, 0, 800, 600})) << describe(rectOf(far));
  EXPECT_EQ(describe(rectOf(far)), "550,0 250x150");
  EXPECT_EQ(describe(rectOf(large)), "0,0 800x600");
  WinShowWindow(hidden, TRUE);
  EXPECT_TRUE(within(rectOf(hidden), RECTL{0, 0, 800, 600})) << describe(rectOf(hidden));
  screen(1600, 1200);
  const RECTL grown = rectOf(large);
  EXPECT_EQ(grown.xRight - grown.xLeft, 1000);
  EXPECT_EQ(grown.yTop - grown.yBottom, 700);
  for (HWND w : {near, far, large, hidden}) WinDestroyWindow(w);
}

// A dialog that opens over its main window moves beside it, as near to its own place as the
// work area allows; without room beside the main window it stays where it was put.  Menus are
// left where they open.
TEST_F(PlacementTest, ADialogOpensBesideTheMainWindowItWouldCover) {
  HWND main = frame(400, 300, 200, 150);  // x 400..600, y 300..450
  const RECTL mainRect = rectOf(main);
  // Template (0, 0) is the owner's corner: the dialog would lie over the main window.
  HWND dialog = WinLoadDlg(HWND_DESKTOP, main, nullptr, 0, kSmallDialog, nullptr);
  ASSERT_NE(dialog, 0u);
  const RECTL placed = rectOf(dialog);
  EXPECT_FALSE(overlap(placed, mainRect)) << describe(placed);
  EXPECT_TRUE(within(placed, RECTL{0, 0, 1024, 768})) << describe(placed);
  EXPECT_EQ(describe(placed), "400,195 160x105") << "below it, the nearest free place";
  // Moved over it afterwards by the program, it stays there: the rule is for its opening.
  WinSetWindowPos(dialog, 0, 420, 320, 0, 0, SWP_MOVE);
  EXPECT_EQ(describe(rectOf(dialog)), "420,320 160x105");
  WinDestroyWindow(dialog);

  // A main window that leaves no room beside it.
  WinSetWindowPos(main, 0, 0, 0, 1024, 700, SWP_MOVE | SWP_SIZE);
  dialog = WinLoadDlg(HWND_DESKTOP, main, nullptr, 0, kSmallDialog, nullptr);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(describe(rectOf(dialog)), "0,0 160x105");
  WinDestroyWindow(dialog);

  // A window the dialog owns is no main window: a dialog of a dialog opens where it is put.
  WinSetWindowPos(main, 0, 400, 300, 200, 150, SWP_MOVE | SWP_SIZE);
  HWND outer = frame(300, 200, 400, 300, WS_VISIBLE, main);
  const RECTL outerRect = rectOf(outer);
  HWND inner = WinLoadDlg(HWND_DESKTOP, outer, nullptr, 0, kSmallDialog, nullptr);
  ASSERT_NE(inner, 0u);
  EXPECT_EQ(rectOf(inner).xLeft, outerRect.xLeft);
  EXPECT_EQ(rectOf(inner).yBottom, outerRect.yBottom);
  WinDestroyWindow(inner);
  WinDestroyWindow(outer);
  WinDestroyWindow(main);
}

// A dialog taller than the screen is cut to it and scrolls its contents: a scroll bar at its
// right edge, the top of its contents in view at first, the focus kept in view, the bar's
// trough paging.  When the screen grows again the dialog has its size and its items their
// places, and the bar goes.
TEST_F(PlacementTest, ADialogCutToTheScreenScrollsItsContents) {
  screen(640, 400);
  HWND dialog = WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, kTallDialog, nullptr);
  ASSERT_NE(dialog, 0u);
  PmProcessPending(hab_);
  const RECTL placed = rectOf(dialog);
  EXPECT_EQ(describe(placed), "16,0 320x400");
  const std::vector<HWND> bars = scrollBars(dialog);
  ASSERT_EQ(bars.size(), 1u) << "a vertical bar only: the contents are as wide as the window";
  const RECTL bar = inWindow(bars.front());
  EXPECT_EQ(bar.xRight, 320);
  EXPECT_EQ(bar.yTop - bar.yBottom, 400);
  const HWND top = WinWindowFromID(dialog, kTop);
  const HWND first = WinWindowFromID(dialog, kFirst);
  const HWND last = WinWindowFromID(dialog, kLast);
  // The top of the contents shows: the top label's upper edge at the window's.
  EXPECT_EQ(inWindow(top).yTop, 400 - 10);  // 5 units (10 pixels) under the 300-unit edge
  EXPECT_LT(inWindow(last).yTop, 0) << "the last button lies below the window";

  // Tab from the first button through the middle one to the last: each comes into view.
  WinSetFocus(HWND_DESKTOP, first);
  for (HWND next : {WinWindowFromID(dialog, kMiddle), last}) {
    PmInjectKey(VK_TAB, 0, 0);
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), next);
    const RECTL r = inWindow(next);
    EXPECT_GE(r.yBottom, 0) << describe(r);
    EXPECT_LE(r.yTop, 400) << describe(r);
    EXPECT_LE(r.xRight, bar.xLeft);
  }
  EXPECT_GT(inWindow(top).yBottom, 400) << "the top has scrolled out";
  // A click on the trough above the thumb pages back up, towards the top.
  const LONG lastBefore = inWindow(last).yBottom;
  PmInjectClick(placed.xLeft + bar.xLeft + (bar.xRight - bar.xLeft) / 2, placed.yTop - 40, 1);
  EXPECT_LT(inWindow(last).yBottom, lastBefore) << "the contents moved down";

  screen(1024, 768);
  EXPECT_EQ(describe(rectOf(dialog)).substr(describe(rectOf(dialog)).find(' ')), " 320x630");
  EXPECT_TRUE(scrollBars(dialog).empty());
  EXPECT_EQ(inWindow(top).yTop, 630 - 10);
  EXPECT_EQ(inWindow(last).yBottom, 8);
  WinDestroyWindow(dialog);
}

// A window that lays itself out again for its new size (as the help window does) and then
// fits gets no scroll bars.
MRESULT fittingDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SIZE) {
    for (USHORT id : {kTop, kFirst, kMiddle}) {
      HWND item = WinWindowFromID(hwnd, id);
      SWP swp{};
      WinQueryWindowPos(item, &swp);
      WinSetWindowPos(item, 0, swp.x, std::min<LONG>(swp.y, SHORT2FROMMP(mp2) - swp.cy - 10), 0, 0,
                      SWP_MOVE);
    }
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(PlacementTest, AWindowThatLaysItselfOutForItsSizeDoesNotScroll) {
  screen(640, 400);
  HWND dialog = WinLoadDlg(HWND_DESKTOP, 0, fittingDialogProc, 0, kTallDialog, nullptr);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(rectOf(dialog).yTop - rectOf(dialog).yBottom, 400);
  EXPECT_TRUE(scrollBars(dialog).empty());
  EXPECT_EQ(inWindow(WinWindowFromID(dialog, kLast)).yBottom, 8);
  WinDestroyWindow(dialog);
}

}  // namespace
