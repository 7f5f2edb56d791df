// Help manager: creation from a library file and a help table in the module's resources, a
// missing library, F1 in an associated window, the contents, a missing panel and a
// malformed file.
#include <fstream>
#include <string>

#include "platform-controls/controlfixture.h"

namespace {

// The rows lead from a window id to the help panel of the same number. The F1 test creates its
// windows with these ids, so both lists must change together.
const HELPTABLE kTable[] = {{100, 100, 100}, {300, 300, 300}, {500, 500, 500}, {650, 650, 650}};
// The first number is the id that init() asks for with PM_HELPTABLE_RESOURCE(100); the last must
// equal the number of rows in kTable.
const PMHELPTABLEDEF kHelpTables[] = {{100, kTable, 4}};
const PMRESOURCES kResources = {nullptr, 0, nullptr, 0, nullptr,     0,
                                nullptr, 0, nullptr, 0, kHelpTables, 1};

class HelpTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Registered for the null module, which is the one init() names with hmodHelpTableModule = 0.
    PmRegisterModuleResources(nullptr, &kResources);
  }
  void TearDown() override {
    // The instance is destroyed while the base fixture is still set up. It stays 0 in a test whose
    // creation fails or that never calls createFrom().
    if (instance_) WinDestroyHelpInstance(instance_);
    ControlTest::TearDown();
  }
  HELPINIT init(const std::string &library) {
    // HELPINIT holds only a pointer to the name. The copy in library_ keeps it valid after init()
    // returns, even when the caller passed a temporary.
    library_ = library;
    HELPINIT hi{};
    hi.cb = sizeof hi;
    hi.phtHelpTable = PM_HELPTABLE_RESOURCE(100);
    hi.hmodHelpTableModule = 0;
    hi.pszHelpWindowTitle = "Tamzel - World Time at a Glance Help Window";
    hi.pszHelpLibraryName = library_.c_str();
    return hi;
  }
  // Keeps the instance for TearDown and returns 0 on failure, which callers must check. A second
  // call in one test would lose the first instance.
  HWND createFrom(const std::string &library) {
    HELPINIT hi = init(library);
    instance_ = WinCreateHelpInstance(hab(), &hi);
    EXPECT_EQ(hi.ulReturnCode, 0u);
    return instance_;
  }
  // The text the open help window shows.
  static std::string shownText() {
    // Takes the active window to be the help window, so a test must have opened the help and
    // handled the pending messages first. Child 1 is the text and child 2 the list of contents.
    HWND help = WinQueryActiveWindow(HWND_DESKTOP);
    return text(WinWindowFromID(help, 1));
  }
  static std::string installedLibrary() {
    return std::string(TAMZEL_SOURCE_DIR) + "/data/tamzel.hlp";
  }
  HWND instance_ = 0;
  std::string library_;
};

TEST_F(HelpTest, AMissingLibraryMakesCreationFail) {
  // Cleared so that a value left in the environment cannot take part in the search.
  unsetenv("TAMZEL_DATA_DIR");
  HELPINIT hi = init("no-such-library.hlp");
  EXPECT_EQ(WinCreateHelpInstance(hab(), &hi), 0u);
  EXPECT_NE(hi.ulReturnCode, 0u);
}

TEST_F(HelpTest, TheLibraryIsFoundInTheDataFolder) {
  setenv("TAMZEL_DATA_DIR", (std::string(TAMZEL_SOURCE_DIR) + "/data").c_str(), 1);
  // An expectation rather than an assertion, so the variable is cleared again even when creation
  // fails.
  EXPECT_NE(createFrom("tamzel.hlp"), 0u);
  unsetenv("TAMZEL_DATA_DIR");
}

TEST_F(HelpTest, F1ShowsThePanelOfTheActiveWindow) {
  struct Case {
    USHORT windowId;
    const char *title;
  } cases[] = {{100, "The clock window"},
               {300, "The calendar window"},
               {500, "The setup dialog"},
               {650, "The alarm setup dialog"}};
  ASSERT_NE(createFrom(installedLibrary()), 0u);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.windowId);
    HWND window = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "window", WS_VISIBLE, 50, 50, 300, 200,
                                  owner(), HWND_TOP, c.windowId, nullptr, nullptr);
    // The field has the focus but its id, 1, is in no row of the help table. F1 must therefore
    // find the panel through the frame around it.
    HWND field = WinCreateWindow(window, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 100, 20, window,
                                 HWND_TOP, 1, nullptr, nullptr);
    ASSERT_TRUE(WinAssociateHelpInstance(instance_, owner()));  // through the owner
    WinSetActiveWindow(HWND_DESKTOP, window);
    WinSetFocus(HWND_DESKTOP, field);
    pump();
    key(VK_F1, 0, KC_VIRTUALKEY);
    // rfind with position 0 matches only at the start, so the shown text has to begin with the
    // panel's title.
    EXPECT_EQ(shownText().rfind(c.title, 0), 0u) << shownText();
    // Closes the help before the next round, so that the next round cannot read the text of this
    // panel.
    WinSendMsg(instance_, HM_DISMISS_WINDOW, 0, 0);
    WinDestroyWindow(window);
    pump();
  }
}

TEST_F(HelpTest, DisplayHelpContentsAndUsingHelp) {
  ASSERT_NE(createFrom(installedLibrary()), 0u);
  WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMSHORT(0), MPFROMSHORT(HM_RESOURCEID));
  pump();
  EXPECT_EQ(shownText().rfind("Using help", 0), 0u);
  WinSendMsg(instance_, HM_HELP_CONTENTS, 0, 0);
  pump();
  HWND list = WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP), 2);
  EXPECT_TRUE(WinIsWindowVisible(list));
  // One line of the contents for each panel of the library.
  std::ifstream library(installedLibrary());
  LONG panels = 0;
  // Adds 1 for each line that starts with the keyword and one blank. The count equals the panels
  // only while every header in the library is well formed and no id is repeated, since the reader
  // skips such sections.
  for (std::string line; std::getline(library, line);) panels += line.rfind(".panel ", 0) == 0;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)), panels);
}

// The panel's text is drawn dark on the light field, below the title as well as in it.
TEST_F(HelpTest, ThePanelTextIsDrawnBelowItsTitle) {
  std::string path = (folder() / "short.hlp").string();
  std::ofstream(path) << ".panel 100 Title\nWWWW WWWW WWWW\n";
  ASSERT_NE(createFrom(path), 0u);
  WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMSHORT(100), MPFROMSHORT(HM_RESOURCEID));
  pump();
  HWND view = WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP), 1);
  RECTL r = rectOf(view);
  // Window coordinates grow upwards, so the upper half runs from the middle to yTop.
  LONG middle = (r.yBottom + r.yTop) / 2;
  // Dark pixels in the upper half, outside the first text line (the title).
  int dark = 0;
  // The top 30 pixels are left out; otherwise the title alone could satisfy the count.
  LONG lineTop = r.yTop - 30;  // below the margin and the title
  for (LONG y = middle; y < lineTop; ++y)
    for (LONG x = r.xLeft; x < r.xRight; ++x) {
      POINTL p = onScreen(view, x, y);
      ULONG rgb = PmQueryScreenPixel(p.x, p.y);
      // A pixel is dark when red, green and blue are each below 0x60; a strong single colour does
      // not count.
      if (((rgb >> 16) & 0xFF) < 0x60 && ((rgb >> 8) & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60) ++dark;
    }
  EXPECT_GT(dark, 20);
}

TEST_F(HelpTest, AMalformedLibraryKeepsTheReadablePanels) {
  // The word in place of an id and the id above 65535 each drop their section up to the next
  // header. Panel 300 comes after both, so it proves that reading goes on.
  std::string path = (folder() / "broken.hlp").string();
  std::ofstream(path) << ".panel 100 Clock\nThe clock.\n.panel nonsense\nlost text\n"
                         ".panel 99999 Too big\nlost too\n.panel 300 Calendar\nThe calendar.\n";
  ASSERT_NE(createFrom(path), 0u);
  WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMSHORT(300), MPFROMSHORT(HM_RESOURCEID));
  pump();
  EXPECT_EQ(shownText(), "Calendar\nThe calendar.");
  // No panel has the id 500. The request still opens the window, with a message in place of the
  // panel.
  WinSendMsg(instance_, HM_DISPLAY_HELP, MPFROMSHORT(500), MPFROMSHORT(HM_RESOURCEID));
  pump();
  EXPECT_EQ(shownText().rfind("Help panel not found", 0), 0u);
}

}  // namespace
