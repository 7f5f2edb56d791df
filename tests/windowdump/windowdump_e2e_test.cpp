// The window-tree dump of the real program on Xvfb: SIGUSR1 writes the file while the logo
// shows and again once the clock runs, each time the whole tree at that moment, in the desktop
// coordinates the display shows, without a temporary file left behind.
#include <gtest/gtest.h>

#include <fstream>

#include "harness/programrun.h"

namespace {

using e2e::ProgramRun;
using windowdump::Json;

constexpr unsigned long kClock = 100, kTime = 105, kSeconds = 111, kProductInfo = 600;

// The root (top-left origin) geometry xdotool gives for the first visible window with a title.
bool rootGeometry(e2e::VirtualDisplay &display, const std::string &title, int *x, int *y) {
  const std::string out = "/tmp/tamzel-dump-e2e-geometry-" + std::to_string(getpid());
  const std::string command = "DISPLAY=" + display.name() +
                              " xdotool search --onlyvisible --name '" + title +
                              "' getwindowgeometry --shell > " + out;
  if (std::system(command.c_str()) != 0) return false;
  std::ifstream in(out);
  std::string line;
  bool gotX = false, gotY = false;
  while (std::getline(in, line)) {
    if (line.rfind("X=", 0) == 0) gotX = (*x = std::stoi(line.substr(2)), true);
    if (line.rfind("Y=", 0) == 0) gotY = (*y = std::stoi(line.substr(2)), true);
  }
  std::filesystem::remove(out);
  return gotX && gotY;
}

TEST(WindowDumpE2e, SigUsr1WritesTheProgramsWindowsEachTime) {
  std::string why;
  if (!ProgramRun::available(&why)) GTEST_SKIP() << why;
  ProgramRun run("windowdump-e2e");
  ASSERT_TRUE(run.ready());
  ASSERT_TRUE(run.start());

  // The logo, the program's first window, while the clock window waits behind it.
  ASSERT_TRUE(run.waitForWindow("^Product Information$")) << "no logo";
  auto logo = run.dump();
  ASSERT_TRUE(logo.has_value()) << "no dump while the logo shows";
  const auto info = windowdump::topLevel(*logo, kProductInfo);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ((*info)["text"], "Product Information");
  EXPECT_EQ((*info)["class"], "WC_FRAME");
  EXPECT_TRUE(windowdump::inside(*logo, *info, 608).has_value());

  // The clock: its frame and controls, where the display shows them.
  ASSERT_TRUE(run.waitForWindow("^Tamzel$")) << "no clock window";
  auto running = run.dumpWhen([](const Json &d) {
    return windowdump::topLevel(d, kClock).has_value() &&
           !windowdump::topLevel(d, kProductInfo).has_value();
  });
  ASSERT_TRUE(running.has_value());
  const auto clock = windowdump::topLevel(*running, kClock);
  ASSERT_TRUE(clock.has_value()) << running->dump();
  EXPECT_EQ((*clock)["showing"], true);
  EXPECT_EQ((*clock)["bg"], "#5FBF00");
  const auto time = windowdump::inside(*running, *clock, kTime);
  const auto seconds = windowdump::inside(*running, *clock, kSeconds);
  ASSERT_TRUE(time && seconds);
  EXPECT_EQ((*time)["class"], "WC_STATIC");
  EXPECT_EQ((*time)["fg"], "#FFFF7F");
  EXPECT_EQ((*time)["text"].get<std::string>().size(), 6u) << (*time)["text"];
  int rootX = 0, rootY = 0;
  ASSERT_TRUE(rootGeometry(run.display(), "^Tamzel$", &rootX, &rootY));
  EXPECT_EQ((*clock)["x"], rootX);
  EXPECT_EQ((*clock)["y"].get<int>() + (*clock)["cy"].get<int>(), run.display().height() - rootY);

  // Every signal writes the tree as it is then: the seconds go on.
  const std::string before = (*seconds)["text"];
  auto later = run.dumpWhen([&](const Json &d) {
    auto c = windowdump::topLevel(d, kClock);
    auto s = c ? windowdump::inside(d, *c, kSeconds) : std::nullopt;
    return s && (*s)["text"] != before;
  });
  ASSERT_TRUE(later.has_value());
  // A write in progress has its temporary file; none stays once the signals stop.
  auto temporaryFiles = [&] {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(run.folder())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("windows.json.", 0) == 0) found.push_back(name);
    }
    return found;
  };
  EXPECT_TRUE(e2e::waitUntil([&] { return temporaryFiles().empty(); }))
      << "left behind: " << temporaryFiles().front();
}

}  // namespace
