// The calendar of the real program on a private Xvfb with openbox, at a fixed date through
// libfaketime, driven with xdotool and checked through the window-tree dump: the clock's date
// button opens a calendar at today's month with ISO week numbers from the shipped macro, the
// slider's arrow button moves it a month on, and a second press opens a second calendar that
// keeps its own month; a week-number macro that catches every halt leaves the clock ticking.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/programrun.h"

namespace {

using e2e::ProgramRun;
using windowdump::child;
using windowdump::Json;

constexpr unsigned long kClock = 100, kDateButton = 103, kSeconds = 111, kCalendar = 300,
                        kTitle = 330, kMarker = 311, kSlider = 305, kFirstWeek = 341,
                        kFirstDay = 357;

class CalendarE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!ProgramRun::available(&why, true)) GTEST_SKIP() << why;
    run_ = std::make_unique<ProgramRun>(
        "calendar-e2e",
        std::vector<std::string>{"timezone.ttx", "weeknum.trx", "runagend.trx", "tamzel.hlp"});
    ASSERT_TRUE(run_->ready());
    // Not a first run, so that no setup dialog stands in the way.
    ASSERT_TRUE(run_->seedReturningUser());
  }

  // The program in its data folder without the start-up logo, on 10 February 2024 (a Saturday)
  // at 10:00 UTC where libfaketime can be used; it waits until the clock window shows.
  void start() {
    std::vector<std::string> env{"TZ=UTC0", "LC_ALL=C"};
    if (ProgramRun::fakeTimeWorks()) {
      for (const std::string &v : ProgramRun::fakeTime("2024-02-10 10:00:00")) env.push_back(v);
    } else {
      const std::chrono::year_month_day now{
          std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
      today_ = Today{static_cast<int>(now.year()), unsigned{now.month()}, unsigned{now.day()}};
    }
    ASSERT_TRUE(run_->start({"-glogo-"}, env));
    ASSERT_TRUE(run_->waitForWindow("^Tamzel$")) << "the clock window did not appear";
  }

  // The dump once the clock window shows, and the clock's frame in it.
  std::optional<Json> clockShowing(std::optional<Json> *clock) {
    std::optional<Json> d = run_->dumpWhen([](const Json &j) {
      auto frame = windowdump::findWindow(j, kClock, "WC_FRAME");
      return frame && (*frame)["showing"] == true;
    });
    if (d) *clock = windowdump::findWindow(*d, kClock, "WC_FRAME");
    return d;
  }

  static std::vector<Json> calendars(const Json &d) {
    std::vector<Json> found;
    for (const Json &w : d["windows"]) {
      if (w["id"] == kCalendar && w["parent"] == 0 && w["visible"] == true) found.push_back(w);
    }
    return found;
  }

  // The day the program runs on: 10 February 2024 under libfaketime, else today (UTC).
  struct Today {
    int year;
    unsigned month;
    unsigned day;
  };
  Today today_{2024, 2, 10};

  std::unique_ptr<ProgramRun> run_;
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
  std::optional<Json> clock;
  std::optional<Json> d = clockShowing(&clock);
  ASSERT_TRUE(d.has_value()) << "no window dump";
  ASSERT_TRUE(clock.has_value());
  const Json button = child(*d, *clock, kDateButton);
  ASSERT_FALSE(button.is_null());
  ASSERT_TRUE(run_->clickCentre(button));

  d = run_->dumpWhen([](const Json &j) { return calendars(j).size() == 1; });
  ASSERT_TRUE(d.has_value()) << "no window dump";
  ASSERT_EQ(calendars(*d).size(), 1u);
  Json calendar = calendars(*d)[0];
  EXPECT_EQ(calendar["owner"], (*clock)["hwnd"]);
  const MonthView shown = viewOf(today.year, today.month);
  EXPECT_EQ(child(*d, calendar, kTitle)["text"], shown.title);
  EXPECT_EQ(child(*d, calendar, kMarker)["text"], std::to_string(today.day));
  if (shown.firstCell > 0) {
    EXPECT_EQ(child(*d, calendar, kFirstDay + shown.firstCell - 1)["visible"], false);
  }
  EXPECT_EQ(child(*d, calendar, kFirstDay + shown.firstCell)["text"], "1");
  EXPECT_EQ(child(*d, calendar, kFirstDay + shown.firstCell)["visible"], true);
  EXPECT_EQ(child(*d, calendar, kFirstDay + shown.firstCell + shown.days - 1)["text"],
            std::to_string(shown.days));
  // ISO weeks from the shipped weeknum.trx.
  for (size_t row = 0; row < shown.weeks.size(); ++row) {
    EXPECT_EQ(child(*d, calendar, kFirstWeek + row)["text"], std::to_string(shown.weeks[row]))
        << row;
  }

  // The slider's arrow buttons stand at its left end: decrease, then increase.
  const Json slider = child(*d, calendar, kSlider);
  const int arrow = std::min(slider["cy"].get<int>(), 16);
  ASSERT_TRUE(run_->click(slider, arrow + arrow / 2, slider["cy"].get<int>() / 2));
  const bool december = today.month == 12;
  const MonthView next =
      viewOf(december ? today.year + 1 : today.year, december ? 1 : today.month + 1);
  d = run_->dumpWhen([&](const Json &j) {
    auto open = calendars(j);
    return open.size() == 1 && child(j, open[0], kTitle)["text"] == next.title;
  });
  ASSERT_TRUE(d.has_value()) << "no window dump";
  ASSERT_EQ(calendars(*d).size(), 1u);
  calendar = calendars(*d)[0];
  EXPECT_EQ(child(*d, calendar, kTitle)["text"], next.title);
  EXPECT_EQ(child(*d, calendar, kFirstWeek)["text"], std::to_string(next.weeks[0]));

  // A second calendar opens at today's month; the first keeps the next one.
  ASSERT_TRUE(run_->clickCentre(button));
  d = run_->dumpWhen([](const Json &j) { return calendars(j).size() == 2; });
  ASSERT_TRUE(d.has_value()) << "no window dump";
  ASSERT_EQ(calendars(*d).size(), 2u);
  std::vector<std::string> titles;
  for (const Json &open : calendars(*d)) titles.push_back(child(*d, open, kTitle)["text"]);
  std::vector<std::string> expected{shown.title, next.title};
  std::sort(titles.begin(), titles.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(titles, expected);
}

// A week-number macro that catches every halt (it froze the clock for good when the macros ran
// in the clock's process): the calendar opens with the failure's -4 in every row, the clock's
// seconds go on while it is open and its month changes, and the mended macro numbers the next
// calendar.
TEST_F(CalendarE2e, AWeekNumberMacroThatCatchesEveryHaltLeavesTheClockTicking) {
  std::filesystem::remove(run_->folder() / "weeknum.trx");
  std::ofstream(run_->folder() / "weeknum.trx") << "signal on halt; do forever; nop; end\n"
                                                   "halt: signal on halt; do forever; nop; end\n";
  start();
  std::optional<Json> clock;
  std::optional<Json> d = clockShowing(&clock);
  ASSERT_TRUE(d.has_value()) << "no window dump";
  ASSERT_TRUE(clock.has_value());
  const Json button = child(*d, *clock, kDateButton);
  ASSERT_TRUE(run_->clickCentre(button));

  const auto opened = std::chrono::steady_clock::now();
  d = run_->dumpWhen([](const Json &j) { return calendars(j).size() == 1; });
  ASSERT_TRUE(d.has_value()) << "no window dump: the clock does not answer";
  ASSERT_EQ(calendars(*d).size(), 1u);
  // Up to six calls of a quarter of a second and a little, and the dump's own turn.
  EXPECT_LT(std::chrono::steady_clock::now() - opened, std::chrono::seconds(5));
  const Json calendar = calendars(*d)[0];
  for (unsigned long row = 0; row < 4; ++row) {
    EXPECT_EQ(child(*d, calendar, kFirstWeek + row)["text"], "-4") << row;
  }

  // The seconds go on, also across a month change with six more calls that overrun.
  const auto secondsShown = [&](const Json &j) {
    return child(j, *windowdump::findWindow(j, kClock, "WC_FRAME"), kSeconds)["text"];
  };
  const Json before = secondsShown(*d);
  d = run_->dumpWhen([&](const Json &j) { return secondsShown(j) != before; }, 5000);
  ASSERT_TRUE(d.has_value());
  EXPECT_NE(secondsShown(*d), before);
  const Json slider = child(*d, calendar, kSlider);
  const int arrow = std::min(slider["cy"].get<int>(), 16);
  const std::string title = child(*d, calendar, kTitle)["text"];
  ASSERT_TRUE(run_->click(slider, arrow + arrow / 2, slider["cy"].get<int>() / 2));
  d = run_->dumpWhen([&](const Json &j) {
    auto open = calendars(j);
    return open.size() == 1 && child(j, open[0], kTitle)["text"] != title;
  });
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(child(*d, calendars(*d)[0], kFirstWeek)["text"], "-4");
  const Json later = secondsShown(*d);
  d = run_->dumpWhen([&](const Json &j) { return secondsShown(j) != later; }, 5000);
  ASSERT_TRUE(d.has_value());
  EXPECT_NE(secondsShown(*d), later);

  // The next calendar adds the mended macro and numbers its weeks.
  std::ofstream(run_->folder() / "weeknum.trx", std::ios::trunc) << "return 7\n";
  ASSERT_TRUE(run_->clickCentre(button));
  d = run_->dumpWhen([](const Json &j) { return calendars(j).size() == 2; });
  ASSERT_TRUE(d.has_value());
  ASSERT_EQ(calendars(*d).size(), 2u);
  std::vector<std::string> firstWeeks;
  for (const Json &open : calendars(*d)) firstWeeks.push_back(child(*d, open, kFirstWeek)["text"]);
  std::sort(firstWeeks.begin(), firstWeeks.end());
  EXPECT_EQ(firstWeeks, (std::vector<std::string>{"-4", "7"}));
}

}  // namespace
