// The window keeper on the headless backend: a window opened for the first time stays where
// its template puts it, a drag with button 1 moves it by exactly the pointer's movement and
// no further than the screen's edges, the position survives the window, button 2 opens the context
// menu at the pointer, commands neither close nor dismiss the window, and a window without its
// record is reported.
#include "smartwin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "errorreport.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/profilelock.h"
#include "support/testenvironment.h"

namespace {

constexpr ULONG kDialog = 100;
constexpr ULONG kBareDialog = 101;  // a plain dialog procedure, for comparison
constexpr ULONG kText = 105;
constexpr ULONG kMenu = 140;

const PMDLGITEM kItems[] = {
    {0, WC_FRAME, 100, WS_VISIBLE | WS_CLIPSIBLINGS, "", 40, 40, 64, 29, nullptr, nullptr, 0},
    {1, WC_STATIC, kText, WS_VISIBLE | SS_TEXT | DT_CENTER, " 19:41", 3, 14, 42, 13, nullptr,
     nullptr, 0},
};
const PMDLGITEM kBareItems[] = {
    {0, WC_FRAME, 101, WS_VISIBLE, "", 10, 10, 40, 20, nullptr, nullptr, 0},
};
constexpr ULONG kOffScreenDialog = 102;  // placed partly off the screen, left and below
const PMDLGITEM kOffScreenItems[] = {
    {0, WC_FRAME, 102, WS_VISIBLE, "", -60, -12, 119, 27, nullptr, nullptr, 0},
};
const PMDLGTEMPLATE kDialogs[] = {
    {kDialog, kItems, 2}, {kBareDialog, kBareItems, 1}, {kOffScreenDialog, kOffScreenItems, 1}};
const PMMENUITEMDEF kMenuItems[] = {
    {0, 141, MIS_TEXT, 0, "Set ~Preferences"},
    {0, 144, MIS_TEXT, 0, "~Close"},
};
const PMMENUTEMPLATE kMenus[] = {{kMenu, kMenuItems, 2}};
const PMRESOURCES kResources = {kDialogs, 3, kMenus,  1, nullptr, 0,
                                nullptr,  0, nullptr, 0, nullptr, 0};

std::vector<USHORT> commands;
bool withMenu = false;

// The procedure of a kept window: it attaches its record and loads its menu as a kept window
// does, notes the commands it sees and hands everything to the keeper.
MRESULT keptProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  if (message == WM_INITDLG) {
    auto *data = static_cast<SmartWinData *>(PVOIDFROMMP(mp2));
    WinSetWindowPtr(window, QWL_USER, data);
    if (data != nullptr && withMenu) data->contextMenu = WinLoadMenu(window, 0, kMenu);
  }
  if (message == WM_COMMAND) commands.push_back(SHORT1FROMMP(mp1));
  return smartWinProc(window, message, mp1, mp2);
}

class SmartWinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PmRegisterModuleResources(nullptr, &kResources);
    hab_ = WinInitialize(0);
    WinCreateMsgQueue(hab_, 0);
  }
  void SetUp() override {
    commands.clear();
    withMenu = false;
  }
  void TearDown() override {
    setDiagnostics(0);
    PmSetMessageBoxAnswer(0);
    PmProcessPending(hab_);
  }

  static HWND open(const char *key) {
    SmartWinData *data = allocSmartWinData();
    setSmartWinKey(data, "SmartWinTest", key);
    HWND window = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, keptProc, 0, kDialog, data);
    PmProcessPending(hab_);
    return window;
  }
  static SWP position(HWND window) {
    SWP swp{};
    WinQueryWindowPos(window, &swp);
    return swp;
  }
  // Presses button 1 at a point, moves the pointer in steps and releases it at the end.
  static void drag(POINTL from, const std::vector<POINTL> &steps) {
    PmInjectMouse(from.x, from.y, 0, PM_MOUSE_MOVE);
    PmInjectMouse(from.x, from.y, 1, PM_MOUSE_DOWN);
    PmProcessPending(hab_);
    POINTL at = from;
    for (const POINTL &step : steps) {
      at = step;
      PmInjectMouse(at.x, at.y, 0, PM_MOUSE_MOVE);
      PmProcessPending(hab_);
    }
    PmInjectMouse(at.x, at.y, 1, PM_MOUSE_UP);
    PmProcessPending(hab_);
  }
  // A point on the window's text field, in desktop coordinates.
  static POINTL onText(HWND window) {
    SWP frame = position(window), text = position(WinWindowFromID(window, kText));
    return POINTL{frame.x + text.x + 5, frame.y + text.y + 5};
  }

  static inline HAB hab_ = NULLHANDLE;
};

TEST_F(SmartWinTest, DragMovesByThePointerAndThePositionOutlivesTheWindow) {
  HWND window = open("Drag");
  ASSERT_NE(window, NULLHANDLE);
  const SWP start = position(window);

  // A press and a release without movement leave the window alone.  (The next press is made
  // further away, so that it is no double click.)
  POINTL p = onText(window);
  drag(POINTL{p.x + 10, p.y + 6}, {});
  EXPECT_EQ(position(window).x, start.x);
  EXPECT_EQ(position(window).y, start.y);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);

  // Dragged by a static child, in two steps.
  drag(p, {{p.x + 30, p.y - 7}, {p.x + 75, p.y + 12}});
  SWP moved = position(window);
  EXPECT_EQ(moved.x, start.x + 75);
  EXPECT_EQ(moved.y, start.y + 12);
  EXPECT_EQ(moved.cx, start.cx);
  EXPECT_EQ(moved.cy, start.cy);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);

  // Moving the pointer after the release moves nothing.
  PmInjectMouse(p.x + 200, p.y + 200, 0, PM_MOUSE_MOVE);
  PmProcessPending(hab_);
  EXPECT_EQ(position(window).x, moved.x);

  WinDestroyWindow(window);
  HWND again = open("Drag");
  EXPECT_EQ(position(again).x, moved.x);
  EXPECT_EQ(position(again).y, moved.y);
  WinDestroyWindow(again);

  // A window of another key opens where its template puts it.
  HWND other = open("NeverStored");
  EXPECT_EQ(position(other).x, start.x);
  EXPECT_EQ(position(other).y, start.y);
  WinDestroyWindow(other);
}

// Dragged against an edge of the screen, the window stops there, wholly on the screen, while
// the pointer goes on to the edge; when the pointer turns back the window waits for it to
// reach the place where it holds the window, and follows from there.
TEST_F(SmartWinTest, ADragStopsAtTheScreensEdgesAndKeepsItsHold) {
  const LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  HWND window = open("Edges");
  ASSERT_NE(window, NULLHANDLE);
  const SWP start = position(window);
  const POINTL p = onText(window);
  struct Case {
    const char *edge;
    POINTL to;    // where the pointer goes, on the screen's edge
    POINTL at;    // where the window stops
    POINTL back;  // the pointer's movement back from the edge
    POINTL end;   // where the window is after it
  };
  const Case cases[] = {
      {"left", {0, p.y}, {0, start.y}, {p.x, 0}, {start.x, start.y}},
      {"right",
       {width - 1, p.y},
       {width - start.cx, start.y},
       {-(width - 1 - p.x - 20), 0},
       {start.x + 20, start.y}},
      {"bottom", {p.x, 0}, {start.x, 0}, {0, p.y + 15}, {start.x, start.y + 15}},
      {"top",
       {p.x, height - 1},
       {start.x, height - start.cy},
       {0, -(height - 1 - p.y)},
       {start.x, start.y}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.edge);
    WinSetWindowPos(window, NULLHANDLE, start.x, start.y, 0, 0, SWP_MOVE);
    PmProcessPending(hab_);
    const POINTL from = onText(window);
    // A move halfway first, so that the press and the first step are no double click.
    drag(from, {{(from.x + c.to.x) / 2, (from.y + c.to.y) / 2}, c.to});
    EXPECT_EQ(position(window).x, c.at.x);
    EXPECT_EQ(position(window).y, c.at.y);
    // Again to the edge and back in the same drag.
    drag(onText(window), {c.to, {c.to.x + c.back.x, c.to.y + c.back.y}});
    EXPECT_EQ(position(window).x, c.end.x) << "the window follows the place it is held at";
    EXPECT_EQ(position(window).y, c.end.y);
  }
  WinDestroyWindow(window);
}

TEST_F(SmartWinTest, AWindowPlacedPartlyOffTheScreenOpensOnIt) {
  SmartWinData *data = allocSmartWinData();
  setSmartWinKey(data, "SmartWinTest", "OffScreen");
  HWND window = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, keptProc, 0, kOffScreenDialog, data);
  SWP swp = position(window);
  EXPECT_EQ(swp.x, 0);
  EXPECT_EQ(swp.y, 0);
  EXPECT_GT(swp.cx, 100);
  WinDestroyWindow(window);
}

TEST_F(SmartWinTest, TwoWindowsOfOneKeyShareThePositionTheLastDestroyedWins) {
  HWND first = open("Shared");
  HWND second = open("Shared");
  WinSetWindowPos(first, NULLHANDLE, 111, 222, 0, 0, SWP_MOVE);
  WinSetWindowPos(second, NULLHANDLE, 333, 144, 0, 0, SWP_MOVE);
  WinDestroyWindow(second);
  WinDestroyWindow(first);
  HWND third = open("Shared");
  EXPECT_EQ(position(third).x, 111);
  EXPECT_EQ(position(third).y, 222);
  WinDestroyWindow(third);
}

TEST_F(SmartWinTest, ALongKeyIsCutAndStillKeepsThePosition) {
  SmartWinData data{};
  setSmartWinKey(&data, std::string(80, 'a').c_str(), "TamzelAmerica/Argentina");
  EXPECT_EQ(std::strlen(data.appName), sizeof data.appName - 1);
  EXPECT_STREQ(data.windowKey, "TamzelAmerica/A");

  HWND window = open("TamzelAmerica/Argentina");
  WinSetWindowPos(window, NULLHANDLE, 123, 45, 0, 0, SWP_MOVE);
  WinDestroyWindow(window);
  HWND again = open("TamzelAmerica/Argentina");
  EXPECT_EQ(position(again).x, 123);
  EXPECT_EQ(position(again).y, 45);
  WinDestroyWindow(again);
}

TEST_F(SmartWinTest, CommandsNeitherCloseNorDismissTheWindow) {
  HWND window = open("Commands");
  WinPostMsg(window, WM_COMMAND, MPFROMSHORT(777), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  WinPostMsg(window, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  PmProcessPending(hab_);
  EXPECT_EQ(commands, (std::vector<USHORT>{777, DID_CANCEL}));
  EXPECT_TRUE(WinIsWindowVisible(window));
  EXPECT_TRUE(WinIsWindow(hab_, window));
  WinDestroyWindow(window);

  // The same command dismisses a dialog of the plain dialog procedure.
  HWND bare = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, 0, kBareDialog, nullptr);
  WinPostMsg(bare, WM_COMMAND, MPFROMSHORT(777), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  PmProcessPending(hab_);
  EXPECT_FALSE(WinIsWindowVisible(bare));
  WinDestroyWindow(bare);
}

TEST_F(SmartWinTest, ButtonTwoOpensTheContextMenuAtThePointer) {
  withMenu = true;
  HWND window = open("Menu");
  auto *data = static_cast<SmartWinData *>(WinQueryWindowPtr(window, QWL_USER));
  ASSERT_NE(data, nullptr);
  ASSERT_NE(data->contextMenu, NULLHANDLE);
  POINTL p = onText(window);
  PmInjectMouse(p.x, p.y, 0, PM_MOUSE_MOVE);
  PmInjectMouse(p.x, p.y, 2, PM_MOUSE_DOWN);
  PmProcessPending(hab_);
  ASSERT_TRUE(WinIsWindowVisible(data->contextMenu));
  SWP menu = position(data->contextMenu);
  EXPECT_EQ(menu.x, p.x);
  EXPECT_LE(menu.y, p.y);
  EXPECT_GE(menu.y + menu.cy, p.y);

  // Button 2 released on "~Close" chooses it; the command reaches the window.
  POINTL close{menu.x + 10, menu.y + menu.cy / 4};
  PmInjectMouse(close.x, close.y, 0, PM_MOUSE_MOVE);
  PmInjectMouse(close.x, close.y, 2, PM_MOUSE_UP);
  PmProcessPending(hab_);
  EXPECT_FALSE(WinIsWindowVisible(data->contextMenu));
  EXPECT_EQ(commands, (std::vector<USHORT>{144}));
  WinDestroyWindow(window);
}

// A place that the profile does not take (another program holds its lock) is lost without a
// box, also with diagnostics on, and standard error says why.
TEST_F(SmartWinTest, APlaceThatCannotBeStoredGoesToStandardErrorOnly) {
  setDiagnostics(1);
  PmSetMessageBoxAnswer(MBID_IGNORE);
  HWND window = open("Locked");
  ASSERT_NE(window, NULLHANDLE);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "before the window goes", "marker", 0, MB_OK);
  const std::string profile = testFolder().file("user.db").string();
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "SmartWinTest", "Made", "now"));
  {
    tamzeltest::ProfileLock lock(profile);
    ASSERT_TRUE(lock.held());
    testing::internal::CaptureStderr();
    WinDestroyWindow(window);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "tamzel: the place of window \"Locked\" could not be stored: The window "
              "position could not be written: The profile " +
                  profile + " could not be written: another program holds its lock\n");
  }
  char caption[64] = {};
  ASSERT_TRUE(PmQueryLastMessageBox(caption, sizeof caption, nullptr, 0));
  EXPECT_STREQ(caption, "marker");
}

TEST_F(SmartWinTest, AWindowWithoutItsRecordIsReported) {
  setDiagnostics(1);
  PmSetMessageBoxAnswer(MBID_IGNORE);
  HWND window = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, keptProc, 0, kDialog, nullptr);
  ASSERT_NE(window, NULLHANDLE);
  char caption[256] = {}, text[256] = {};
  ASSERT_TRUE(PmQueryLastMessageBox(caption, sizeof caption, text, sizeof text));
  EXPECT_STREQ(text, "No window data supplied");
  EXPECT_NE(std::string(caption).find("in module smartwin line 88"), std::string::npos);

  // It still works as a dialog and is destroyed without harm; commands stay absorbed.
  WinPostMsg(window, WM_COMMAND, MPFROMSHORT(777), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  PmProcessPending(hab_);
  EXPECT_TRUE(WinIsWindowVisible(window));
  WinDestroyWindow(window);
}

}  // namespace
