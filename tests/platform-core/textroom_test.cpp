// Where dialog items and lines of text land: the dialog units the templates were drawn in
// (1.6 x 2.1 pixels at scale 1), item edges that meet in units and meet in pixels, and lines
// whose alignment would put glyphs out of their room (an italic's overhang, a line exactly as
// tall as its room) moved inward instead of cut, while a line wider than its room is cut and
// leaves out the characters beyond it.  The text hook reports where each drawn line shows.
#include <algorithm>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

const PMPRESPARAMDEF kItalic[] = {{PP_FONTNAMESIZE, 0, "24.Times New Roman Bold Italic"},
                                  {0, 0, nullptr}};

constexpr ULONG kText = WS_VISIBLE | SS_TEXT;

const PMDLGITEM kItems[] = {
    {0, WC_FRAME, 200, WS_VISIBLE, "", 10, 10, 100, 50, nullptr, nullptr, 0},
    // Two items that meet at x = 2 units: 3.2 pixels, where rounding each item's origin and
    // size on its own would make them overlap.
    {1, WC_STATIC, 1, WS_VISIBLE | SS_FGNDRECT, "", 1, 1, 1, 1, nullptr, nullptr, 0},
    {1, WC_STATIC, 2, WS_VISIBLE | SS_FGNDRECT, "", 2, 1, 1, 1, nullptr, nullptr, 0},
    // Italic capitals that lean out of the left and the right of their room.
    {1, WC_STATIC, 3, kText | DT_LEFT | DT_VCENTER, "AVA", 0, 10, 40, 20, kItalic, nullptr, 0},
    {1, WC_STATIC, 4, kText | DT_RIGHT | DT_VCENTER, "AVf", 50, 10, 40, 20, kItalic, nullptr, 0},
};
const PMDLGTEMPLATE kDialogs[] = {{200, kItems, sizeof kItems / sizeof kItems[0]}};
const PMRESOURCES kResources = {kDialogs, 1, nullptr, 0, nullptr, 0,
                                nullptr,  0, nullptr, 0, nullptr, 0};

struct Shown {
  HWND window;
  std::string line;
  RECTL room;
  RECTL ink;
};
std::vector<Shown> g_shown;

void recordLine(HWND hwnd, PCSZ line, const RECTL *room, const RECTL *ink) {
  g_shown.push_back(Shown{hwnd, line, *room, *ink});
}

bool inside(const RECTL &ink, const RECTL &room) {
  return ink.xLeft >= room.xLeft && ink.xRight <= room.xRight && ink.yBottom >= room.yBottom &&
         ink.yTop <= room.yTop;
}

class TextRoomTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PmRegisterModuleResources(nullptr, &kResources);
    dlg_ = WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, 200, nullptr);
    ASSERT_NE(dlg_, 0u);
    g_shown.clear();
  }
  void TearDown() override {
    PmSetTextHook(nullptr);
    WinDestroyWindow(dlg_);
    CoreTest::TearDown();
  }
  // Every line the dialog draws when it is painted whole.
  std::vector<Shown> paintAll() {
    g_shown.clear();
    PmSetTextHook(recordLine);
    WinInvalidateRect(dlg_, nullptr, TRUE);
    WinUpdateWindow(dlg_);
    PmSetTextHook(nullptr);
    return g_shown;
  }
  SWP placeOf(ULONG id) {
    SWP swp{};
    WinQueryWindowPos(id == 200 ? dlg_ : WinWindowFromID(dlg_, id), &swp);
    return swp;
  }
  HWND dlg_ = 0;
};

TEST_F(TextRoomTest, DialogUnitsAreThoseTheTemplatesWereDrawnIn) {
  SWP frame = placeOf(200);
  EXPECT_EQ(frame.x, 16);
  EXPECT_EQ(frame.y, 21);
  EXPECT_EQ(frame.cx, 160);
  EXPECT_EQ(frame.cy, 105);
  SWP first = placeOf(1), second = placeOf(2);
  EXPECT_EQ(first.x, 2);
  EXPECT_EQ(first.x + first.cx, second.x) << "items that meet in units meet in pixels";
  EXPECT_EQ(second.x + second.cx, 5);
  EXPECT_EQ(first.y, 2);
  EXPECT_EQ(first.cy, 2);
}

TEST_F(TextRoomTest, ItalicGlyphsLeaningOutOfTheirRoomMoveIn) {
  std::vector<Shown> shown = paintAll();
  int lines = 0;
  for (const Shown &s : shown) {
    USHORT id = WinQueryWindowUShort(s.window, QWS_ID);
    if (id != 3 && id != 4) continue;
    ++lines;
    EXPECT_TRUE(inside(s.ink, s.room))
        << s.line << ": glyphs x " << s.ink.xLeft << ".." << s.ink.xRight << ", room x "
        << s.room.xLeft << ".." << s.room.xRight;
    // Still aligned: the glyphs start (or end) within a few pixels of their side.
    if (id == 3) {
      EXPECT_LE(s.ink.xLeft - s.room.xLeft, 4);
    }
    if (id == 4) {
      EXPECT_LE(s.room.xRight - s.ink.xRight, 4);
    }
  }
  EXPECT_EQ(lines, 2);
}

TEST_F(TextRoomTest, ALineAsTallAsItsRoomKeepsItsDescenders) {
  // The room is as tall as the glyphs of the line, less than its height with the leading above
  // the letters; centred by that height, the descenders would fall out of the bottom.
  HWND probe = WinCreateWindow(dlg_, WC_STATIC, "Thy gqj", kText | DT_CENTER | DT_VCENTER, 0, 0,
                               100, 200, dlg_, HWND_TOP, 9, nullptr, nullptr);
  std::vector<Shown> shown = paintAll();
  LONG glyphs = 0;
  for (const Shown &s : shown)
    if (s.window == probe) glyphs = s.ink.yTop - s.ink.yBottom;
  ASSERT_GT(glyphs, 0);
  WinSetWindowPos(probe, HWND_TOP, 0, 0, 100, glyphs, SWP_SIZE);
  shown = paintAll();
  bool seen = false;
  for (const Shown &s : shown) {
    if (s.window != probe) continue;
    seen = true;
    EXPECT_TRUE(inside(s.ink, s.room)) << "glyphs y " << s.ink.yBottom << ".." << s.ink.yTop
                                       << ", room y " << s.room.yBottom << ".." << s.room.yTop;
  }
  EXPECT_TRUE(seen);
}

// A line wider than its room is cut at the room's edge, and a character whose place begins
// beyond the edge leaves nothing in the room, not even the foot of an italic capital that
// leans back over the edge; a character whose place begins inside the room shows its part.
TEST_F(TextRoomTest, ACutLineShowsNothingOfTheCharactersBeyondItsRoom) {
  auto make = [&](PCSZ text, USHORT id) {
    HWND hwnd = WinCreateWindow(dlg_, WC_STATIC, text, kText | DT_LEFT | DT_VCENTER, 0, 0, 10, 40,
                                dlg_, HWND_TOP, id, nullptr, nullptr);
    WinSetPresParam(hwnd, PP_FONTNAMESIZE, sizeof "24.Times New Roman Bold Italic",
                    (PVOID) "24.Times New Roman Bold Italic");
    return hwnd;
  };
  HWND cut = make("11 A", 11), reference = make("11 ", 12);
  // Where the A's place begins: the line's advance less the A's (the blank before it may be
  // kerned).
  HPS hps = WinGetPS(reference);
  auto advance = [&](PCSZ text) {
    RECTL extent{0, 0, 1000, 40};
    WinDrawText(hps, -1, text, &extent, 0, 0, DT_LEFT | DT_VCENTER | DT_QUERYEXTENT);
    return extent.xRight - extent.xLeft;
  };
  const LONG upToA = advance("11 A") - advance("A");
  WinReleasePS(hps);
  ASSERT_GT(upToA, 10);
  // The pixels of a window, row by row.
  auto pixels = [](HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    std::vector<ULONG> all;
    for (LONG y = 0; y < swp.cy; ++y)
      for (LONG x = 0; x < swp.cx; ++x) {
        POINTL p{x, y};
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
        all.push_back(PmQueryScreenPixel(p.x, p.y));
      }
    return all;
  };
  struct Case {
    LONG room;
    bool showsA;
  };
  for (const Case c : {Case{upToA - 1, false}, Case{upToA + 3, true}}) {
    SCOPED_TRACE(c.room);
    WinSetWindowPos(cut, HWND_TOP, 0, 0, c.room, 40, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(reference, HWND_TOP, 0, 50, c.room, 40, SWP_MOVE | SWP_SIZE);
    WinUpdateWindow(dlg_);
    EXPECT_EQ(pixels(cut) != pixels(reference), c.showsA);
  }
}

TEST_F(TextRoomTest, TheHookSeesEveryLineWithGlyphsAndOnlyThose) {
  HWND blank = WinCreateWindow(dlg_, WC_STATIC, "   ", kText, 0, 0, 50, 20, dlg_, HWND_TOP, 10,
                               nullptr, nullptr);
  std::vector<Shown> shown = paintAll();
  std::vector<std::string> lines;
  for (const Shown &s : shown) {
    EXPECT_NE(s.window, blank);
    if (s.window == WinWindowFromID(dlg_, 3) || s.window == WinWindowFromID(dlg_, 4))
      lines.push_back(s.line);
  }
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"AVA", "AVf"}));
}

}  // namespace
