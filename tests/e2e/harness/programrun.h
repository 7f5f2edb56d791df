// The real program on a private Xvfb with openbox, driven as a user would (xdotool) and looked
// at through its window-tree dump: a folder of its own with the data files it reads there, its
// own profiles, and dumps asked for with SIGUSR1 and waited for with a bound.  When the test
// fails, the screen, the program's state and its messages go to the test's log.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "dumpreader.h"
#include "harness/display.h"
#include "pm/profile.h"

namespace e2e {

// The size of the display's screen.
struct ScreenSize {
  int width = 1024;
  int height = 768;
};

class ProgramRun {
 public:
  using Json = windowdump::Json;

  // False (with the reason) when the machine lacks what the run needs; withFakeTime asks for
  // libfaketime too.
  static bool available(std::string *why, bool withFakeTime = false) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool") || !haveProgram("openbox")) {
      *why = "Xvfb, xdotool and openbox are needed";
      return false;
    }
    if (withFakeTime && !haveFakeTime()) {
      *why = "libfaketime is needed";
      return false;
    }
    return true;
  }

  // libfaketime, preloaded into the program itself for a fixed time (the faketime command would
  // stand between the test and the program, which is signalled for its dumps).
  static constexpr const char *kFakeTimeLibrary =
      "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  static bool haveFakeTime() { return std::filesystem::exists(kFakeTimeLibrary); }
  // False in a build with clang's AddressSanitizer: its run time, linked into the program,
  // deadlocks in its allocator when libfaketime is preloaded.
  static constexpr bool fakeTimeWorks() {
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
  }
  // The variables that start the program at a fixed moment ("2024-02-10 10:00:00", in the
  // program's TZ): for start()'s environment, where haveFakeTime() and fakeTimeWorks().
  static std::vector<std::string> fakeTime(const std::string &moment) {
    return {std::string("LD_PRELOAD=") + kFakeTimeLibrary, "FAKETIME=@" + moment};
  }

  // What the program reads from the folder it starts in, unless a test names its own files:
  // the zone table, the alarm messages and the help library.
  static inline const std::vector<std::string> kDataFiles{"timezone.ttx", "alarmmsg.ttx",
                                                          "tamzel.hlp"};

  // A folder named after the test, the data files the program reads there (from data/), the
  // display.  The test's own profile calls reach the program's profiles.
  explicit ProgramRun(const std::string &name,
                      const std::vector<std::string> &dataFiles = kDataFiles,
                      ScreenSize screen = ScreenSize{}) {
    const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
    const char *build = std::getenv("TAMZEL_BUILD_DIR");
    if (source == nullptr || build == nullptr) return;
    program_ = std::string(build) + "/bin/tamzel";
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(::testing::TempDir()) /
              (name + "-" + std::to_string(getpid()) + "-" + (test ? test->name() : "run"));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    for (const std::string &file : dataFiles) {
      std::filesystem::copy_file(std::filesystem::path(source) / "data" / file, folder_ / file);
    }
    setenv("TAMZEL_USER_PROFILE", profile().c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", systemProfile().c_str(), 1);
    display_ = std::make_unique<VirtualDisplay>(screen.width, screen.height);
    if (display_->ok() && display_->startWindowManager()) ready_ = true;
  }

  // A failed test's folder stays for a look at its screenshot and files.
  ~ProgramRun() {
    const bool failed = ::testing::Test::HasFailure();
    if (failed) report();
    app_.reset();
    display_.reset();
    std::error_code ignored;
    if (!failed && !folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  bool ready() const { return ready_; }
  const std::filesystem::path &folder() const { return folder_; }
  VirtualDisplay &display() { return *display_; }
  Process &process() { return *app_; }
  std::string profile() const { return (folder_ / "user.db").string(); }
  std::string systemProfile() const { return (folder_ / "system.db").string(); }
  std::string dumpPath() const { return (folder_ / "windows.json").string(); }
  // When the last start() began.
  std::chrono::steady_clock::time_point started() const { return started_; }

  // A profile of this release: the program takes the run for a user's next start, without the
  // first-run help and setup dialog.
  bool seedReturningUser() {
    std::string version(32, '\0');
    version.replace(0, 5, "C 2.0");
    return PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "Version", version.data(),
                               static_cast<ULONG>(version.size()));
  }

  // Starts the program in its folder with its own profiles, the dump and scale 1; its messages
  // go to "program.err" there.  The sanitizers' leak report stays out of its exit status (the
  // program's own tests look for leaks), and a preloaded library may come before their run
  // time.
  bool start(const std::vector<std::string> &arguments = {},
             const std::vector<std::string> &environment = {}) {
    std::vector<std::string> env = display_->environment();
    env.push_back("TAMZEL_USER_PROFILE=" + profile());
    env.push_back("TAMZEL_SYSTEM_PROFILE=" + systemProfile());
    env.push_back("TAMZEL_BEEP_LOG=" + (folder_ / "beeps.log").string());
    env.push_back("TAMZEL_DUMP=" + dumpPath());
    env.push_back("TAMZEL_SCALE=1");
    env.push_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>program.err", program_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    started_ = std::chrono::steady_clock::now();
    app_ = std::make_unique<Process>(argv, env);
    std::filesystem::current_path(here);
    return app_->started();
  }

  // Waits for a window of the program's whose title matches (xdotool's --name), visible.  The
  // dump answers SIGUSR1 from before the first window appears; before, the signal would end the
  // program, so tests wait for a window first.
  bool waitForWindow(const std::string &titleRegex, int timeoutMs = 30000) {
    return waitUntil(
        [&] {
          return display_->xdotool({"search", "--onlyvisible", "--name", titleRegex});
        },
        timeoutMs);
  }

  // A dump written after now.
  std::optional<Json> dump(int timeoutMs = 5000) {
    std::filesystem::remove(dumpPath());
    std::optional<Json> result;
    waitUntil([&] { return (result = windowdump::readDump(dumpPath())).has_value(); }, timeoutMs,
              [&] { kill(app_->pid(), SIGUSR1); });
    return result;
  }

  // The last dump taken while waiting (bounded) for one that satisfies the condition.
  std::optional<Json> dumpWhen(const std::function<bool(const Json &)> &condition,
                               int timeoutMs = 20000) {
    std::optional<Json> last;
    waitUntil([&] { return (last = dump()).has_value() && condition(*last); }, timeoutMs);
    return last;
  }

  // Acts, then waits (bounded) for a dump that shows the effect, and acts again while none does,
  // as a user does after an input that went astray.  The last dump, or nothing.
  std::optional<Json> actUntil(const std::function<bool()> &act,
                               const std::function<bool(const Json &)> &effect, int attempts = 3,
                               int waitMs = 4000) {
    std::optional<Json> last;
    for (int i = 0; i < attempts; ++i) {
      if (!act()) return std::nullopt;
      last = dumpWhen(effect, waitMs);
      if (last && effect(*last)) return last;
    }
    return std::nullopt;
  }

  // The root point (origin top left, as xdotool wants it) at (dx, dy) from a window's bottom
  // left, in desktop pixels.
  std::vector<std::string> rootPoint(const Json &window, int dx, int dy) const {
    const int x = window["x"].get<int>() + dx;
    const int y = display_->height() - 1 - (window["y"].get<int>() + dy);
    return {std::to_string(x), std::to_string(y)};
  }
  // Clicks a mouse button at (dx, dy) from a window's bottom left, or at its centre.
  bool click(const Json &window, int dx, int dy, int button = 1) {
    const std::vector<std::string> at = rootPoint(window, dx, dy);
    return display_->xdotool({"mousemove", at[0], at[1], "click", std::to_string(button)});
  }
  bool clickCentre(const Json &window, int button = 1) {
    return click(window, window["cx"].get<int>() / 2, window["cy"].get<int>() / 2, button);
  }
  // Keys to the window with the keyboard focus ("Tab", "Return", "j").
  bool keys(const std::vector<std::string> &names) {
    std::vector<std::string> args{"key", "--delay", "50"};
    args.insert(args.end(), names.begin(), names.end());
    return display_->xdotool(args);
  }
  // Keys to a window of the program's, by its title: the window manager is asked to give it the
  // keyboard first, as a user clicking its frame would.
  bool keysTo(const std::string &titleRegex, const std::vector<std::string> &names) {
    return display_->xdotool(
               {"search", "--onlyvisible", "--name", titleRegex, "windowactivate", "--sync"}) &&
           keys(names);
  }

 private:
  // The screen, whether the program still runs, and what it wrote to its standard error.
  void report() {
    if (display_ && display_->ok()) {
      const std::string shot = (folder_ / "screen.png").string();
      if (display_->saveScreenshot(shot)) std::fprintf(stderr, "screenshot: %s\n", shot.c_str());
    }
    if (!app_) return;
    const std::optional<int> status = app_->wait(0);
    std::fprintf(stderr, "program %s\n",
                 status ? ("ended with " + std::to_string(*status)).c_str() : "still runs");
    std::ifstream err(folder_ / "program.err");
    std::fprintf(stderr, "its messages:\n%s\n",
                 std::string(std::istreambuf_iterator<char>(err), {}).c_str());
  }

  std::string program_;
  std::filesystem::path folder_;
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Process> app_;
  std::chrono::steady_clock::time_point started_;
  bool ready_ = false;
};

}  // namespace e2e
