// The clock program on a private Xvfb with openbox, driven with xdotool and checked through its
// window-tree dump (TAMZEL_DUMP and SIGUSR1) and the screen's pixels: the clock shows the
// running time in its template's colours in the window list under its title, button 2 opens
// its context menu and "~Close" ends it with exit code 0 and keeps its place, the zone button's
// menu switches the zone and the zone helper window shows the zone's name and cities, and a
// fixed time under libfaketime gives the expected date button text.
#include <gtest/gtest.h>

// Xlib after GoogleTest: its None macro would break GoogleTest's own None.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/programrun.h"
#include "pm/profile.h"
#include "programrc.h"

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;
using windowdump::Json;

constexpr uint32_t kClockGreen = 0x5fbf00;
constexpr uint32_t kFieldYellow = 0xffff7f;
// Central European time, with its summer time, as most users there have it.
constexpr const char kTimeZone[] = "TZ=CET-1CEST,M3.5.0,M10.5.0/3";

struct Rect {
  int x = 0, y = 0, cx = 0, cy = 0;  // desktop pixels, origin bottom left
};

Rect rectOf(const Json &w) { return Rect{w["x"], w["y"], w["cx"], w["cy"]}; }

class ClockOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!ProgramRun::available(&why)) GTEST_SKIP() << why;
    run_ = std::make_unique<ProgramRun>("clock-e2e",
                                        std::vector<std::string>{"timezone.ttx", "tamzel.hlp"});
    ASSERT_TRUE(run_->ready());
    seedProfile();
  }

  // A profile of this release (no first-run help), without the logo, with the local zone taken
  // from TZ and the world map on.
  void seedProfile() {
    std::string options(156, '\0');
    options[4] = 1;   // showWorldMap
    options[8] = 1;   // helperWindowMode
    options[16] = 1;  // localZoneSource: the TZ variable
    options[88] = 1;  // suppressLogo
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "OptionData", options.data(),
                                    static_cast<ULONG>(options.size())));
    ASSERT_TRUE(run_->seedReturningUser());
  }

  // Starts the program with more variables in its environment and waits until its clock window
  // is on the screen.  The program's TZ is `timeZone` ("TZ=...").
  void start(const std::vector<std::string> &options = {},
             const std::vector<std::string> &moreEnvironment = {},
             const std::string &timeZone = kTimeZone) {
    std::vector<std::string> env{timeZone};
    env.insert(env.end(), moreEnvironment.begin(), moreEnvironment.end());
    ASSERT_TRUE(run_->start(options, env));
    ASSERT_TRUE(run_->waitForWindow("^Tamzel$")) << "the clock window did not appear";
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
          auto clock = clockWindow();
          return clock && (*clock)["showing"] == true;
        },
        10000));
  }

  // The clock's frame and its controls, each from a new dump of the program's windows.
  std::optional<Json> clockWindow() {
    auto d = run_->dump();
    if (!d) return std::nullopt;
    return windowdump::findWindow(*d, ID_CLOCKWINDOW, "WC_FRAME");
  }
  std::optional<Json> control(ULONG id, ULONG parentId = ID_CLOCKWINDOW) {
    auto d = run_->dump();
    if (!d) return std::nullopt;
    auto parent = windowdump::findWindow(*d, parentId, "WC_FRAME");
    if (!parent) return std::nullopt;
    const Json w = windowdump::child(*d, *parent, id);
    return w.is_null() ? std::nullopt : std::optional<Json>(w);
  }
  std::string text(ULONG id, ULONG parentId = ID_CLOCKWINDOW) {
    auto w = control(id, parentId);
    return w ? (*w)["text"].get<std::string>() : "(none)";
  }
  // A visible popup menu, if one is open.
  std::optional<Json> openMenu() {
    auto d = run_->dump();
    if (!d) return std::nullopt;
    for (const Json &w : (*d)["windows"]) {
      if (w["class"] == "WC_MENU" && w["parent"] == 0 && w["visible"] == true) return w;
    }
    return std::nullopt;
  }

  // The X window of the clock: the one with the program title as its name.  Windows may go
  // while the tree is walked (the program's own popups, the window manager's frames), so the
  // errors that this gives are ignored meanwhile.
  static int ignoreErrors(Display *, XErrorEvent *) { return 0; }
  Window clientWindow() {
    Display *c = run_->display().connection();
    XSync(c, False);
    auto previous = XSetErrorHandler(ignoreErrors);
    struct Restore {
      Display *c;
      XErrorHandler handler;
      ~Restore() {
        XSync(c, False);
        XSetErrorHandler(handler);
      }
    } restore{c, previous};
    std::function<Window(Window)> search = [&](Window w) -> Window {
      char *name = nullptr;
      bool match = XFetchName(c, w, &name) && name && std::string(name) == "Tamzel";
      if (name) XFree(name);
      XWindowAttributes a{};
      if (match && XGetWindowAttributes(c, w, &a) && a.map_state == IsViewable) return w;
      Window root, parent, *children = nullptr;
      unsigned int count = 0;
      Window found = None;
      if (XQueryTree(c, w, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i) found = search(children[i]);
        if (children) XFree(children);
      }
      return found;
    };
    return search(DefaultRootWindow(c));
  }

  int rootY(int desktopY) const { return run_->display().height() - 1 - desktopY; }
  bool xdotool(std::vector<std::string> args) { return run_->display().xdotool(args); }

  // The local time of now, formatted.
  static std::string now(const char *format, int minutesAgo = 0) {
    setenv("TZ", kTimeZone + 3, 1);
    tzset();
    time_t t = time(nullptr) - minutesAgo * 60;
    struct tm local {};
    localtime_r(&t, &local);
    char text[64];
    strftime(text, sizeof text, format, &local);
    return text;
  }

  // UTC plus `minutesEast` of now, formatted.
  static std::string utcNow(const char *format, int minutesEast) {
    time_t t = time(nullptr) + minutesEast * 60;
    struct tm shifted {};
    gmtime_r(&t, &shifted);
    char text[64];
    strftime(text, sizeof text, format, &shifted);
    return text;
  }

  std::unique_ptr<ProgramRun> run_;
};

TEST_F(ClockOnXvfb, TheClockShowsTheRunningTimeInItsColoursUnderItsTitle) {
  start();
  auto clock = clockWindow();
  ASSERT_TRUE(clock);
  EXPECT_EQ((*clock)["bg"], "#5FBF00");
  const Rect frame = rectOf(*clock);

  // Hours and minutes of now, the seconds moving on, the date of today.
  const std::string time = text(IDC_CLOCK_TIME);
  EXPECT_TRUE(time == now(" %H:%M") || time == now(" %H:%M", 1)) << time;
  const std::string seconds = text(IDC_CLOCK_SECONDS);
  EXPECT_EQ(seconds.size(), 3u);
  EXPECT_TRUE(e2e::waitUntil([&] { return text(IDC_CLOCK_SECONDS) != seconds; }, 3000));
  EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), now("%a %d"));

  // On the screen: the frame's green between its edge lines and the buttons, the time field's
  // yellow text on black.
  auto left = control(IDC_CLOCK_BORDERLEFT), bottom = control(IDC_CLOCK_BORDERBOTTOM);
  ASSERT_TRUE(left && bottom);
  const int gapX = frame.x + (*left)["cx"].get<int>(), gapY = frame.y + (*bottom)["cy"].get<int>();
  EXPECT_TRUE(
      e2e::waitUntil([&] { return run_->display().pixel(gapX, rootY(gapY)) == kClockGreen; }));
  auto field = control(IDC_CLOCK_TIME);
  ASSERT_TRUE(field);
  const Rect f = rectOf(*field);
  int yellow = 0, black = 0;
  for (int y = f.y; y < f.y + f.cy; ++y) {
    for (int x = f.x; x < f.x + f.cx; ++x) {
      uint32_t p = run_->display().pixel(x, rootY(y));
      yellow += p == kFieldYellow;
      black += p == 0;
    }
  }
  EXPECT_GT(yellow, 20);
  EXPECT_GT(black, f.cx * f.cy / 2);

  // In the window list under the program title, with the program's icon (the window manager
  // would give it a default icon of its own otherwise).
  Display *c = run_->display().connection();
  const Window client = clientWindow();
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char *data = nullptr;
  ASSERT_EQ(XGetWindowProperty(c, client, XInternAtom(c, "_NET_WM_ICON", False), 0, 2 + 48 * 48,
                               False, XA_CARDINAL, &type, &format, &count, &remaining, &data),
            Success);
  ASSERT_EQ(count, 2u + 48 * 48);
  const auto *icon = reinterpret_cast<unsigned long *>(data);
  EXPECT_EQ(icon[0], 48u);
  EXPECT_EQ(icon[1], 48u);
  cairo_surface_t *png = cairo_image_surface_create_from_png(
      (fs::path(std::getenv("TAMZEL_TEST_SOURCE_DIR")) / "data/icons/tamzel-48.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  const auto *pixels = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(png));
  const int stride = cairo_image_surface_get_stride(png) / 4;
  int same = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // Both alpha values agree (the property holds 32-bit values in longs, and unpremultiplied
      // colours).
      same += ((icon[2 + y * 48 + x] & 0xffffffffu) >> 24) == (pixels[y * stride + x] >> 24);
    }
  }
  EXPECT_EQ(same, 48 * 48);
  cairo_surface_destroy(png);
  XFree(data);
}

TEST_F(ClockOnXvfb, ButtonTwoOpensTheMenuAndCloseEndsTheProgramKeepingItsPlace) {
  start();
  auto clock = clockWindow();
  ASSERT_TRUE(clock);
  const Rect before = rectOf(*clock);
  auto field = control(IDC_CLOCK_TIME);
  ASSERT_TRUE(field);

  // Dragged by its time field, 120 pixels right and 80 up, in steps.
  auto grab = run_->rootPoint(*field, 6, 6);
  const int gx = std::stoi(grab[0]), gy = std::stoi(grab[1]);
  ASSERT_TRUE(xdotool({"mousemove", grab[0], grab[1], "mousedown", "1"}));
  for (int step = 1; step <= 4; ++step) {
    ASSERT_TRUE(
        xdotool({"mousemove", std::to_string(gx + 30 * step), std::to_string(gy - 20 * step)}));
  }
  ASSERT_TRUE(xdotool({"mouseup", "1"}));
  Rect moved;
  ASSERT_TRUE(e2e::waitUntil([&] {
    auto c = clockWindow();
    if (c) moved = rectOf(*c);
    return moved.x == before.x + 120 && moved.y == before.y + 80;
  })) << moved.x
      << "," << moved.y;

  // Button 2 opens menu 140 at the pointer; its mnemonic "c" chooses "~Close".
  field = control(IDC_CLOCK_TIME);
  ASSERT_TRUE(field);
  ASSERT_TRUE(run_->clickCentre(*field, 3));
  std::optional<Json> menu;
  ASSERT_TRUE(e2e::waitUntil([&] { return (menu = openMenu()).has_value(); }));
  EXPECT_EQ((*menu)["id"], ID_CLOCK_CONTEXTMENU);
  ASSERT_TRUE(xdotool({"key", "c"}));
  const auto status = run_->process().wait(10000);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0);

  // The next start puts the window where it was.
  start();
  clock = clockWindow();
  ASSERT_TRUE(clock);
  EXPECT_EQ(rectOf(*clock).x, moved.x);
  EXPECT_EQ(rectOf(*clock).y, moved.y);
}

TEST_F(ClockOnXvfb, TheZoneButtonsMenuSwitchesTheZoneAndTheHelperShowsItsNameAndCities) {
  // JST's place in the table and its text: Japan has no summer time, so its time is UTC plus
  // nine hours on any day the test runs.
  std::ifstream table(run_->folder() / "timezone.ttx");
  std::string line, cities;
  int zoneIndex = 0;
  for (int zone = 0; std::getline(table, line);) {
    std::string code = line.substr(0, line.find('#'));
    std::istringstream words(code);
    std::string abbrev, offset;
    if (!(words >> abbrev >> offset)) continue;
    ++zone;
    if (abbrev == "JST") {
      zoneIndex = zone;
      std::getline(words >> std::ws, cities);
      break;
    }
  }
  ASSERT_GT(zoneIndex, 0);
  start();
  auto button = control(IDC_CLOCK_ZONEBUTTON);
  ASSERT_TRUE(button);
  ASSERT_TRUE(run_->clickCentre(*button));
  std::optional<Json> menu;
  ASSERT_TRUE(e2e::waitUntil([&] { return (menu = openMenu()).has_value(); }));
  EXPECT_EQ((*menu)["id"], ID_ZONEMENU);
  // "~LOCAL" is highlighted: JST lies that many items further down.  The pointer goes out of
  // the menu's way first, so that it highlights no item itself.
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(run_->display().width() - 1), "0"}));
  for (int i = 0; i < zoneIndex; ++i) ASSERT_TRUE(xdotool({"key", "Down"}));
  ASSERT_TRUE(xdotool({"key", "Return"}));

  ASSERT_TRUE(e2e::waitUntil([&] { return text(IDC_CLOCK_ZONELABEL) == "JST"; }))
      << text(IDC_CLOCK_ZONELABEL);
  const std::string time = text(IDC_CLOCK_TIME);
  EXPECT_TRUE(time == utcNow(" %H:%M", 9 * 60) || time == utcNow(" %H:%M", 9 * 60 - 1)) << time;
  auto helper = windowdump::findWindow(*run_->dump(), ID_ZONEHELPER, "WC_FRAME");
  ASSERT_TRUE(helper);
  EXPECT_EQ((*helper)["visible"], true);
  std::string shown = text(IDC_HELPER_TEXT, ID_ZONEHELPER);
  while (!cities.empty() && cities.back() == ' ') cities.pop_back();
  EXPECT_EQ(shown, cities);
}

// The zone menu of the shipped table runs in columns.  From "~LOCAL", Right moves to the column
// beside it (a zone other than the first) and Left back to "~LOCAL"; a letter moves to the
// next zone that starts with it: "J" to JST, "a" to the first zone with A and "a" again to the
// second (the shipped table's zones without a zone database name show their own abbreviation).
TEST_F(ClockOnXvfb, TheZoneMenuIsWalkedByColumnsAndByLetters) {
  start();
  std::vector<std::string> zones;
  std::ifstream table(run_->folder() / "timezone.ttx");
  for (std::string line; std::getline(table, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string abbrev, offset;
    if (words >> abbrev >> offset) zones.push_back(abbrev);
  }
  ASSERT_FALSE(zones.empty());
  const std::string firstZone = zones.front();
  std::vector<std::string> withA;
  for (const std::string &zone : zones)
    if (zone[0] == 'A') withA.push_back(zone);
  ASSERT_GE(withA.size(), 2u);
  const std::string local = text(IDC_CLOCK_ZONELABEL);
  // Opens the menu with "~LOCAL" highlighted and chooses with the keys and Enter; the label
  // shows the zone from the clock's next tick.
  const auto chooseWith = [&](const std::vector<std::string> &keys) {
    auto button = control(IDC_CLOCK_ZONEBUTTON);
    ASSERT_TRUE(button && run_->clickCentre(*button));
    ASSERT_TRUE(e2e::waitUntil([&] { return openMenu().has_value(); })) << "no menu";
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(run_->display().width() - 1), "0"}));
    std::vector<std::string> all = keys;
    all.push_back("Return");
    ASSERT_TRUE(run_->keys(all));
    ASSERT_TRUE(e2e::waitUntil([&] { return !openMenu().has_value(); })) << "the menu stays";
  };
  const auto shows = [&](const std::function<bool(const std::string &)> &zone) {
    return e2e::waitUntil([&] { return zone(text(IDC_CLOCK_ZONELABEL)); }, 5000);
  };
  chooseWith({"Right"});
  EXPECT_TRUE(shows([&](const std::string &z) { return z != local && z != firstZone; }))
      << "Right did not move across: " << text(IDC_CLOCK_ZONELABEL);
  chooseWith({"Right", "Left"});
  EXPECT_TRUE(shows([&](const std::string &z) { return z == local; })) << text(IDC_CLOCK_ZONELABEL);
  chooseWith({"J"});
  EXPECT_TRUE(shows([](const std::string &z) { return z == "JST"; })) << text(IDC_CLOCK_ZONELABEL);
  chooseWith({"a", "a"});
  EXPECT_TRUE(shows([&](const std::string &z) { return z == withA[1]; }))
      << text(IDC_CLOCK_ZONELABEL) << ", not " << withA[1];
}

// The launcher that cannot prepare the data folder starts the program in the installed one and
// says why in TAMZEL_DATA_FOLDER_ERROR: the program tells the user in one message box, beside
// the running clock, where it runs instead.
TEST_F(ClockOnXvfb, TheLaunchersWordThatTheDataFolderIsUnpreparedIsShown) {
  const std::string problem =
      "The data folder /home/u/.local/share/tamzel could not be prepared: it could not be made "
      "(mkdir: cannot create directory '/home/u/.local': Read-only file system).";
  start({}, {"TAMZEL_DATA_FOLDER_ERROR=" + problem});
  std::optional<Json> box, ok;
  const auto findBox = [&] {
    auto d = run_->dump();
    if (!d) return false;
    for (const Json &w : (*d)["windows"]) {
      if (w["class"] == "WC_MESSAGEBOX" && w["visible"] == true) {
        box = windowdump::child(*d, w, 0xFFFE);
        ok = windowdump::child(*d, w, 1);  // "OK"
        return (w["text"] == "Tamzel - Data folder");
      }
    }
    return false;
  };
  ASSERT_TRUE(e2e::waitUntil(findBox, 10000)) << "no message box";
  const std::string text = (*box)["text"];
  EXPECT_EQ(text.rfind(problem, 0), 0u) << text;
  EXPECT_NE(text.find("Tamzel runs with the installed files of " +
                      std::filesystem::canonical(run_->folder()).string()),
            std::string::npos)
      << text;
  EXPECT_TRUE(clockWindow().has_value()) << "the clock does not run beside the box";
  run_->display().saveScreenshot((run_->folder() / "data-folder.png").string());
  ASSERT_TRUE(run_->clickCentre(*ok));
  EXPECT_TRUE(e2e::waitUntil([&] { return !findBox(); }, 5000)) << "the box stays";
}

TEST_F(ClockOnXvfb, AFixedTimeUnderFaketimeGivesTheDateButtonText) {
  if (!ProgramRun::haveFakeTime()) GTEST_SKIP() << "libfaketime is needed";
  if (!ProgramRun::fakeTimeWorks())
    GTEST_SKIP() << "libfaketime and clang's AddressSanitizer do not mix";
  // 03:30 on 1 March 2024 in Central Europe: in New York it is still 29 February, a Thursday.
  start({"-ainit", "EST"}, ProgramRun::fakeTime("2024-03-01 03:30:00"));
  EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), "Thu 29");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "EST");
  const std::string time = text(IDC_CLOCK_TIME);
  EXPECT_TRUE(time == " 21:30" || time == " 21:31") << time;
}

// A summer morning in Berlin, with the system's zone database behind TZ and the shipped table:
// Tokyo is seven hours ahead, not the eight of standard time, and the local label is CEST.
TEST_F(ClockOnXvfb, InBerlinsSummerTokyoShowsItsRightTime) {
  if (!ProgramRun::haveFakeTime()) GTEST_SKIP() << "libfaketime is needed";
  if (!ProgramRun::fakeTimeWorks())
    GTEST_SKIP() << "libfaketime and clang's AddressSanitizer do not mix";
  start({"-ainit", "JST"}, ProgramRun::fakeTime("2027-07-02 08:00:00"), "TZ=Europe/Berlin");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "JST");
  EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), "Fri 02");
  std::string time = text(IDC_CLOCK_TIME);
  EXPECT_TRUE(time == " 15:00" || time == " 15:01") << time;

  // Berlin itself, as a named zone of the table: its summer time and its summer label.
  run_->process().stop();
  start({"-ainit", "CET"}, ProgramRun::fakeTime("2027-07-02 08:00:00"), "TZ=Europe/Berlin");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "CEST");
  time = text(IDC_CLOCK_TIME);
  EXPECT_TRUE(time == " 08:00" || time == " 08:01") << time;
}

}  // namespace
