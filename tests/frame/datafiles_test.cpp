// The shipped default data files: the time zone table and the alarm messages.
#include <date/tz.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "commondata.h"
#include "timezone.h"
#include "zonedatabase.h"

namespace {

// Checks the zone table and the alarm messages in the data folder against the sizes and rules that
// the clock relies on. Paths start at TAMZEL_TEST_SOURCE_DIR, or at the current folder when that
// variable is unset. Each zone test loads the table afresh through loadTimeZoneTable, while the
// message test reads its file directly, line by line.
std::string dataFile(const char *name) {
  const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/data/" + name;
}

class ShippedTimeZoneTable : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&table_, 0, sizeof table_);
    ASSERT_EQ(loadTimeZoneTable(dataFile("timezone.ttx").c_str(), &table_, &names_), 1);
  }
  // The program keeps its zone texts for its life; the test's table frees them.
  void TearDown() override {
    for (int number = 1; number < TIMEZONE_TABLE_PLACES; ++number) {
      free(table_.zone[number].nameCities);
    }
  }
  TimeZoneTable table_;
  TimeZoneNames names_;
};

TEST_F(ShippedTimeZoneTable, EveryZoneLineIsReadAndRoomIsLeft) {
  EXPECT_EQ(table_.count, 62);  // every zone line of the file, a place left for the user
  EXPECT_LE(table_.count, TIMEZONE_MAX_ZONES);
}

TEST_F(ShippedTimeZoneTable, AbbreviationsAreUniqueShortAndNamed) {
  std::set<std::string> seen;
  for (int i = 1; i <= table_.count; ++i) {
    const TimeZoneEntry &zone = table_.zone[i];
    EXPECT_TRUE(seen.insert(zone.abbrev).second) << "twice: " << zone.abbrev;
    EXPECT_GE(strlen(zone.abbrev), 2u) << zone.abbrev;
    EXPECT_LE(strlen(zone.abbrev), 5u) << zone.abbrev;  // fits the clock's zone label
    ASSERT_NE(zone.nameCities, nullptr) << zone.abbrev;
    EXPECT_GT(strlen(zone.nameCities), 10u) << zone.abbrev;
    EXPECT_NE(strchr(zone.nameCities, '-'), nullptr) << zone.abbrev << ": name - cities";
    EXPECT_GE(zone.utcOffset, -12 * 60) << zone.abbrev;
    EXPECT_LE(zone.utcOffset, 14 * 60) << zone.abbrev;
  }
}

// Each zone's standard offset, and the database zone of those with summer time.
TEST_F(ShippedTimeZoneTable, KnownZonesHaveTheirOffsetsAndDatabaseZones) {
  struct Known {
    const char *abbrev;
    int offset;
    const char *name;  // "" for a zone without summer time
  };
  const Known known[] = {
      {"UTC", 0, ""},
      {"UK", 0, "Europe/London"},
      {"CET", 60, "Europe/Berlin"},
      {"EET", 120, "Europe/Athens"},
      {"MSK", 180, ""},
      {"IRST", 210, ""},
      {"IST", 330, ""},
      {"NPT", 345, ""},
      {"BJT", 480, ""},
      {"JST", 540, ""},
      {"ACST", 570, ""},
      {"SA", 570, "Australia/Adelaide"},
      {"AEST", 600, ""},
      {"NSW", 600, "Australia/Sydney"},
      {"LHT", 630, "Australia/Lord_Howe"},
      {"NZ", 720, "Pacific/Auckland"},
      {"CHAT", 765, "Pacific/Chatham"},
      {"LINT", 840, ""},
      {"BRT", -180, ""},
      {"CL", -240, "America/Santiago"},
      {"NST", -210, "America/St_Johns"},
      {"EST", -300, "America/New_York"},
      {"CST", -360, "America/Chicago"},
      {"MST", -420, "America/Denver"},
      {"PST", -480, "America/Los_Angeles"},
      {"HST", -600, ""},
  };
  for (const Known &k : known) {
    int number = findTimeZone(k.abbrev, &table_);
    ASSERT_NE(number, 0) << k.abbrev;
    EXPECT_EQ(table_.zone[number].utcOffset, k.offset) << k.abbrev;
    EXPECT_STREQ(names_.zone[number].text, k.name) << k.abbrev;
  }
}

// Every named zone is one of the system's database whose standard offset is the written one,
// and the table offers each offset in use at two moments half a year apart.
TEST_F(ShippedTimeZoneTable, NamedZonesAreInTheDatabaseAndEveryOffsetInUseIsThere) {
  const int64_t january = 1799798400, july = 1814486400;  // 2027-01-13 and 2027-07-02, UTC
  std::set<int> offered[2];
  for (int i = 1; i <= table_.count; ++i) {
    const ZoneDatabaseName &name = names_.zone[i];
    const int written = table_.zone[i].utcOffset * 60;
    if (name.text[0] == '\0') {
      offered[0].insert(written);
      offered[1].insert(written);
      continue;
    }
    EXPECT_FALSE(name.tooLong) << name.text;
    DatabaseZoneState winter{}, summer{};
    ASSERT_TRUE(lookUpDatabaseZone(name.text, january, &winter)) << name.text;
    ASSERT_TRUE(lookUpDatabaseZone(name.text, july, &summer)) << name.text;
    EXPECT_TRUE(written == winter.offsetSeconds || written == summer.offsetSeconds)
        << name.text << ": the standard offset is written";
    offered[0].insert(winter.offsetSeconds);
    offered[1].insert(summer.offsetSeconds);
  }
  // The offsets that the database's zones (all but the "Etc/" ones of no place) have then.
  for (int season = 0; season < 2; ++season) {
    std::map<int, std::string> inUse;
    for (const date::time_zone &zone : date::get_tzdb().zones) {
      if (zone.name().rfind("Etc/", 0) == 0) continue;
      const int64_t moment = season == 0 ? january : july;
      const auto info = zone.get_info(date::sys_seconds{std::chrono::seconds{moment}});
      inUse.emplace(static_cast<int>(info.offset.count()), zone.name());
    }
    for (const auto &[offset, example] : inUse) {
      EXPECT_EQ(offered[season].count(offset), 1u)
          << "offset " << offset / 60 << " minutes (" << example << ") missing in "
          << (season ? "July" : "January");
    }
  }
}

TEST(ShippedAlarmMessages, EachLineIsOneShortMessage) {
  std::ifstream file(dataFile("alarmmsg.ttx"));
  ASSERT_TRUE(file.is_open());
  int count = 0;
  for (std::string line; std::getline(file, line); ++count) {
    EXPECT_FALSE(line.empty()) << "line " << count + 1;
    EXPECT_LE(line.size(), 48u) << line;  // one entry of the message list
    // getline removes only the "\n", so a file saved with CRLF line ends would keep a "\r" on each
    // line and fail here.
    EXPECT_EQ(line.find_first_of("\t\r"), std::string::npos) << line;
    EXPECT_NE(line.front(), ' ') << line;
    EXPECT_NE(line.back(), ' ') << line;
  }
  EXPECT_GE(count, 5);
}

}  // namespace
