// The real program on a private Xvfb with openbox, driven as a user would (xdotool) and looked
// at through its window-tree dump: a folder of its own with the default data files, its own
// profiles, and dumps asked for with SIGUSR1 and waited for with a bound.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dumpreader.h"
#include "harness/display.h"

namespace windowdump {

class ProgramRun {
 public:
  // False (with the reason) when the machine lacks what the run needs.
  static bool available(std::string *why) {
    if (!e2e::haveProgram("Xvfb") || !e2e::haveProgram("xdotool") || !e2e::haveProgram("openbox")) {
      *why = "Xvfb, xdotool and openbox are needed";
      return false;
    }
    return true;
  }

  // A folder named after the test, the data files the program reads there, and the display.
  explicit ProgramRun(const std::string &name) {
    const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
    const char *build = std::getenv("TAMZEL_BUILD_DIR");
    if (source == nullptr || build == nullptr) return;
    program_ = std::string(build) + "/bin/tamzel";
    folder_ = std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    for (const char *file : {"timezone.ttx", "alarmmsg.ttx", "tamzel.hlp"}) {
      std::filesystem::copy_file(std::filesystem::path(source) / "data" / file, folder_ / file);
    }
    display_ = std::make_unique<e2e::VirtualDisplay>();
    if (display_->ok() && display_->startWindowManager()) ready_ = true;
  }

  ~ProgramRun() {
    if (::testing::Test::HasFailure() && display_ && display_->ok()) {
      const std::string shot = (folder_ / "screen.png").string();
      if (display_->saveScreenshot(shot)) std::fprintf(stderr, "screenshot: %s\n", shot.c_str());
    }
    app_.reset();
    display_.reset();
  }

  bool ready() const { return ready_; }
  const std::filesystem::path &folder() const { return folder_; }
  e2e::VirtualDisplay &display() { return *display_; }
  e2e::Process &process() { return *app_; }
  std::string profile() const { return (folder_ / "user.db").string(); }
  std::string dumpPath() const { return (folder_ / "windows.json").string(); }

  // Starts the program in its folder with its own profiles, the dump and scale 1.
  bool start(const std::vector<std::string> &arguments = {},
             const std::vector<std::string> &environment = {}) {
    std::vector<std::string> env = display_->environment();
    env.push_back("TAMZEL_USER_PROFILE=" + profile());
    env.push_back("TAMZEL_SYSTEM_PROFILE=" + (folder_ / "system.db").string());
    env.push_back("TAMZEL_BEEP_LOG=" + (folder_ / "beeps.log").string());
    env.push_back("TAMZEL_DUMP=" + dumpPath());
    env.push_back("TAMZEL_SCALE=1");
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>program.err", program_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    app_ = std::make_unique<e2e::Process>(argv, env);
    std::filesystem::current_path(here);
    return app_->started();
  }

  // Waits for a window of the program's whose title matches (xdotool's --name), visible.  The
  // dump answers SIGUSR1 from before the first window appears; before, the signal would end the
  // program, so tests wait for a window first.
  bool waitForWindow(const std::string &titleRegex, int timeoutMs = 30000) {
    return e2e::waitUntil(
        [&] {
          return display_->xdotool({"search", "--onlyvisible", "--name", titleRegex});
        },
        timeoutMs);
  }

  // A dump written after now.
  std::optional<Json> dump(int timeoutMs = 5000) {
    std::filesystem::remove(dumpPath());
    std::optional<Json> result;
    e2e::waitUntil([&] { return (result = readDump(dumpPath())).has_value(); }, timeoutMs,
                   [&] { kill(app_->pid(), SIGUSR1); });
    return result;
  }

  // The last dump taken while waiting (bounded) for one that satisfies the condition.
  std::optional<Json> dumpWhen(const std::function<bool(const Json &)> &condition,
                               int timeoutMs = 20000) {
    std::optional<Json> last;
    e2e::waitUntil([&] { return (last = dump()).has_value() && condition(*last); }, timeoutMs);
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

  // Clicks button 1 at (dx, dy) from a window's bottom left, in desktop pixels.
  bool click(const Json &window, int dx, int dy) {
    const int x = window["x"].get<int>() + dx;
    const int y = display_->height() - 1 - (window["y"].get<int>() + dy);
    return display_->xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }
  bool clickCentre(const Json &window) {
    return click(window, window["cx"].get<int>() / 2, window["cy"].get<int>() / 2);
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
  std::string program_;
  std::filesystem::path folder_;
  std::unique_ptr<e2e::VirtualDisplay> display_;
  std::unique_ptr<e2e::Process> app_;
  bool ready_ = false;
};

// The visible top-level window with an id, or nothing.
inline std::optional<Json> topLevel(const Json &dump, unsigned long id) {
  for (const Json &w : dump["windows"]) {
    if (w["id"] == id && w["parent"] == 0 && w["visible"] == true) return w;
  }
  return std::nullopt;
}

// A window with an id among the descendants of a top-level window (or nothing).
inline std::optional<Json> inside(const Json &dump, const Json &top, unsigned long id) {
  // Tree order lists every window after its parent, so one pass collects the family.
  std::vector<unsigned long> family{top["hwnd"].get<unsigned long>()};
  for (const Json &w : dump["windows"]) {
    const unsigned long parent = w["parent"];
    if (std::find(family.begin(), family.end(), parent) == family.end()) continue;
    if (w["id"] == id) return w;
    family.push_back(w["hwnd"]);
  }
  return std::nullopt;
}

}  // namespace windowdump
