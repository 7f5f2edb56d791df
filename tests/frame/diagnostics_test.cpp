// The -gdiag option switches the program's internal error report on and off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "errorreport.h"
#include "framefixture.h"
#include "pm/testing.h"
#include "pm/window.h"
#include "tamzel.h"

namespace fs = std::filesystem;

namespace {

// Parses command lines, raises an internal error report and judges the option by what the report
// leaves in the session's folder: tamzel.err and beep.log. A report's message box would hold the
// test in its modal loop, so the fixture keeps an object window whose timer presses Enter
// throughout the test.
constexpr ULONG kCloserTimer = 1;

// Answers every message box that a report opens: its timer presses Enter on the box's
// default button while the box runs its modal loop.
MRESULT closerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER) {
    PmInjectKey(VK_ENTER, 0, 0);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

using frametest::ArgumentVector;

class DiagnosticsOption : public frametest::PrivateSession {
 protected:
  void SetUp() override {
    PrivateSession::SetUp();
    WinRegisterClass(hab_, "frametest.closer", closerProc, 0, 0);
    // A window under HWND_OBJECT is not displayed but still receives messages, which is all the
    // timer needs.
    closer_ = WinCreateWindow(HWND_OBJECT, "frametest.closer", "", 0, 0, 0, 0, 0, NULLHANDLE,
                              HWND_BOTTOM, 1, nullptr, nullptr);
    ASSERT_NE(closer_, NULLHANDLE);
    // The timer fires every 50 ms until it is stopped, so it can answer more than one box in a
    // test.
    WinStartTimer(hab_, closer_, kCloserTimer, 50);
  }
  void TearDown() override {
    // The timer and its window go first, while the session that they belong to still exists.
    WinStopTimer(hab_, closer_, kCloserTimer);
    WinDestroyWindow(closer_);
    PrivateSession::TearDown();
  }

  void parse(std::initializer_list<std::string> words) {
    ArgumentVector line(words);
    // Without this, the second parse of a test would start from the fields that the first one
    // filled.
    memset(&settings_, 0, sizeof settings_);
    EXPECT_TRUE(parseClockOptions(line.argc(), line.argv(), settings_));
  }

  void report() { reportInternalError(hab_, "probe message", "probe", 7); }

  HWND closer_ = NULLHANDLE;
  ProgramSettings settings_;
};

TEST_F(DiagnosticsOption, InitialZoneAndDiagnosticsFromOneCommandLine) {
  parse({"-ainit", "EST", "-gdiag"});
  EXPECT_STREQ(settings_.initialZone, "EST");
  report();
  EXPECT_NE(folder_.read("tamzel.err").find("in module probe line 7probe message"),
            std::string::npos);
  EXPECT_EQ(folder_.read("beep.log"), "100 10\n");
}

TEST_F(DiagnosticsOption, TheLaterWordWins) {
  parse({"-gdiag", "-gdiag-"});
  report();
  // This check gives the last one its meaning: with no file here, the one found at the end must
  // come from the second report.
  EXPECT_FALSE(fs::exists(folder_.file("tamzel.err")));
  EXPECT_EQ(folder_.read("beep.log"), "");

  parse({"-gdiag-", "/gdiagnose"});
  report();
  EXPECT_TRUE(fs::exists(folder_.file("tamzel.err")));
}

}  // namespace
