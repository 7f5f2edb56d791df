// The calendar of the real program on a private Xvfb with openbox, at a fixed date through
// libfaketime, driven with xdotool and checked through the window-tree dump: the clock's date
// button opens a calendar at today's month with ISO week numbers from the shipped macro, the
// slider's arrow button moves it a month on, and a second press opens a second calendar that
// keeps its own month.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dumpreader.h"
#include "harness/display.h"
#include "pm/profile.h"

namespace fs = std::filesystem;

namespace {

using e2e::Process;
using e2e::VirtualDisplay;
using windowdump::Json;

constexpr const char *kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// clang's AddressSanitizer run time is linked into the program and deadlocks in its allocator
// when libfaketime is preloaded; that build runs at the real date.
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFakeTimeWorks = false;
#else
constexpr bool kFakeTimeWorks = true;
#endif
#else
constexpr bool kFakeTimeWorks = true;
#endif
constexpr unsigned long kClock = 100, kDateButton = 103, kCalendar = 300, kTitle = 330,
                        kMarker = 311, kSlider = 305, kFirstWeek = 341, kFirstDay = 357;

class CalendarE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::haveProgram("Xvfb") || !e2e::haveProgram("xdotool") || !e2e::haveProgram("openbox") ||
        !fs::exists(kFakeTime)) {
      GTEST_SKIP() << "Xvfb, xdotool, openbox and libfaketime are needed";
    }
    const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
    const char *build = std::getenv("TAMZEL_BUILD_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(build, nullptr);
    program_ = std::string(build) + "/bin/tamzel";
    folder_ = fs::path(::testing::TempDir()) /
              ("calendar-e2e-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    for (const char *name : {"timezone.ttx", "weeknum.trx", "runagend.trx", "tamzel.hlp"}) {
      fs::copy_file(fs::path(source) / "data" / name, folder_ / name,
                    fs::copy_options::overwrite_existing);
    }
    // Not a first run, so that no setup dialog stands in the way.
    setenv("TAMZEL_USER_PROFILE", (folder_ / "user.db").c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", (folder_ / "system.db").c_str(), 1);
    const std::string version = std::string("C 2.0") + std::string(27, '\0');
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "Version", version.data(),
                                    static_cast<ULONG>(version.size())));
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display_->ok());
    ASSERT_TRUE(display_->startWindowManager());
  }

  void TearDown() override {
    if (HasFailure() && display_ && display_->ok()) {
      const std::string shot = (folder_ / "screen.png").string();
      if (display_->saveScreenshot(shot)) std::fprintf(stderr, "screenshot: %s\n", shot.c_str());
    }
    if (HasFailure() && app_) {
      const std::optional<int> status = app_->wait(0);
      std::fprintf(stderr, "program %s\n",
                   status ? ("ended with " + std::to_string(*status)).c_str() : "still runs");
      std::ifstream err(folder_ / "program.err");
      std::fprintf(stderr, "its messages:\n%s\n",
                   std::string(std::istreambuf_iterator<char>(err), {}).c_str());
    }
    app_.reset();
    display_.reset();
  }

  // The program in its data folder, on 10 February 2024 (a Saturday) at 10:00 UTC where
  // libfaketime can be used.
  void start() {
    std::vector<std::string> env = display_->environment();
    env.push_back("TAMZEL_USER_PROFILE=" + (folder_ / "user.db").string());
    env.push_back("TAMZEL_SYSTEM_PROFILE=" + (folder_ / "system.db").string());
    env.push_back("TAMZEL_BEEP_LOG=" + (folder_ / "beeps.log").string());
    env.push_back("TAMZEL_DUMP=" + dumpPath());
    env.push_back("TAMZEL_SCALE=1");
    env.push_back("TZ=UTC0");
    env.push_back("LC_ALL=C");
    if (kFakeTimeWorks) {
      env.push_back(std::string("LD_PRELOAD=") + kFakeTime);
      env.push_back("FAKETIME=@2024-02-10 10:00:00");
    } else {
      const std::chrono::year_month_day now{
          std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
      today_ = Today{static_cast<int>(now.year()), unsigned{now.month()}, unsigned{now.day()}};
    }
    // g++'s sanitizer run time need not come first when libfaketime is preloaded.
    env.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    // Without the start-up logo; its messages go to a file of the folder, shown when the test
    // fails.
    const fs::path here = fs::current_path();
    fs::current_path(folder_);
    app_ = std::make_unique<Process>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" -glogo- 2>program.err", program_},
        env);
    fs::current_path(here);
    ASSERT_TRUE(app_->started());
    // The dump answers SIGUSR1 only once the program runs its windows; before, the signal would
    // end it.  Its clock window is on the display by then.
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
          return display_->xdotool({"search", "--onlyvisible", "--name", "^Tamzel$"});
        },
        30000))
        << "the clock window did not appear";
  }

  std::string dumpPath() const { return (folder_ / "windows.json").string(); }

  // A dump written after now: the program is asked for one and the file waited for.
  Json dump() {
    fs::remove(dumpPath());
    Json result;
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
          if (auto read = windowdump::readDump(dumpPath())) {
            result = *read;
            return true;
          }
          return false;
        },
        5000, [&] { kill(app_->pid(), SIGUSR1); }))
        << "no window dump";
    return result;
  }

  // Waits for a dump that satisfies the condition.
  Json dumpWhen(const std::function<bool(const Json &)> &condition, int timeoutMs = 20000) {
    Json last;
    e2e::waitUntil(
        [&] {
          last = dump();
          return condition(last);
        },
        timeoutMs);
    return last;
  }

  static std::vector<Json> calendars(const Json &d) {
    std::vector<Json> found;
    for (const Json &w : d["windows"]) {
      if (w["id"] == kCalendar && w["parent"] == 0 && w["visible"] == true) found.push_back(w);
    }
    return found;
  }

  // The child with an id of a top-level window.
  static Json child(const Json &d, const Json &parent, unsigned long id) {
    for (const Json &w : d["windows"]) {
      if (w["id"] == id && w["parent"] == parent["hwnd"]) return w;
    }
    return Json();
  }

  // Clicks the point of a window at (dx, dy) from its bottom left (desktop pixels).
  bool click(const Json &window, int dx, int dy) {
    const int x = window["x"].get<int>() + dx;
    const int y = display_->height() - 1 - (window["y"].get<int>() + dy);
    return display_->xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }
  bool clickCentre(const Json &window) {
    return click(window, window["cx"].get<int>() / 2, window["cy"].get<int>() / 2);
  }

  // The day the program runs on: 10 February 2024 under libfaketime, else today (UTC).
  struct Today {
    int year;
    unsigned month;
    unsigned day;
  };
  Today today_{2024, 2, 10};

  std::string program_;
  fs::path folder_;
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Process> app_;
};

// What a month shows, computed here: its title, the cell of its first day in a Monday-first
// grid, its length and the ISO week of each row's reference day (7r + 1, or the last day).
struct MonthView {
  std::string title;
  int firstCell = 0;
  int days = 0;
  std::vector<int> weeks;
};

MonthView viewOf(int year, unsigned month) {
  using namespace std::chrono;
  static const char *const kNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
  MonthView view;
  view.title = std::string(kNames[month - 1]) + " " + std::to_string(year);
  const sys_days first{std::chrono::year{year} / std::chrono::month{month} / 1};
  view.firstCell = static_cast<int>((weekday{first}.c_encoding() + 6) % 7);
  view.days = static_cast<int>(unsigned{
      year_month_day_last{std::chrono::year{year} / std::chrono::month{month} / last}.day()});
  const int rows = (view.firstCell + view.days + 6) / 7;
  for (int row = 0; row < rows; ++row) {
    const sys_days day = first + days{std::min(7 * row + 1, view.days) - 1};
    const int isoWeekday = static_cast<int>(weekday{day}.iso_encoding());
    const sys_days thursday = day + days{4 - isoWeekday};
    const sys_days january1{year_month_day{thursday}.year() / January / 1};
    view.weeks.push_back(static_cast<int>((thursday - january1).count()) / 7 + 1);
  }
  return view;
}

TEST_F(CalendarE2e, TheDateButtonOpensTodaysMonthAndTheSliderMovesIt) {
  start();
  const Today today = today_;
  Json d = dumpWhen([](const Json &j) {
    auto clock = windowdump::findWindow(j, kClock, "WC_FRAME");
    return clock && (*clock)["showing"] == true;
  });
  const auto clock = windowdump::findWindow(d, kClock, "WC_FRAME");
  ASSERT_TRUE(clock.has_value());
  const Json button = child(d, *clock, kDateButton);
  ASSERT_FALSE(button.is_null());
  ASSERT_TRUE(clickCentre(button));

  d = dumpWhen([](const Json &j) { return calendars(j).size() == 1; });
  ASSERT_EQ(calendars(d).size(), 1u);
  Json calendar = calendars(d)[0];
  EXPECT_EQ(calendar["owner"], (*clock)["hwnd"]);
  const MonthView shown = viewOf(today.year, today.month);
  EXPECT_EQ(child(d, calendar, kTitle)["text"], shown.title);
  EXPECT_EQ(child(d, calendar, kMarker)["text"], std::to_string(today.day));
  if (shown.firstCell > 0) {
    EXPECT_EQ(child(d, calendar, kFirstDay + shown.firstCell - 1)["visible"], false);
  }
  EXPECT_EQ(child(d, calendar, kFirstDay + shown.firstCell)["text"], "1");
  EXPECT_EQ(child(d, calendar, kFirstDay + shown.firstCell)["visible"], true);
  EXPECT_EQ(child(d, calendar, kFirstDay + shown.firstCell + shown.days - 1)["text"],
            std::to_string(shown.days));
  // ISO weeks from the shipped weeknum.trx.
  for (size_t row = 0; row < shown.weeks.size(); ++row) {
    EXPECT_EQ(child(d, calendar, kFirstWeek + row)["text"], std::to_string(shown.weeks[row]))
        << row;
  }

  // The slider's arrow buttons stand at its left end: decrease, then increase.
  const Json slider = child(d, calendar, kSlider);
  const int arrow = std::min(slider["cy"].get<int>(), 16);
  ASSERT_TRUE(click(slider, arrow + arrow / 2, slider["cy"].get<int>() / 2));
  const bool december = today.month == 12;
  const MonthView next =
      viewOf(december ? today.year + 1 : today.year, december ? 1 : today.month + 1);
  d = dumpWhen([&](const Json &j) {
    auto open = calendars(j);
    return open.size() == 1 && child(j, open[0], kTitle)["text"] == next.title;
  });
  calendar = calendars(d)[0];
  EXPECT_EQ(child(d, calendar, kTitle)["text"], next.title);
  EXPECT_EQ(child(d, calendar, kFirstWeek)["text"], std::to_string(next.weeks[0]));

  // A second calendar opens at today's month; the first keeps the next one.
  ASSERT_TRUE(clickCentre(button));
  d = dumpWhen([](const Json &j) { return calendars(j).size() == 2; });
  ASSERT_EQ(calendars(d).size(), 2u);
  std::vector<std::string> titles;
  for (const Json &open : calendars(d)) titles.push_back(child(d, open, kTitle)["text"]);
  std::vector<std::string> expected{shown.title, next.title};
  std::sort(titles.begin(), titles.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(titles, expected);
}

}  // namespace
