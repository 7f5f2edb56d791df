// The clock program on a desktop as its users have it (Xvfb with openbox): the clock and its
// helper windows on every workspace, the dialogs the user opens on the workspace in front, an
// alarm that rings while the user is on another workspace opening there above the other
// windows with an entry in the task bar, the help window at scale 2 on a 1366 x 768 screen
// wholly on it with its title bar, the setup dialog beside the clock, and the clock brought
// back onto the screen when RandR makes it smaller.  Checked through the window-tree dump and
// what the window manager sees of the program's X windows.
#include <gtest/gtest.h>

// Xlib after GoogleTest: its None macro would break GoogleTest's own None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commondata.h"
#include "harness/programrun.h"
#include "pm/profile.h"

namespace {

using e2e::ProgramRun;
using windowdump::Json;

constexpr unsigned long kClock = 100, kDateButton = 103, kAlarmButton = 107, kCalendar = 300,
                        kSetup = 500, kAlarmSetup = 650, kHelpWindow = 0x7F01, kHelpText = 1,
                        kHelpButtons[] = {10, 11, 12};
constexpr long kEveryWorkspace = 0xFFFFFFFFL;

struct Rect {
  int x = 0, y = 0, cx = 0, cy = 0;  // desktop pixels, origin bottom left
};

Rect rectOf(const Json &w) { return Rect{w["x"], w["y"], w["cx"], w["cy"]}; }

bool within(const Rect &r, int width, int height) {
  return r.x >= 0 && r.y >= 0 && r.x + r.cx <= width && r.y + r.cy <= height;
}

bool overlap(const Rect &a, const Rect &b) {
  return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

std::string describe(const Rect &r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.cx) + "x" +
         std::to_string(r.cy);
}

class DesktopE2e : public ::testing::Test {
 protected:
  void prepare(e2e::ScreenSize screen = e2e::ScreenSize{}, bool withFakeTime = false) {
    std::string why;
    if (!ProgramRun::available(&why, withFakeTime)) GTEST_SKIP() << why;
    run_ = std::make_unique<ProgramRun>("desktop-e2e", ProgramRun::kDataFiles, screen);
    ASSERT_TRUE(run_->ready());
    screen_ = screen;
  }

  void start(const std::vector<std::string> &environment = {}) {
    std::vector<std::string> env{"TZ=UTC0", "LC_ALL=C"};
    env.insert(env.end(), environment.begin(), environment.end());
    ASSERT_TRUE(run_->start({"-glogo-"}, env));
    ASSERT_TRUE(run_->waitForWindow("^Tamzel$")) << "the clock window did not appear";
  }

  // The top-level window of an id in a new dump, once it shows.
  std::optional<Json> shown(unsigned long id, int timeoutMs = 20000) {
    auto d = run_->dumpWhen(
        [&](const Json &dump) {
          auto w = windowdump::topLevel(dump, id);
          return w && (*w)["showing"] == true;
        },
        timeoutMs);
    if (!d) return std::nullopt;
    return windowdump::topLevel(*d, id);
  }

  // The X window that shows a top-level window of the dump: the program's window (WM_CLASS
  // "tamzel") at its place on the root.  Windows may go while the tree is walked (popups, a
  // manager's frames): the errors that gives are ignored meanwhile.
  static int ignoreErrors(Display *, XErrorEvent *) { return 0; }
  Window xWindowOf(const Json &w) {
    Display *c = run_->display().connection();
    const Rect r = rectOf(w);
    const int rootX = r.x, rootY = screen_.height - (r.y + r.cy);
    XSync(c, False);
    auto previous = XSetErrorHandler(ignoreErrors);
    std::function<Window(Window)> search = [&](Window at) -> Window {
      Window root = None, parent = None, *children = nullptr;
      unsigned int count = 0;
      Window found = None;
      if (!XQueryTree(c, at, &root, &parent, &children, &count)) return None;
      for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint{};
        XWindowAttributes a{};
        if (XGetClassHint(c, children[i], &hint)) {
          const bool ours = hint.res_name && std::strcmp(hint.res_name, "tamzel") == 0;
          XFree(hint.res_name);
          XFree(hint.res_class);
          int x = 0, y = 0;
          Window child = None;
          if (ours && XGetWindowAttributes(c, children[i], &a) &&
              XTranslateCoordinates(c, children[i], root, 0, 0, &x, &y, &child) && x == rootX &&
              y == rootY && a.width == r.cx && a.height == r.cy) {
            found = children[i];
            continue;
          }
        }
        found = search(children[i]);
      }
      if (children) XFree(children);
      return found;
    };
    const Window found = search(DefaultRootWindow(c));
    XSync(c, False);
    XSetErrorHandler(previous);
    return found;
  }

  long workspaceOf(Window w) {
    const std::vector<long> desktop = run_->display().property(w, "_NET_WM_DESKTOP");
    return desktop.empty() ? -2 : static_cast<long>(static_cast<uint32_t>(desktop.front()));
  }
  bool viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(run_->display().connection(), w, &a) && a.map_state == IsViewable;
  }
  bool switchTo(long workspace) {
    return run_->display().xdotool({"set_desktop", std::to_string(workspace)}) &&
           e2e::waitUntil([&] { return run_->display().currentWorkspace() == workspace; });
  }

  std::unique_ptr<ProgramRun> run_;
  e2e::ScreenSize screen_;
};

// The clock and its start-up helper stay in sight on the second workspace and are out of the
// pager, the clock keeping its task list entry; the calendar and the alarm setup, opened
// there from the clock's buttons, open there.
TEST_F(DesktopE2e, TheClockIsOnEveryWorkspaceAndDialogsOpenOnTheOneInFront) {
  prepare();
  ASSERT_TRUE(run_->seedReturningUser());
  start();
  auto clock = shown(kClock);
  ASSERT_TRUE(clock);
  auto helper = shown(151);
  ASSERT_TRUE(helper) << "the start-up helper";
  const Window clockX = xWindowOf(*clock);
  const Window helperX = xWindowOf(*helper);
  ASSERT_NE(clockX, None);
  ASSERT_NE(helperX, None);
  for (Window w : {clockX, helperX}) {
    EXPECT_TRUE(e2e::waitUntil([&] { return workspaceOf(w) == kEveryWorkspace; }));
    EXPECT_TRUE(run_->display().hasState(w, "_NET_WM_STATE_SKIP_PAGER"));
  }
  // The window list entry comes a moment after the window.
  EXPECT_TRUE(e2e::waitUntil(
      [&] { return !run_->display().hasState(clockX, "_NET_WM_STATE_SKIP_TASKBAR"); }));
  EXPECT_TRUE(run_->display().hasState(clockX, "_NET_WM_STATE_SKIP_PAGER"));
  EXPECT_TRUE(run_->display().hasState(helperX, "_NET_WM_STATE_SKIP_TASKBAR"));

  ASSERT_TRUE(switchTo(1));
  EXPECT_TRUE(e2e::waitUntil([&] { return viewable(clockX) && viewable(helperX); }))
      << "the clock or its helper stayed on the first workspace";
  clock = shown(kClock);
  ASSERT_TRUE(clock);

  for (const auto &[button, dialog] :
       {std::pair{kDateButton, kCalendar}, std::pair{kAlarmButton, kAlarmSetup}}) {
    auto d = run_->dump();
    ASSERT_TRUE(d);
    const Json b = windowdump::child(*d, *windowdump::topLevel(*d, kClock), button);
    ASSERT_FALSE(b.is_null());
    ASSERT_TRUE(run_->clickCentre(b));
    auto opened = shown(dialog);
    ASSERT_TRUE(opened) << dialog;
    const Window x = xWindowOf(*opened);
    ASSERT_NE(x, None) << dialog;
    EXPECT_TRUE(e2e::waitUntil([&] { return workspaceOf(x) == 1 && viewable(x); }))
        << dialog << " opened on workspace " << workspaceOf(x);
    // The calendar stays open (modeless); the alarm setup closes with Escape.
    if (dialog == kAlarmSetup) {
      ASSERT_TRUE(run_->keys({"Escape"}));
    }
  }
}

// An alarm that rings while the user works on another workspace than the one the clock was
// started on: its message window opens on the workspace in front, above the other windows,
// with the urgency hint and an entry in the task bar.
TEST_F(DesktopE2e, AnAlarmRingingOnAnotherWorkspaceOpensThere) {
  prepare(e2e::ScreenSize{}, true);
  ASSERT_TRUE(run_->seedReturningUser());
  // Once, at the next whole minute that leaves the program 15 seconds to start; under
  // libfaketime the program starts at 10:00:45 and the alarm rings at 10:01.
  AlarmControl alarms{};
  long ringsAt = 10 * 3600 + 60;
  std::vector<std::string> env;
  if (ProgramRun::fakeTimeWorks()) {
    env = ProgramRun::fakeTime("2024-02-10 10:00:45");
  } else {
    const long now = static_cast<long>(std::time(nullptr) % 86400);
    ringsAt = (now + 15 + 59) / 60 * 60 % 86400;
  }
  alarms[0].alarmTime = static_cast<uint32_t>(ringsAt * 1000);
  alarms[0].alarmMode = ALARM_ONCE;
  std::strcpy(alarms[0].alarmMessage, "Call Tokyo");
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "AlarmData", alarms, sizeof alarms));
  start(env);
  ASSERT_TRUE(shown(kClock));
  ASSERT_TRUE(switchTo(1));

  auto message = run_->dumpWhen(
      [](const Json &d) {
        auto w = windowdump::topLevel(d, kClock, "Alarm Message");
        return w && (*w)["showing"] == true;
      },
      90000);
  ASSERT_TRUE(message) << "no alarm message showed";
  const Json window = *windowdump::topLevel(*message, kClock, "Alarm Message");
  const Window x = xWindowOf(window);
  ASSERT_NE(x, None);
  EXPECT_TRUE(e2e::waitUntil([&] { return workspaceOf(x) == 1 && viewable(x); }))
      << "the message opened on workspace " << workspaceOf(x);
  EXPECT_TRUE(run_->display().hasState(x, "_NET_WM_STATE_ABOVE"));
  EXPECT_FALSE(run_->display().hasState(x, "_NET_WM_STATE_SKIP_TASKBAR"));
  const std::vector<long> clients =
      run_->display().property(DefaultRootWindow(run_->display().connection()), "_NET_CLIENT_LIST");
  EXPECT_NE(std::find(clients.begin(), clients.end(), static_cast<long>(x)), clients.end())
      << "the task bar lists it";
  XWMHints *hints = XGetWMHints(run_->display().connection(), x);
  ASSERT_NE(hints, nullptr);
  EXPECT_TRUE(hints->flags & XUrgencyHint);
  XFree(hints);
}

// A first start at scale 2 on a 1366 x 768 screen: the help window, 798 pixels tall by its
// template, is cut to the screen with its title bar on it, its text above its buttons; the
// setup dialog opens beside the clock instead of over it.
TEST_F(DesktopE2e, AtScaleTwoTheHelpWindowFitsTheScreenAndTheSetupLeavesTheClockInSight) {
  prepare(e2e::ScreenSize{1366, 768});
  start({"TAMZEL_SCALE=2"});
  auto help = shown(kHelpWindow);
  ASSERT_TRUE(help) << "no help window";
  auto d = run_->dumpWhen([](const Json &dump) {
    auto s = windowdump::topLevel(dump, kSetup);
    return s && (*s)["showing"] == true && windowdump::topLevel(dump, kHelpWindow);
  });
  ASSERT_TRUE(d) << "no setup dialog";
  const Json helpWindow = *windowdump::topLevel(*d, kHelpWindow);
  const Rect h = rectOf(helpWindow);
  EXPECT_TRUE(within(h, 1366, 768)) << describe(h);
  EXPECT_LE(h.cy, 768 - 10) << "room for its title bar";
  // With its frame: the title bar is on the screen too.
  const Window x = xWindowOf(helpWindow);
  ASSERT_NE(x, None);
  const std::vector<long> frame = run_->display().property(x, "_NET_FRAME_EXTENTS");
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_GT(frame[2], 0) << "a title bar";
  EXPECT_GE(768 - (h.y + h.cy) - frame[2], 0) << "the title bar above the screen's top edge";
  EXPECT_GE(h.y - frame[3], 0);
  // The text (which scrolls) lies inside the window, above the buttons.
  const Json text = windowdump::child(*d, helpWindow, kHelpText);
  ASSERT_FALSE(text.is_null());
  const Rect t = rectOf(text);
  EXPECT_LE(t.y + t.cy, h.y + h.cy) << describe(t) << " in " << describe(h);
  for (unsigned long id : kHelpButtons) {
    const Json b = windowdump::child(*d, helpWindow, id);
    ASSERT_FALSE(b.is_null());
    EXPECT_GE(rectOf(b).y, h.y) << id;
    EXPECT_LE(rectOf(b).y + rectOf(b).cy, t.y) << id;
  }
  const Rect setup = rectOf(*windowdump::topLevel(*d, kSetup));
  const Rect clock = rectOf(*windowdump::topLevel(*d, kClock));
  EXPECT_TRUE(within(setup, 1366, 768)) << describe(setup);
  EXPECT_FALSE(overlap(setup, clock))
      << "the setup dialog " << describe(setup) << " covers the clock " << describe(clock);
}

// The clock dragged to the bottom right corner of a 1600 x 1200 screen comes back wholly onto
// it when RandR makes the screen 800 x 600.
TEST_F(DesktopE2e, AfterTheScreenShrinksTheClockIsBackOnIt) {
  if (!e2e::haveProgram("xrandr")) GTEST_SKIP() << "xrandr is needed";
  prepare(e2e::ScreenSize{1600, 1200});
  ASSERT_TRUE(run_->seedReturningUser());
  start();
  auto clock = shown(kClock);
  ASSERT_TRUE(clock);
  const Rect before = rectOf(*clock);
  // Held by its time field, a little in from its top left corner.
  const std::vector<std::string> from = run_->rootPoint(*clock, 10, before.cy - 10);
  ASSERT_TRUE(run_->display().xdotool({"mousemove", from[0], from[1], "mousedown", "1"}));
  for (const char *to : {"600 800", "1200 1000", "1590 1190"}) {
    const std::string point(to);
    ASSERT_TRUE(run_->display().xdotool(
        {"mousemove", point.substr(0, point.find(' ')), point.substr(point.find(' ') + 1)}));
  }
  ASSERT_TRUE(run_->display().xdotool({"mouseup", "1"}));
  auto moved = run_->dumpWhen([](const Json &d) {
    auto w = windowdump::topLevel(d, kClock);
    return w && (*w)["x"].get<int>() > 1400 && (*w)["y"].get<int>() < 100;
  });
  ASSERT_TRUE(moved) << "the drag did not move the clock to the corner";

  ASSERT_EQ(e2e::runProgram({"xrandr", "--output", "screen", "--off", "--fb", "800x600"},
                            run_->display().environment()),
            0);
  auto back = run_->dumpWhen([](const Json &d) {
    auto w = windowdump::topLevel(d, kClock);
    return w && within(rectOf(*w), 800, 600);
  });
  ASSERT_TRUE(back) << "the clock stayed off the smaller screen";
  const Rect after = rectOf(*windowdump::topLevel(*back, kClock));
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(after.cy, before.cy);
  EXPECT_EQ(after.x + after.cx, 800) << "at the right edge, where it was";
  EXPECT_EQ(after.y, 0) << "at the bottom edge, where it was";
}

}  // namespace
