// The -gdiag option switches the program's internal error report on and off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "errorreport.h"
#include "pm/testing.h"
#include "pm/window.h"
#include "tamzel.h"

namespace fs = std::filesystem;

namespace {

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

std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DiagnosticsOption : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tamzel-frame-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    setenv("TAMZEL_USER_PROFILE", (folder_ / "user.db").c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", (folder_ / "system.db").c_str(), 1);
    setenv("TAMZEL_BEEP_LOG", (folder_ / "beep.log").c_str(), 1);
    fs::current_path(folder_);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
    WinRegisterClass(hab_, "frametest.closer", closerProc, 0, 0);
    closer_ = WinCreateWindow(HWND_OBJECT, "frametest.closer", "", 0, 0, 0, 0, 0, NULLHANDLE,
                              HWND_BOTTOM, 1, nullptr, nullptr);
    ASSERT_NE(closer_, NULLHANDLE);
    WinStartTimer(hab_, closer_, kCloserTimer, 50);
  }
  void TearDown() override {
    WinStopTimer(hab_, closer_, kCloserTimer);
    WinDestroyWindow(closer_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  void parse(std::initializer_list<std::string> words) {
    std::vector<std::string> line{"tamzel"};
    line.insert(line.end(), words);
    std::vector<char *> argv;
    for (std::string &word : line) argv.push_back(word.data());
    argv.push_back(nullptr);
    memset(&settings_, 0, sizeof settings_);
    EXPECT_TRUE(parseClockOptions(static_cast<int>(line.size()), argv.data(), settings_));
  }

  void report() { reportInternalError(hab_, "probe message", "probe", 7); }

  fs::path folder_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HWND closer_ = NULLHANDLE;
  ProgramSettings settings_;
};

TEST_F(DiagnosticsOption, InitialZoneAndDiagnosticsFromOneCommandLine) {
  parse({"-ainit", "EST", "-gdiag"});
  EXPECT_STREQ(settings_.initialZone, "EST");
  report();
  EXPECT_NE(readFile(folder_ / "tamzel.err").find("in module probe line 7probe message"),
            std::string::npos);
  EXPECT_EQ(readFile(folder_ / "beep.log"), "100 10\n");
}

TEST_F(DiagnosticsOption, TheLaterWordWins) {
  parse({"-gdiag", "-gdiag-"});
  report();
  EXPECT_FALSE(fs::exists(folder_ / "tamzel.err"));
  EXPECT_EQ(readFile(folder_ / "beep.log"), "");

  parse({"-gdiag-", "/gdiagnose"});
  report();
  EXPECT_TRUE(fs::exists(folder_ / "tamzel.err"));
}

}  // namespace
