// The first start of the real program on Xvfb, with an empty profile: the clock's help panel
// and the setup dialog open by themselves; choosing a table zone as the local zone with the
// pointer and accepting with Enter makes the clock show the table's zones relative to it at
// once, and the choice is stored.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "commondata.h"
#include "harness/programrun.h"
#include "pm/profile.h"

namespace {

using e2e::ProgramRun;
using windowdump::Json;

constexpr unsigned long kClock = 100, kTime = 105, kSetup = 500, kZoneList = 523, kTzTable = 526;
constexpr unsigned long kHelpWindow = 0x7F01, kHelpText = 1, kStartupHelper = 151;

// The clock's hours and minutes field for a zone offset (minutes east of UTC) at a moment.
std::string timeField(time_t when, int offsetMinutes) {
  const time_t shifted = when + offsetMinutes * 60;
  struct tm parts {};
  gmtime_r(&shifted, &parts);
  char text[8];
  std::snprintf(text, sizeof text, " %02d:%02d", parts.tm_hour, parts.tm_min);
  return text;
}

// True when the field shows the zone's time now (or a moment ago, across a minute's end).
bool showsZoneTime(const std::string &field, int offsetMinutes) {
  const time_t now = std::time(nullptr);
  return field == timeField(now, offsetMinutes) || field == timeField(now - 2, offsetMinutes);
}

// The offset east of UTC in minutes of a zone list line ("CET, 1:00, ..."; "-3:-30" or
// "-3:30" for three hours and a half behind).
int offsetOf(const std::string &line) {
  const size_t at = line.find(", ") + 2;
  const int hours = std::atoi(line.c_str() + at);
  const int minutes = std::abs(std::atoi(line.c_str() + line.find(':', at) + 1));
  const bool west = line[at] == '-';
  return hours * 60 + (west ? -minutes : minutes);
}

std::optional<std::string> shownTime(const Json &dump) {
  auto clock = windowdump::topLevel(dump, kClock);
  if (!clock) return std::nullopt;
  auto field = windowdump::inside(dump, *clock, kTime);
  if (!field) return std::nullopt;
  return (*field)["text"].get<std::string>();
}

TEST(FirstStartE2e, HelpAndSetupOpenAndATableZoneBecomesTheLocalZone) {
  std::string why;
  if (!ProgramRun::available(&why)) GTEST_SKIP() << why;
  ProgramRun run("firststart-e2e");
  ASSERT_TRUE(run.ready());
  // The local time is UTC; the clock shows the zone JST of the table (no summer time).
  ASSERT_TRUE(run.start({"-ainit", "JST"}, {"TZ=UTC0"}));

  ASSERT_TRUE(run.waitForWindow("^Tamzel - Setup$")) << "no setup dialog on a first start";
  auto opened = run.dumpWhen([](const Json &d) {
    return windowdump::topLevel(d, kSetup) && windowdump::topLevel(d, kHelpWindow);
  });
  ASSERT_TRUE(opened.has_value());
  const auto help = windowdump::topLevel(*opened, kHelpWindow);
  ASSERT_TRUE(help.has_value()) << "no help window";
  const auto panel = windowdump::inside(*opened, *help, kHelpText);
  ASSERT_TRUE(panel.has_value());
  EXPECT_EQ((*panel)["text"].get<std::string>().rfind("The clock window", 0), 0u)
      << (*panel)["text"];
  // Before: JST relative to the local UTC, nine hours ahead.
  ASSERT_TRUE(shownTime(*opened).has_value());
  EXPECT_TRUE(showsZoneTime(*shownTime(*opened), 540)) << *shownTime(*opened);

  // The user's part, as a user does it: a click on "TZ - Table" while the start-up helper still
  // shows, and once it has hidden a click on a line of the zone list, over the place of the
  // help window below the dialog; Enter accepts, the dialog having the keyboard without a click
  // on its frame.  Each input is given once and must show its effect in the dump.
  auto inSetup = [](const Json &d, unsigned long id) {
    auto s = windowdump::topLevel(d, kSetup);
    return s ? windowdump::inside(d, *s, id) : std::nullopt;
  };
  const auto table = inSetup(*opened, kTzTable);
  ASSERT_TRUE(table.has_value());
  auto chosen = run.actUntil([&] { return run.clickCentre(*table); },
                             [&](const Json &d) {
                               auto b = inSetup(d, kTzTable);
                               auto l = inSetup(d, kZoneList);
                               return b && (*b)["checked"] == 1 && l && (*l)["items"].size() > 6;
                             },
                             1);
  ASSERT_TRUE(chosen.has_value()) << "the click did not choose TZ - Table";
  ASSERT_TRUE(run.dumpWhen(
                     [](const Json &d) {
                       for (const Json &w : d["windows"])
                         if (w["id"] == kStartupHelper && w["visible"] == true) return false;
                       return true;
                     },
                     60000)
                  .has_value())
      << "the start-up helper stays";
  // A line near the bottom of the list (the sixth), right of the help window's left edge.
  const auto list = inSetup(*chosen, kZoneList);
  ASSERT_TRUE(list.has_value());
  const auto helpLeft = (*help)["x"].get<int>() - (*list)["x"].get<int>();
  const int lineX = std::max(helpLeft + 10, (*list)["cx"].get<int>() / 2);
  auto clicked = run.actUntil([&] { return run.click(*list, lineX, (*list)["cy"].get<int>() / 6); },
                              [&](const Json &d) {
                                auto l = inSetup(d, kZoneList);
                                return l && (*l)["focus"] == true && (*l)["selected"] > 0;
                              },
                              1);
  ASSERT_TRUE(clicked.has_value()) << "the click did not choose a line of the list";
  const auto picked = inSetup(*clicked, kZoneList);
  const std::string line = (*picked)["items"][(*picked)["selected"].get<int>()];
  const std::string zone = line.substr(0, line.find(','));
  const int offset = offsetOf(line);
  ASSERT_TRUE(run.actUntil([&] { return run.keys({"Return"}); },
                           [](const Json &d) { return !windowdump::topLevel(d, kSetup); }, 1))
      << "Enter did not accept";

  // After: the setup dialog is gone and JST is shown relative to the chosen zone, whose line
  // gives its offset in force.
  const int jstFromZone = 540 - offset;
  auto accepted = run.dumpWhen([&](const Json &d) {
    auto shown = shownTime(d);
    return !windowdump::topLevel(d, kSetup) && shown && showsZoneTime(*shown, jstFromZone);
  });
  ASSERT_TRUE(accepted.has_value());
  EXPECT_FALSE(windowdump::topLevel(*accepted, kSetup).has_value()) << "the dialog stays open";
  ASSERT_TRUE(shownTime(*accepted).has_value());
  EXPECT_TRUE(showsZoneTime(*shownTime(*accepted), jstFromZone))
      << *shownTime(*accepted) << " for " << line;

  // The choice is in the profile once the program has ended.
  kill(run.process().pid(), SIGTERM);
  ASSERT_TRUE(run.process().wait(20000).has_value());
  ConfigEnvironment stored{};
  ULONG size = sizeof stored;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Tamzel", "OptionData", &stored, &size));
  EXPECT_EQ(stored.localZoneSource, LOCAL_ZONE_TABLE);
  EXPECT_EQ(stored.localZoneAbbrev, zone);
}

}  // namespace
