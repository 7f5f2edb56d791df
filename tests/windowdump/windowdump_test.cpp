// The window-tree dump: a dialog's windows in tree order with their handles, classes, texts,
// desktop positions, states and own colours; the file replaced whole; SIGUSR1 waking an idle
// message loop, which then writes the dump.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dumpreader.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/privatefolder.h"

namespace {

using windowdump::Json;
using windowdump::readDump;

const PMPRESPARAMDEF kFrameColours[] = {{PP_BACKGROUNDCOLOR, 0x7FBFFF, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kLabelColours[] = {{PP_FOREGROUNDCOLOR, 0xFFE650, nullptr},
                                        {PP_BACKGROUNDCOLORINDEX, CLR_RED, nullptr},
                                        {0, 0, nullptr}};

// A frame with a picture static that holds a text of its own (depth 2), a hidden and a
// disabled control, and a text that needs escaping.
const PMDLGITEM kItems[] = {
    {0, WC_FRAME, 900, WS_VISIBLE, "Dump \"test\"\n\tdialog", 100, 50, 120, 80, kFrameColours,
     nullptr, FCF_BORDER},
    {1, WC_STATIC, 901, WS_VISIBLE | SS_TEXT | DT_LEFT, "caf\xE9 \\ \x01", 10, 40, 90, 30,
     kLabelColours, nullptr, 0},
    {2, WC_STATIC, 902, WS_VISIBLE | SS_TEXT | DT_LEFT, "Z\xC3\xBCrich", 4, 6, 40, 8, nullptr,
     nullptr, 0},
    {1, WC_BUTTON, 903, WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, "~Off", 10, 10, 40, 14, nullptr,
     nullptr, 0},
    {1, WC_STATIC, 904, SS_TEXT | DT_LEFT, "hidden", 60, 10, 40, 14, nullptr, nullptr, 0},
    {1, WC_BUTTON, 905, WS_VISIBLE | BS_AUTOCHECKBOX, "Beep", 60, 30, 40, 10, nullptr, nullptr, 0},
    {1, WC_LISTBOX, 906, WS_VISIBLE, "", 60, 40, 50, 30, nullptr, nullptr, 0},
};
const PMDLGTEMPLATE kDialogs[] = {{900, kItems, sizeof kItems / sizeof kItems[0]}};
const PMRESOURCES kResources = {kDialogs, 1, nullptr, 0, nullptr, 0,
                                nullptr,  0, nullptr, 0, nullptr, 0};

MRESULT plainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WindowDumpTest : public ::testing::Test {
 protected:
  // The environment is set before the session starts, while no other thread reads it.
  void SetUp() override {
    setenv("TAMZEL_SCALE", "1", 1);
    setenv("TAMZEL_DUMP", dumpPath().c_str(), 1);
    PmRegisterModuleResources(nullptr, &kResources);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
    dialog_ = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, 0, 900, nullptr);
    ASSERT_NE(dialog_, 0u);
    PmProcessPending(hab_);
  }

  void TearDown() override { WinDestroyMsgQueue(hmq_); }

  HWND item(ULONG id) const {
    HWND found = WinWindowFromID(dialog_, id);
    return found ? found : WinWindowFromID(WinWindowFromID(dialog_, 901), id);
  }

  std::string dumpPath() const { return folder_.file("windows.json").string(); }

  tamzeltest::PrivateFolder folder_{"dump"};
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND dialog_ = 0;
};

TEST_F(WindowDumpTest, ListsEveryWindowInTreeOrderWithItsState) {
  HWND owned = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "owned", 0, 5, 6, 30, 20, dialog_, HWND_TOP,
                               77, nullptr, nullptr);
  ASSERT_TRUE(WinRegisterClass(hab_, "DumpPlain", plainProc, 0, 0));
  HWND object = WinCreateWindow(HWND_OBJECT, "DumpPlain", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 78,
                                nullptr, nullptr);
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, item(901)));
  WinSendMsg(item(905), BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  for (const char *line : {"EST, -5:00, \"New\" York", "CET"})
    WinSendMsg(item(906), LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
  WinSendMsg(item(906), LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
  ASSERT_TRUE(PmWriteWindowDump(dumpPath().c_str()));
  auto dump = readDump(dumpPath());
  ASSERT_TRUE(dump.has_value()) << "not one JSON document";
  const Json &windows = (*dump)["windows"];
  int focused = 0;
  for (const Json &w : windows) focused += w["focus"] == true ? 1 : 0;
  EXPECT_EQ(focused, 1);

  // The desktop's windows topmost first, each before its children, the object windows last.
  std::vector<unsigned long> ids;
  for (const Json &w : windows) ids.push_back(w["id"]);
  EXPECT_EQ(ids, (std::vector<unsigned long>{77, 900, 901, 902, 903, 904, 905, 906, 78}));

  auto frame = windowdump::findWindow(*dump, 900);
  auto label = windowdump::findWindow(*dump, 901);
  auto inner = windowdump::findWindow(*dump, 902);
  auto button = windowdump::findWindow(*dump, 903);
  auto hidden = windowdump::findWindow(*dump, 904);
  auto ownedEntry = windowdump::findWindow(*dump, 77);
  auto objectEntry = windowdump::findWindow(*dump, 78);
  ASSERT_TRUE(frame && label && inner && button && hidden && ownedEntry && objectEntry);

  EXPECT_EQ((*frame)["hwnd"], dialog_);
  EXPECT_EQ((*frame)["parent"], 0);
  EXPECT_EQ((*frame)["owner"], 0);
  EXPECT_EQ((*label)["parent"], dialog_);
  EXPECT_EQ((*inner)["parent"], item(901));
  EXPECT_EQ((*ownedEntry)["owner"], dialog_);
  EXPECT_EQ((*objectEntry)["parent"], HWND_OBJECT);
  EXPECT_EQ((*objectEntry)["class"], "DumpPlain");
  EXPECT_EQ((*frame)["class"], "WC_FRAME");
  EXPECT_EQ((*label)["class"], "WC_STATIC");
  EXPECT_EQ((*button)["class"], "WC_BUTTON");

  EXPECT_EQ((*frame)["text"], "Dump \"test\"\n\tdialog");
  // A text that is not UTF-8 is read as Latin-1, as the controls draw it.
  EXPECT_EQ((*label)["text"], "caf\xC3\xA9 \\ \x01");
  EXPECT_EQ((*inner)["text"], "Z\xC3\xBCrich");
  EXPECT_EQ((*button)["text"], "~Off");

  // Desktop coordinates: the inner static's origin is the sum of its ancestors' origins.
  SWP frameSwp, labelSwp, innerSwp;
  WinQueryWindowPos(dialog_, &frameSwp);
  WinQueryWindowPos(item(901), &labelSwp);
  WinQueryWindowPos(item(902), &innerSwp);
  EXPECT_EQ((*frame)["x"], frameSwp.x);
  EXPECT_EQ((*frame)["y"], frameSwp.y);
  EXPECT_EQ((*frame)["cx"], frameSwp.cx);
  EXPECT_EQ((*frame)["cy"], frameSwp.cy);
  EXPECT_EQ((*inner)["x"], frameSwp.x + labelSwp.x + innerSwp.x);
  EXPECT_EQ((*inner)["y"], frameSwp.y + labelSwp.y + innerSwp.y);
  EXPECT_EQ((*inner)["cx"], innerSwp.cx);
  EXPECT_GT(innerSwp.x, 0);

  EXPECT_EQ((*frame)["visible"], true);
  EXPECT_EQ((*frame)["showing"], true);
  EXPECT_EQ((*button)["enabled"], false);
  EXPECT_EQ((*label)["enabled"], true);
  EXPECT_EQ((*label)["focus"], true);
  EXPECT_EQ((*frame)["focus"], false);
  EXPECT_EQ((*hidden)["visible"], false);
  EXPECT_EQ((*hidden)["showing"], false);
  EXPECT_EQ((*ownedEntry)["visible"], false);

  // Only the window's own colours count; the index form is given as its RGB value.
  EXPECT_EQ((*frame)["bg"], "#7FBFFF");
  EXPECT_EQ((*frame)["fg"], nullptr);
  EXPECT_EQ((*label)["fg"], "#FFE650");
  EXPECT_EQ((*label)["bg"], "#FF0000");
  EXPECT_EQ((*inner)["fg"], nullptr);
  EXPECT_EQ((*inner)["bg"], nullptr);

  // Choices carry their state, lists their items and selection; other windows neither.
  auto check = windowdump::findWindow(*dump, 905);
  auto list = windowdump::findWindow(*dump, 906);
  ASSERT_TRUE(check && list);
  EXPECT_EQ((*check)["checked"], 1);
  EXPECT_EQ((*list)["items"], Json::array({"EST, -5:00, \"New\" York", "CET"}));
  EXPECT_EQ((*list)["selected"], 1);
  EXPECT_FALSE(button->contains("checked"));
  EXPECT_FALSE(frame->contains("items"));

  // Every entry carries every key.
  for (const Json &w : windows) {
    for (const char *key : {"hwnd", "parent", "owner", "class", "id", "text", "x", "y", "cx", "cy",
                            "visible", "showing", "enabled", "focus", "fg", "bg"})
      EXPECT_TRUE(w.contains(key)) << key << " missing in " << w.dump();
  }
  WinDestroyWindow(owned);
  WinDestroyWindow(object);
}

// "showing" is what WinIsWindowShowing answers, window by window, though the dump asks about
// all windows at once: a frame wholly under another, the one over it, one partly over that, one
// covered by two others together (by neither alone), those two, a hidden one, and the children
// of each.
TEST_F(WindowDumpTest, ShowingIsWhatEachWindowAnswers) {
  const RECTL frames[] = {{300, 300, 400, 400}, {290, 290, 410, 410}, {380, 380, 500, 500},
                          {600, 100, 700, 200}, {590, 90, 650, 210},  {645, 90, 710, 210},
                          {800, 100, 900, 200}};
  const size_t hidden = 6;
  std::vector<HWND> windows;
  for (size_t i = 0; i < std::size(frames); ++i) {
    const RECTL &r = frames[i];
    const HWND frame =
        WinCreateWindow(HWND_DESKTOP, WC_FRAME, "stacked", i == hidden ? 0 : WS_VISIBLE, r.xLeft,
                        r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, 0, HWND_TOP,
                        static_cast<ULONG>(950 + i), nullptr, nullptr);
    windows.push_back(frame);
    windows.push_back(WinCreateWindow(frame, WC_STATIC, "child", WS_VISIBLE | SS_TEXT, 2, 2, 20, 10,
                                      0, HWND_TOP, 1, nullptr, nullptr));
  }
  ASSERT_TRUE(PmWriteWindowDump(dumpPath().c_str()));
  auto dump = readDump(dumpPath());
  ASSERT_TRUE(dump.has_value()) << "not one JSON document";
  std::vector<bool> shown, answered;
  for (HWND hwnd : windows) {
    for (const Json &w : (*dump)["windows"]) {
      if (w["hwnd"] == hwnd) shown.push_back(w["showing"] == true);
    }
    answered.push_back(WinIsWindowShowing(hwnd) != FALSE);
  }
  EXPECT_EQ(shown, answered);
  EXPECT_EQ(answered, (std::vector<bool>{false, false, true, true, true, true, false, false, true,
                                         true, true, true, false, false}));
  for (HWND hwnd : windows) WinDestroyWindow(hwnd);
}

TEST_F(WindowDumpTest, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  {
    std::ofstream old(dumpPath());
    old << "an older dump that is much longer than the new one will be, padded out: "
        << std::string(100000, 'x');
  }
  ASSERT_TRUE(PmWriteWindowDump(dumpPath().c_str()));
  ASSERT_TRUE(readDump(dumpPath()).has_value());
  ASSERT_TRUE(WinDestroyWindow(dialog_));
  ASSERT_TRUE(PmWriteWindowDump(dumpPath().c_str()));
  auto dump = readDump(dumpPath());
  ASSERT_TRUE(dump.has_value());
  EXPECT_FALSE(windowdump::findWindow(*dump, 900).has_value()) << "a destroyed window is listed";
  size_t files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(folder_.path()))
    if (entry.path().filename().string().rfind("windows.json", 0) == 0) ++files;
  EXPECT_EQ(files, 1u);

  // A folder that does not exist fails without leaving anything behind.
  EXPECT_FALSE(PmWriteWindowDump(folder_.file("missing/windows.json").c_str()));
  EXPECT_FALSE(PmWriteWindowDump(""));
}

// Without a session, so that no thread of the layer reads the environment meanwhile.
TEST(WindowDumpSwitch, IsOffWithoutAFileName) {
  unsetenv("TAMZEL_DUMP");
  EXPECT_FALSE(PmEnableWindowDump());
  setenv("TAMZEL_DUMP", "", 1);
  EXPECT_FALSE(PmEnableWindowDump());
  setenv("TAMZEL_DUMP", "/tmp/tamzel-dump-switch.json", 1);
  EXPECT_TRUE(PmEnableWindowDump());
  unsetenv("TAMZEL_DUMP");
  EXPECT_FALSE(PmEnableWindowDump());
}

// The loop sleeps in WinGetMsg with no timer due; the signal alone must wake it.  The loop's
// thread blocks the signal, so that the handler runs on another thread and no interrupted
// poll() can stand in for the wake-up.  A helper thread signals, waits (bounded) for the file,
// then ends the loop with WM_QUIT.
TEST_F(WindowDumpTest, ASignalWakesTheIdleLoopWhichWritesTheDump) {
  ASSERT_TRUE(PmEnableWindowDump());
  PmProcessPending(hab_);
  EXPECT_FALSE(std::filesystem::exists(dumpPath())) << "written without being asked";

  const HWND dialog = dialog_;
  const std::string path = dumpPath();
  bool written = false;
  sigset_t usr1, previous;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &previous), 0);
  std::thread signaller([&] {
    pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the loop fall asleep
    kill(getpid(), SIGUSR1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    written = std::filesystem::exists(path);
    WinPostMsg(dialog, WM_QUIT, MPVOID, MPVOID);
  });
  QMSG msg;
  const ULONG wakeupsBefore = PmQueryIdleWakeups();
  while (WinGetMsg(hab_, &msg, 0, 0, 0)) WinDispatchMsg(hab_, &msg);
  signaller.join();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ASSERT_TRUE(written) << "no dump within 10 s of the signal";
  EXPECT_GT(PmQueryIdleWakeups(), wakeupsBefore);
  auto dump = readDump(dumpPath());
  ASSERT_TRUE(dump.has_value());
  EXPECT_TRUE(windowdump::findWindow(*dump, 901, "WC_STATIC").has_value());
}

}  // namespace
