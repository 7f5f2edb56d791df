// The test program (e2eapp) on a private Xvfb with openbox, driven with xdotool and checked by
// screenshots and by what it prints: its frameless window appears at its template's place in
// its colours, dragging it with button 1 moves it by exactly the pointer's movement, a popup
// menu opens at the pointer and delivers the clicked item's command, a window fully covered
// by another reports not showing while a partly covered one shows, and a lost display ends
// the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "harness/display.h"

namespace {

using e2e::Process;
using e2e::VirtualDisplay;

constexpr uint32_t kBackground = 0x5fbf00;  // the template's frame colour
constexpr uint32_t kCover = 0x2040a0;

// The template places the frame at (28, 99) dialog units with a size of 64 x 29.
constexpr int kTemplateX = 28, kTemplateY = 99, kTemplateCx = 64, kTemplateCy = 29;

struct WindowPos {
  int x = 0, y = 0, cx = 0, cy = 0;  // desktop pixels, bottom-left origin
};

class E2eApp : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::haveProgram("Xvfb") || !e2e::haveProgram("xdotool") || !e2e::haveProgram("openbox")) {
      GTEST_SKIP() << "Xvfb, xdotool and openbox are needed";
    }
    program_ = TAMZEL_E2EAPP;
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("e2eapp-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display_->ok());
    ASSERT_TRUE(display_->startWindowManager());
  }

  void TearDown() override {
    if (HasFailure() && display_ && display_->ok()) {
      const std::string shot = (folder_ / "screen.png").string();
      if (display_->saveScreenshot(shot)) std::fprintf(stderr, "screenshot: %s\n", shot.c_str());
    }
    app_.reset();
    display_.reset();
  }

  // Starts the program and answers the position it reports for its window.
  WindowPos start(const std::vector<std::string> &options = {"--showing"}) {
    std::vector<std::string> env = display_->environment();
    env.push_back("TAMZEL_USER_PROFILE=" + (folder_ / "user.db").string());
    env.push_back("TAMZEL_SYSTEM_PROFILE=" + (folder_ / "system.db").string());
    env.push_back("TAMZEL_BEEP_LOG=" + (folder_ / "beeps.log").string());
    env.push_back("TAMZEL_SCALE=1");
    std::vector<std::string> argv{program_};
    argv.insert(argv.end(), options.begin(), options.end());
    app_ = std::make_unique<Process>(argv, env, true);
    return expectWindowLine();
  }

  WindowPos expectWindowLine() {
    WindowPos pos;
    const auto line = app_->waitForLine("window ", 10000);
    EXPECT_TRUE(line.has_value()) << "no position reported";
    if (line) std::istringstream(line->substr(7)) >> pos.x >> pos.y >> pos.cx >> pos.cy;
    return pos;
  }

  // Root (top-left origin) coordinates of a desktop point.
  int rootY(int desktopY) const { return display_->height() - 1 - desktopY; }

  // Waits until the window's four corner pixels show the background colour.
  bool showsAt(const WindowPos &p, uint32_t rgb) {
    return e2e::waitUntil([&] {
      const int top = display_->height() - (p.y + p.cy);
      const int bottom = display_->height() - 1 - p.y;
      // One pixel in from each corner: the frame may draw a thin border there.
      return display_->pixel(p.x + 2, top + 2) == rgb &&
             display_->pixel(p.x + p.cx - 3, top + 2) == rgb &&
             display_->pixel(p.x + 2, bottom - 2) == rgb &&
             display_->pixel(p.x + p.cx - 3, bottom - 2) == rgb;
    });
  }

  bool xdotool(const std::vector<std::string> &args) { return display_->xdotool(args); }

  std::string program_;
  std::filesystem::path folder_;
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Process> app_;
};

TEST_F(E2eApp, FramelessWindowAppearsAtItsTemplatePlaceInItsColours) {
  const WindowPos p = start();
  ASSERT_GT(p.cx, 0);
  ASSERT_GT(p.cy, 0);
  // Position and size come from the same dialog units: x / cx = 28 / 64 and y / cy = 99 / 29.
  EXPECT_NEAR(p.x, kTemplateX * p.cx / kTemplateCx, 1);
  EXPECT_NEAR(p.y, kTemplateY * p.cy / kTemplateCy, 1);
  ASSERT_TRUE(showsAt(p, kBackground));
  // Nothing of the window outside its rectangle: no title bar or border from openbox.
  const int top = display_->height() - (p.y + p.cy);
  EXPECT_NE(display_->pixel(p.x + p.cx / 2, top - 1), kBackground);
  EXPECT_NE(display_->pixel(p.x - 1, top + p.cy / 2), kBackground);
}

TEST_F(E2eApp, DraggingWithButton1MovesByThePointersMovement) {
  const WindowPos p = start();
  ASSERT_TRUE(showsAt(p, kBackground));
  const int grabX = p.x + p.cx / 4, grabY = rootY(p.y + p.cy / 2);
  ASSERT_TRUE(
      xdotool({"mousemove", std::to_string(grabX), std::to_string(grabY), "mousedown", "1"}));
  // Several steps, as a hand would move: 150 pixels right and 90 down in all.
  for (int step = 1; step <= 3; ++step) {
    ASSERT_TRUE(xdotool(
        {"mousemove", std::to_string(grabX + 50 * step), std::to_string(grabY + 30 * step)}));
  }
  ASSERT_TRUE(xdotool({"mouseup", "1"}));
  const WindowPos moved = expectWindowLine();
  EXPECT_EQ(moved.x, p.x + 150);
  EXPECT_EQ(moved.y, p.y - 90);
  EXPECT_EQ(moved.cx, p.cx);
  EXPECT_EQ(moved.cy, p.cy);
  ASSERT_TRUE(showsAt(moved, kBackground));

  // A press and release without movement leaves it where it is.
  ASSERT_TRUE(xdotool({"click", "1"}));
  const WindowPos still = expectWindowLine();
  EXPECT_EQ(still.x, moved.x);
  EXPECT_EQ(still.y, moved.y);
}

TEST_F(E2eApp, PopupMenuOpensAtThePointerAndDeliversTheClickedCommand) {
  const WindowPos p = start();
  ASSERT_TRUE(showsAt(p, kBackground));
  const int atX = p.x + p.cx / 2, atY = rootY(p.y + p.cy / 2);
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(atX), std::to_string(atY), "click", "3"}));
  const auto popup = app_->waitForLine("popup ", 5000);
  ASSERT_TRUE(popup.has_value());
  int reportedX = 0, reportedY = 0;
  std::istringstream(popup->substr(6)) >> reportedX >> reportedY;
  EXPECT_EQ(reportedX, atX);
  EXPECT_EQ(reportedY, display_->height() - 1 - atY);

  // The menu is a new override-redirect window with a corner at the pointer.
  Display *c = display_->connection();
  Window menu = None;
  XWindowAttributes menuAttributes{};
  ASSERT_TRUE(e2e::waitUntil([&] {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    menu = None;
    if (XQueryTree(c, DefaultRootWindow(c), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(c, children[i], &a) && a.override_redirect &&
            a.map_state == IsViewable && a.width > 10 && a.height > 10) {
          menu = children[i];
          menuAttributes = a;
        }
      }
      if (children) XFree(children);
    }
    return menu != None;
  }));
  const bool cornerAtPointer =
      (menuAttributes.x == atX || menuAttributes.x + menuAttributes.width == atX) &&
      (menuAttributes.y == atY + 1 || menuAttributes.y == atY ||
       menuAttributes.y + menuAttributes.height == atY + 1);
  EXPECT_TRUE(cornerAtPointer) << "menu at " << menuAttributes.x << "," << menuAttributes.y
                               << " size " << menuAttributes.width << "x" << menuAttributes.height
                               << ", pointer at " << atX << "," << atY;

  // The first of two items fills the menu's upper half.
  ASSERT_TRUE(
      xdotool({"mousemove", std::to_string(menuAttributes.x + menuAttributes.width / 2),
               std::to_string(menuAttributes.y + menuAttributes.height / 4), "click", "1"}));
  const auto command = app_->waitForLine("command ", 5000);
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(*command, "command 141");
}

TEST_F(E2eApp, PopupMenuOwnsTheKeyboardWhileOpen) {
  const WindowPos p = start();
  ASSERT_TRUE(showsAt(p, kBackground));
  const std::string atX = std::to_string(p.x + p.cx / 2);
  const std::string atY = std::to_string(rootY(p.y + p.cy / 2));
  // Escape closes the menu and reaches nothing else (the dialog would cancel).
  ASSERT_TRUE(xdotool({"mousemove", atX, atY, "click", "3"}));
  ASSERT_TRUE(app_->waitForLine("popup ", 5000).has_value());
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  EXPECT_EQ(app_->waitForLine("command ", 700), std::nullopt);
  // The arrows and Enter choose an item.
  ASSERT_TRUE(xdotool({"click", "3"}));
  ASSERT_TRUE(app_->waitForLine("popup ", 5000).has_value());
  ASSERT_TRUE(xdotool({"key", "Down", "Down", "Return"}));
  EXPECT_EQ(app_->waitForLine("command ", 5000), "command 142");
}

TEST_F(E2eApp, FullyCoveredWindowIsNotShowingPartlyCoveredIs) {
  const WindowPos p = start();
  ASSERT_TRUE(showsAt(p, kBackground));
  ASSERT_EQ(app_->waitForLine("showing ", 5000), "showing 1");
  const int top = display_->height() - (p.y + p.cy);

  const Window partial = display_->coverWindow(p.x, top, p.cx - 1, p.cy, kCover, true);
  // The answer must stay 1: no line comes within a few checks.
  EXPECT_EQ(app_->waitForLine("showing ", 1000), std::nullopt);
  display_->destroyWindow(partial);

  const Window full = display_->coverWindow(p.x - 5, top - 5, p.cx + 10, p.cy + 10, kCover, true);
  EXPECT_EQ(app_->waitForLine("showing ", 5000), "showing 0");
  display_->destroyWindow(full);
  EXPECT_EQ(app_->waitForLine("showing ", 5000), "showing 1");
}

TEST_F(E2eApp, WhollyCoveredWindowComesBackToTheFrontPartlyCoveredStays) {
  const WindowPos p = start({"--front"});
  ASSERT_TRUE(showsAt(p, kBackground));
  const int top = display_->height() - (p.y + p.cy);

  // Partly covered (all but the right column): it stays behind the other window.
  const Window partial = display_->coverWindow(p.x, top, p.cx - 1, p.cy, kCover, true);
  EXPECT_EQ(app_->waitForLine("raised", 2500), std::nullopt);
  EXPECT_EQ(display_->pixel(p.x + 2, top + 2), kCover);
  display_->destroyWindow(partial);

  // Wholly covered by another program's window: it raises itself over it.
  const Window full = display_->coverWindow(p.x - 5, top - 5, p.cx + 10, p.cy + 10, kCover, true);
  ASSERT_EQ(app_->waitForLine("raised", 5000), "raised");
  EXPECT_TRUE(showsAt(p, kBackground));
  display_->destroyWindow(full);
}

// A window that another client destroys (xdotool windowclose) is destroyed as the program
// would destroy it: its procedure hears WM_DESTROY, its dialog run ends, the program ends
// normally.
TEST_F(E2eApp, AWindowDestroyedByAnotherClientEndsTheProgramAsAClosedOneDoes) {
  const WindowPos p = start();
  ASSERT_TRUE(showsAt(p, kBackground));
  ASSERT_TRUE(xdotool({"search", "--name", "^e2eapp$", "windowclose"}));
  EXPECT_EQ(app_->waitForLine("destroyed", 10000), "destroyed");
  EXPECT_EQ(app_->waitForLine("ended", 10000), "ended");
  const auto status = app_->wait(10000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);
}

TEST_F(E2eApp, LosingTheDisplayEndsTheProgramWithStatus1) {
  const WindowPos p = start();
  ASSERT_TRUE(showsAt(p, kBackground));
  display_->killServer();
  const auto status = app_->wait(10000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 1);
}

}  // namespace
