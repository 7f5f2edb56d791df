// The clock window with zones of the system's zone database: each zone's time, date and label
// on both sides of its changes, with the local zone from TZ as a rule, from TZ as a zone file
// and from the table; a change of offset while the clock runs; the hourly beep across changes;
// and a system zone whose abbreviation names no table zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "clockengine.h"
#include "clockfixture.h"
#include "configureinterface.h"
#include "zonemenu.h"

namespace {

using clocktest::ClockTest;

// Named zones beside two plain ones, loaded as start-up loads the table.
const char kTable[] =
    "CET 1:00 Berlin; Europe/Berlin\n"
    "EST -5:00 New York; America/New_York\n"
    "NSW 10:00 Sydney; Australia/Sydney\n"
    "LHT 10:30 Lord Howe; Australia/Lord_Howe\n"
    "CL -4:00 Santiago; America/Santiago\n"
    "BRT -3:00 Sao Paulo; America/Sao_Paulo\n"
    "IST 5:30 India; Asia/Kolkata\n"
    "CHAT 12:45 Chatham; Pacific/Chatham\n"
    "JST 9:00 Tokyo\n"
    "FIX 1:00 Fixed all year\n";
constexpr ULONG kJst = 9;

class NamedZoneClock : public ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    setZones({});
    folder_.write("timezone.ttx", kTable);
    installConfigurationSubsystem("Tamzel");
    ASSERT_EQ(glbTimeZone.count, 10);
  }
  // The table's texts were allocated by the library's reader.
  void TearDown() override {
    for (int i = 1; i <= glbTimeZone.count; ++i) free(glbTimeZone.zone[i].nameCities);
    ClockTest::TearDown();
  }

  // The local zone: TZ with the system's zone as the local one, or a table zone.
  void localFromSystem(const char *tz) {
    tamzeltest::TzVariable::set(tz);
    tzset();
    queryNationalSettings(&programSettings.nationalSettings);
    programSettings.localZoneFromSystem = 1;
  }
  void localFromTable(const char *tz, const char *abbrev) {
    localFromSystem(tz);
    programSettings.localZoneFromSystem = 0;
    snprintf(programSettings.nationalSettings.tzAbbrev,
             sizeof programSettings.nationalSettings.tzAbbrev, "%s", abbrev);
  }

  void show(const char *zone) {
    snprintf(programSettings.initialZone, sizeof programSettings.initialZone, "%s", zone);
  }
  const ClockFaceData &engine() const {
    return *static_cast<const ClockFaceData *>(
        WinQueryWindowPtr(control(IDC_CLOCK_SECONDS), QWL_USER));
  }
};

// The time and date texts of UTC plus an offset.
std::string shifted(int64_t utc, int64_t offsetSeconds, const char *format) {
  const time_t moment = static_cast<time_t>(utc + offsetSeconds);
  struct tm when {};
  gmtime_r(&moment, &when);
  char text[32];
  strftime(text, sizeof text, format, &when);
  return text;
}

struct InstantCase {
  const char *zone;
  int64_t utc;
  int64_t offsetSeconds;  // the zone's offset in force then
  const char *label;
};

// A minute before and at each change of 2027 (the database's abbreviation where it is made of
// letters, the table's elsewhere), and zones without summer time.
const InstantCase kInstants[] = {
    {"CET", 1806195600 - 60, 3600, "CET"},    {"CET", 1806195600, 7200, "CEST"},
    {"CET", 1824944400 - 60, 7200, "CEST"},   {"CET", 1824944400, 3600, "CET"},
    {"EST", 1805007600 - 60, -18000, "EST"},  {"EST", 1805007600, -14400, "EDT"},
    {"EST", 1825567200 - 60, -14400, "EDT"},  {"EST", 1825567200, -18000, "EST"},
    {"NSW", 1806768000 - 60, 39600, "AEDT"},  {"NSW", 1806768000, 36000, "AEST"},
    {"NSW", 1822492800 - 60, 36000, "AEST"},  {"NSW", 1822492800, 39600, "AEDT"},
    {"LHT", 1806764400 - 60, 39600, "LHT"},   {"LHT", 1806764400, 37800, "LHT"},
    {"LHT", 1822491000 - 60, 37800, "LHT"},   {"LHT", 1822491000, 39600, "LHT"},
    {"CL", 1806807600 - 60, -10800, "CL"},    {"CL", 1806807600, -14400, "CL"},
    {"CL", 1820116800 - 60, -14400, "CL"},    {"CL", 1820116800, -10800, "CL"},
    {"CHAT", 1806760800 - 60, 49500, "CHAT"}, {"CHAT", 1806760800, 45900, "CHAT"},
    {"BRT", 1814486400, -10800, "BRT"},       {"IST", 1814486400, 19800, "IST"},
    {"JST", 1814486400, 32400, "JST"},        {"FIX", 1814486400, 3600, "FIX"},
};

TEST_F(NamedZoneClock, EachZonesTimeDateAndLabelOnBothSidesOfItsChanges) {
  const struct {
    const char *what;
    const char *tz;
    bool fromTable;
  } locals[] = {
      {"TZ as a rule", "CET-1CEST,M3.5.0,M10.5.0/3", false},
      {"TZ as a zone file", "Europe/Berlin", false},
      {"TZ unset", nullptr, false},
      {"the table's CET", "Europe/Berlin", true},
  };
  for (const auto &local : locals) {
    SCOPED_TRACE(local.what);
    if (local.tz == nullptr) {
      // The machine's own zone: whatever it is, the zones' times are those of UTC.
      tamzeltest::TzVariable::unset();
      tzset();
      queryNationalSettings(&programSettings.nationalSettings);
      programSettings.localZoneFromSystem = 1;
    } else if (local.fromTable) {
      localFromTable(local.tz, "CET");
    } else {
      localFromSystem(local.tz);
    }
    for (const InstantCase &c : kInstants) {
      SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.utc));
      PmClockSet(c.utc * 1000);
      show(c.zone);
      open();
      EXPECT_EQ(text(IDC_CLOCK_TIME), shifted(c.utc, c.offsetSeconds, " %H:%M"));
      EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), c.label);
      EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), shifted(c.utc, c.offsetSeconds, "%a %d"));
      WinDestroyWindow(clock_);
    }
  }
}

// New York springs forward while the clock shows it: the next change was worked out when the
// zone was chosen, and the clock shows New York's new time and label at the tick of the change.
TEST_F(NamedZoneClock, AChangeOfOffsetShowsAtTheTickOfTheChange) {
  localFromSystem("Europe/Berlin");
  const int64_t change = 1805007600;  // 2027-03-14 07:00 UTC, 02:00 in New York
  PmClockSet((change - 2) * 1000);
  show("EST");
  open();
  EXPECT_EQ(engine().nextChange, change);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 01:59");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "EST");
  advance(1000);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 01:59");
  advance(1000);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 03:00");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "EDT");
  EXPECT_EQ(engine().nextChange, 1825567200);
  EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), "Sun 14");
}

// Berlin itself springs forward: the local time moves on with the system's clock, a table zone
// without summer time stays on its course, and the local label follows the system's zone.
TEST_F(NamedZoneClock, TheSystemZonesChangeShowsAtItsTick) {
  localFromSystem("Europe/Berlin");
  programSettings.showZoneAbbrev = 1;
  const int64_t change = 1806195600;  // 2027-03-28 01:00 UTC, 02:00 in Berlin
  PmClockSet((change - 1) * 1000);
  open();
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 01:59");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "CET");
  advance(1000);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 03:00");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "CEST");

  choose(kJst);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 10:00");
  const int64_t november = change + 3600 * 24 * 220;  // past the autumn change
  PmClockSet(november * 1000);
  advance(1000);
  EXPECT_EQ(text(IDC_CLOCK_TIME), shifted(november + 1, 32400, " %H:%M"));
}

// The beep of a full hour across changes: Berlin's 03:00 in March and its second 02:00 in
// October sound, Lord Howe's jumps to 02:30 and back to 01:30 do not, its next full hour does.
TEST_F(NamedZoneClock, TheHourlyBeepFollowsTheFullHoursOfTheShownZone) {
  localFromSystem("Europe/Berlin");
  programSettings.beepHourly = 1;
  const std::string one = "300 100\n";
  auto beepsAcross = [&](const char *zone, int64_t change, int secondsAfter) {
    PmClockSet((change - 2) * 1000);
    show(zone);
    open();
    const size_t before = beeps().size();
    advanceSeconds(2 + secondsAfter);
    const std::string since = beeps().substr(before);
    WinDestroyWindow(clock_);
    return since;
  };
  EXPECT_EQ(beepsAcross("", 1806195600, 0), one) << "Berlin at 03:00 in March";
  EXPECT_EQ(beepsAcross("", 1824944400, 0), one) << "Berlin's second 02:00 in October";
  EXPECT_EQ(beepsAcross("LHT", 1822491000, 0), "") << "Lord Howe from 01:59 to 02:30";
  EXPECT_EQ(beepsAcross("LHT", 1806764400, 0), "") << "Lord Howe from 01:59 back to 01:30";
  // Then at 02:00 (+10:30), half an hour after the change.
  EXPECT_EQ(beepsAcross("LHT", 1806764400 + 1800, 0), one) << "Lord Howe's 02:00";
}

// São Paulo's system abbreviation "-03" names no zone of the table: the system still gives the
// local offset, so the zone items are enabled and Tokyo's time is right.
TEST_F(NamedZoneClock, ASystemZoneWithoutATableEntryStillEnablesTheZones) {
  localFromSystem("America/Sao_Paulo");
  ASSERT_STREQ(programSettings.nationalSettings.tzAbbrev, "-03");
  programSettings.showZoneAbbrev = 1;
  PmClockSet(int64_t{1814486400} * 1000);  // 2027-07-02 00:00 UTC, 21:00 on the 1st there
  open();
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 21:00");
  EXPECT_EQ(text(IDC_CLOCK_ZONELABEL), "-03");  // no letters: the abbreviation as TZ gives it
  HWND menu = zoneMenu();
  for (USHORT id = 148; id <= 157; ++id) {
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                                      MPFROMSHORT(MIA_DISABLED))),
              0)
        << id;
  }
  choose(kJst);
  EXPECT_EQ(text(IDC_CLOCK_TIME), " 09:00");
  EXPECT_EQ(text(IDC_CLOCK_DATEBUTTON), "Fri 02");
  EXPECT_EQ(shownZone(), kJst);
}

}  // namespace
