// The first start of the real program on Xvfb, with an empty profile: the clock's help panel
// and the setup dialog open by themselves; choosing a table zone as the local zone with the
// keys and accepting makes the clock show the table's zones relative to it at once, and the
// choice is stored.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <ctime>

#include "commondata.h"
#include "pm/profile.h"
#include "programrun.h"

namespace {

using windowdump::Json;
using windowdump::ProgramRun;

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
  // The local time is UTC; the clock shows the zone EST of the table.
  ASSERT_TRUE(run.start({"-ainit", "EST"}, {"TZ=UTC0"}));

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
  // Before: EST relative to the local UTC, five hours behind.
  ASSERT_TRUE(shownTime(*opened).has_value());
  EXPECT_TRUE(showsZoneTime(*shownTime(*opened), -300)) << *shownTime(*opened);

  // FIXME: while the start-up helper window shows (20 to 25 s), the display moves the keyboard
  // focus between it and the dialog every few seconds, so keys go astray, and once it has
  // hidden, clicks on the dialog over the help window's place reach neither.  The user's part
  // waits until the helper has hidden and is done with the keys; the in-process tests click.
  ASSERT_TRUE(run.dumpWhen(
                     [](const Json &d) {
                       for (const Json &w : d["windows"])
                         if (w["id"] == kStartupHelper && w["visible"] == true) return false;
                       return true;
                     },
                     60000)
                  .has_value())
      << "the start-up helper stays";

  // Down from the checked "TZ Environ. Var." to "TZ - Table", Tab to the zone list, "J" to its
  // first zone beginning with J (JST, nine hours east of UTC), Enter to accept.  Each step is
  // checked in the dump before the next, and done once more when it shows no effect.
  auto inSetup = [](const Json &d, unsigned long id) {
    auto s = windowdump::topLevel(d, kSetup);
    return s ? windowdump::inside(d, *s, id) : std::nullopt;
  };
  ASSERT_TRUE(run.actUntil([&] { return run.keysTo("^Tamzel - Setup$", {"Down"}); },
                           [&](const Json &d) {
                             auto b = inSetup(d, kTzTable);
                             return b && (*b)["checked"] == 1;
                           }))
      << "Down did not choose TZ - Table";
  ASSERT_TRUE(run.actUntil([&] { return run.keysTo("^Tamzel - Setup$", {"Tab"}); },
                           [&](const Json &d) {
                             auto l = inSetup(d, kZoneList);
                             return l && (*l)["focus"] == true && !(*l)["items"].empty();
                           }))
      << "Tab did not reach the zone list";
  ASSERT_TRUE(run.actUntil([&] { return run.keysTo("^Tamzel - Setup$", {"J"}); },
                           [&](const Json &d) {
                             auto l = inSetup(d, kZoneList);
                             if (!l || (*l)["selected"] < 0) return false;
                             const std::string line = (*l)["items"][(*l)["selected"].get<int>()];
                             return line.rfind("JST, 9:00, ", 0) == 0;
                           }))
      << "J did not choose JST";
  ASSERT_TRUE(run.actUntil([&] { return run.keysTo("^Tamzel - Setup$", {"Return"}); },
                           [](const Json &d) { return !windowdump::topLevel(d, kSetup); }))
      << "Enter did not accept";

  // After: the setup dialog is gone and EST is shown relative to JST, 14 hours behind it.
  auto accepted = run.dumpWhen([](const Json &d) {
    auto shown = shownTime(d);
    return !windowdump::topLevel(d, kSetup) && shown && showsZoneTime(*shown, -840);
  });
  ASSERT_TRUE(accepted.has_value());
  EXPECT_FALSE(windowdump::topLevel(*accepted, kSetup).has_value()) << "the dialog stays open";
  ASSERT_TRUE(shownTime(*accepted).has_value());
  EXPECT_TRUE(showsZoneTime(*shownTime(*accepted), -840)) << *shownTime(*accepted);

  // The choice is in the profile once the program has ended.
  kill(run.process().pid(), SIGTERM);
  ASSERT_TRUE(run.process().wait(20000).has_value());
  setenv("TAMZEL_USER_PROFILE", run.profile().c_str(), 1);
  setenv("TAMZEL_SYSTEM_PROFILE", (run.folder() / "system.db").c_str(), 1);
  ConfigEnvironment stored{};
  ULONG size = sizeof stored;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "Tamzel", "OptionData", &stored, &size));
  EXPECT_EQ(stored.localZoneSource, LOCAL_ZONE_TABLE);
  EXPECT_STREQ(stored.localZoneAbbrev, "JST");
}

}  // namespace
