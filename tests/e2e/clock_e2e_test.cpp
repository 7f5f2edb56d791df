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
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "dumpreader.h"
#include "harness/display.h"
#include "pm/profile.h"
#include "support/privatefolder.h"
#include "tamzelrc.h"

namespace {

namespace fs = std::filesystem;
using e2e::Process;
using e2e::VirtualDisplay;
using windowdump::Json;

// clang's AddressSanitizer run time, linked into the program, deadlocks in its allocator when
// libfaketime is preloaded: that build leaves the fixed-time test out.
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFakeTimeWorks = false;
#else
constexpr bool kFakeTimeWorks = true;
#endif
#else
constexpr bool kFakeTimeWorks = true;
#endif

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
    if (!e2e::haveProgram("Xvfb") || !e2e::haveProgram("xdotool") || !e2e::haveProgram("openbox")) {
      GTEST_SKIP() << "Xvfb, xdotool and openbox are needed";
    }
    const fs::path source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
    for (const char *file : {"timezone.ttx", "tamzel.hlp"}) {
      fs::copy_file(source / "data" / file, folder_.file(file));
    }
    folder_.enter();  // the program reads its files from the folder it starts in
    seedProfile();
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display_->ok());
    ASSERT_TRUE(display_->startWindowManager());
  }

  void TearDown() override {
    if (HasFailure() && display_ && display_->ok()) {
      const std::string shot = folder_.file("screen.png").string();
      if (display_->saveScreenshot(shot)) std::fprintf(stderr, "screenshot: %s\n", shot.c_str());
    }
    app_.reset();
    display_.reset();
  }

  // A profile of this release (no first-run help), without the logo, with the local zone taken
  // from TZ and the world map on.
  void seedProfile() {
    std::string options(156, '\0');
    options[4] = 1;   // showWorldMap
    options[8] = 1;   // helperWindowMode
    options[16] = 1;  // localZoneSource: the TZ variable
    options[88] = 1;  // suppressLogo
    std::string version(32, '\0');
    memcpy(version.data(), "C 2.0", 5);
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "OptionData", options.data(),
                                    static_cast<ULONG>(options.size())));
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "Version", version.data(),
                                    static_cast<ULONG>(version.size())));
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env = display_->environment();
    env.push_back("TAMZEL_USER_PROFILE=" + folder_.file("user.db").string());
    env.push_back("TAMZEL_SYSTEM_PROFILE=" + folder_.file("system.db").string());
    env.push_back("TAMZEL_BEEP_LOG=" + folder_.file("beep.log").string());
    env.push_back("TAMZEL_DUMP=" + folder_.file("dump.json").string());
    env.push_back("TAMZEL_SCALE=1");
    env.push_back(kTimeZone);
    env.push_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
    return env;
  }

  static std::string program() {
    return std::string(std::getenv("TAMZEL_BUILD_DIR")) + "/bin/tamzel";
  }

  // Starts the program with more variables in its environment and waits until its clock window
  // is on the screen.
  void start(const std::vector<std::string> &options = {},
             const std::vector<std::string> &moreEnvironment = {}) {
    std::vector<std::string> argv{program()};
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<std::string> env = environment();
    env.insert(env.end(), moreEnvironment.begin(), moreEnvironment.end());
    app_ = std::make_unique<Process>(argv, env);
    ASSERT_TRUE(app_->started());
    ASSERT_TRUE(e2e::waitUntil([&] { return clientWindow() != None; }, 20000))
        << "the clock window did not appear";
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
          auto clock = clockWindow();
          return clock && (*clock)["showing"] == true;
        },
        10000));
  }

  // The program's windows, from a dump it writes when asked.
  std::optional<Json> dump() {
    const std::string path = folder_.file("dump.json").string();
    std::error_code ignored;
    fs::remove(path, ignored);
    kill(app_->pid(), SIGUSR1);
    std::optional<Json> got;
    e2e::waitUntil([&] { return (got = windowdump::readDump(path)).has_value(); }, 5000);
    return got;
  }
  std::optional<Json> clockWindow() {
    auto d = dump();
    if (!d) return std::nullopt;
    return windowdump::findWindow(*d, ID_CLOCKWINDOW, "WC_FRAME");
  }
  std::optional<Json> control(ULONG id, ULONG parentId = ID_CLOCKWINDOW) {
    auto d = dump();
    if (!d) return std::nullopt;
    auto parent = windowdump::findWindow(*d, parentId, "WC_FRAME");
    if (!parent) return std::nullopt;
    for (const Json &w : (*d)["windows"]) {
      if (w["id"] == id && w["parent"] == (*parent)["hwnd"]) return w;
    }
    return std::nullopt;
  }
  std::string text(ULONG id, ULONG parentId = ID_CLOCKWINDOW) {
    auto w = control(id, parentId);
    return w ? (*w)["text"].get<std::string>() : "(none)";
  }
  // A visible popup menu, if one is open.
  std::optional<Json> openMenu() {
    auto d = dump();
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
    Display *c = display_->connection();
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

  int rootY(int desktopY) const { return display_->height() - 1 - desktopY; }
  // A point inside a control, in root coordinates (origin top left), as xdotool wants it.
  std::vector<std::string> pointIn(const Rect &r, int dx, int dy) const {
    return {std::to_string(r.x + dx), std::to_string(rootY(r.y + dy))};
  }
  bool xdotool(std::vector<std::string> args) { return display_->xdotool(args); }
  bool moveAndClick(const Rect &r, const std::string &button) {
    auto at = pointIn(r, r.cx / 2, r.cy / 2);
    return xdotool({"mousemove", at[0], at[1], "click", button});
  }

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

  tamzeltest::PrivateFolder folder_{"clock-e2e"};
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Process> app_;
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
  EXPECT_TRUE(e2e::waitUntil([&] { return display_->pixel(gapX, rootY(gapY)) == kClockGreen; }));
  auto field = control(IDC_CLOCK_TIME);
  ASSERT_TRUE(field);
  const Rect f = rectOf(*field);
  int yellow = 0, black = 0;
  for (int y = f.y; y < f.y + f.cy; ++y) {
    for (int x = f.x; x < f.x + f.cx; ++x) {
      uint32_t p = display_->pixel(x, rootY(y));
      yellow += p == kFieldYellow;
      black += p == 0;
    }
  }
  EXPECT_GT(yellow, 20);
  EXPECT_GT(black, f.cx * f.cy / 2);

  // In the window list under the program title, with the program's icon (the window manager
  // would give it a default icon of its own otherwise).
  Display *c = display_->connection();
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
  auto grab = pointIn(rectOf(*field), 6, 6);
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
  ASSERT_TRUE(moveAndClick(rectOf(*field), "3"));
  std::optional<Json> menu;
  ASSERT_TRUE(e2e::waitUntil([&] { return (menu = openMenu()).has_value(); }));
  EXPECT_EQ((*menu)["id"], ID_CLOCK_CONTEXTMENU);
  ASSERT_TRUE(xdotool({"key", "c"}));
  const auto status = app_->wait(10000);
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
  // EST's place in the table and its text.
  std::ifstream table(folder_.file("timezone.ttx"));
  std::string line, cities;
  int estIndex = 0;
  for (int zone = 0; std::getline(table, line);) {
    std::string code = line.substr(0, line.find('#'));
    std::istringstream words(code);
    std::string abbrev, offset;
    if (!(words >> abbrev >> offset)) continue;
    ++zone;
    if (abbrev == "EST") {
      estIndex = zone;
      std::getline(words >> std::ws, cities);
      break;
    }
  }
  ASSERT_GT(estIndex, 0);
  start();
  auto button = control(IDC_CLOCK_ZONEBUTTON);
  ASSERT_TRUE(button);
  ASSERT_TRUE(moveAndClick(rectOf(*button), "1"));
  std::optional<Json> menu;
  ASSERT_TRUE(e2e::waitUntil([&] { return (menu = openMenu()).has_value(); }));
  EXPECT_EQ((*menu)["id"], ID_ZONEMENU);
  // "~LOCAL" is highlighted: EST lies that many items further down.  The pointer goes out of
  // the menu's way first, so that it highlights no item itself.
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(display_->width() - 1), "0"}));
  for (int i = 0; i < estIndex; ++i) ASSERT_TRUE(xdotool({"key", "Down"}));
  ASSERT_TRUE(xdotool({"key", "Return"}));

  ASSERT_TRUE(e2e::waitUntil([&] { return text(IDC_CLOCK_ZONELABEL) == "EST"; }))
      << text(IDC_CLOCK_ZONELABEL);
  const std::string time = text(IDC_CLOCK_TIME);
  EXPECT_TRUE(time == now(" %H:%M", 6 * 60) || time == now(" %H:%M", 6 * 60 + 1)) << time;
  auto helper = windowdump::findWindow(*dump(), ID_ZONEHELPER, "WC_FRAME");
  ASSERT_TRUE(helper);
  EXPECT_EQ((*helper)["visible"], true);
  std::string shown = text(IDC_HELPER_TEXT, ID_ZONEHELPER);
  while (!cities.empty() && cities.back() == ' ') cities.pop_back();
  EXPECT_EQ(shown, cities);
}

TEST_F(ClockOnXvfb, AFixedTimeUnderFaketimeGivesTheDateButtonText) {
  // The library of faketime, preloaded into the program itself (the faketime command would
  // stand between the test and the program, which is signalled for its dumps).
  const char *library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  if (!fs::exists(library)) GTEST_SKIP() << "libfaketime is needed";
  if (!kFakeTimeWorks) GTEST_SKIP() << "libfaketime and clang's AddressSanitizer do not mix";
  // 03:30 on 1 March 2024 in Central Europe: in New York it is still 29 February, a Thursday.
  start({"-ainit", "EST"}, {std::string("LD_PRELOAD=") + library, "FAKETIME=@2024-03-01 03:30:00"});
  EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), "Thu 29");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "EST");
  const std::string time = text(IDC_CLOCK_TIME);
  EXPECT_TRUE(time == " 21:30" || time == " 21:31") << time;
}

}  // namespace
