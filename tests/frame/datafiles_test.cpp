// The shipped default data files: the time zone table and the alarm messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "commondata.h"
#include "timezone.h"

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
    ASSERT_EQ(loadTimeZoneTable(dataFile("timezone.ttx").c_str(), &table_), 1);
  }
  // The program keeps its zone texts for its life; the test's table frees them.
  void TearDown() override {
    // Zones are numbered from 1, so place 0 is skipped. The loop covers places beyond count as
    // well: SetUp zeroed the table, so places the loader did not fill are null, which free
    // ignores.
    for (int number = 1; number < TIMEZONE_TABLE_PLACES; ++number) {
      free(table_.zone[number].nameCities);
    }
  }
  TimeZoneTable table_;
};

TEST_F(ShippedTimeZoneTable, EveryZoneLineIsReadAndRoomIsLeft) {
  EXPECT_EQ(table_.count, 61);  // every zone line of the file, two places left for the user
  EXPECT_LE(table_.count, TIMEZONE_MAX_ZONES);
}

TEST_F(ShippedTimeZoneTable, AbbreviationsAreUniqueShortAndNamed) {
  std::set<std::string> seen;
  for (int i = 1; i <= table_.count; ++i) {
    const TimeZoneEntry &zone = table_.zone[i];
    // insert returns false in second when the set already holds the abbreviation, which is how a
    // duplicate is found.
    EXPECT_TRUE(seen.insert(zone.abbrev).second) << "twice: " << zone.abbrev;
    EXPECT_GE(strlen(zone.abbrev), 3u) << zone.abbrev;
    EXPECT_LE(strlen(zone.abbrev), 5u) << zone.abbrev;  // fits the clock's zone label
    // This must stop the test, because the strlen and strchr calls below would read through a null
    // pointer.
    ASSERT_NE(zone.nameCities, nullptr) << zone.abbrev;
    EXPECT_GT(strlen(zone.nameCities), 10u) << zone.abbrev;
    EXPECT_NE(strchr(zone.nameCities, '-'), nullptr) << zone.abbrev << ": name - cities";
    // Offsets are minutes east of UTC, so the range is -720 to 840.
    EXPECT_GE(zone.utcOffset, -12 * 60) << zone.abbrev;
    EXPECT_LE(zone.utcOffset, 14 * 60) << zone.abbrev;
  }
}

TEST_F(ShippedTimeZoneTable, KnownZonesHaveTheirOffsets) {
  const std::map<std::string, int> known = {
      {"UTC", 0},    {"GMT", 0},    {"CET", 60},   {"CEST", 120}, {"EET", 120},
      {"MSK", 180},  {"IRST", 210}, {"IST", 330},  {"NPT", 345},  {"BJT", 480},
      {"JST", 540},  {"ACST", 570}, {"AEST", 600}, {"NZDT", 780}, {"NST", -210},
      {"NDT", -150}, {"AST", -240}, {"EST", -300}, {"EDT", -240}, {"CST", -360},
      {"CDT", -300}, {"MST", -420}, {"PST", -480}, {"PDT", -420}, {"HST", -600},
  };
  for (const auto &[abbrev, offset] : known) {
    int number = findTimeZone(abbrev.c_str(), &table_);
    // findTimeZone returns 0 for an abbreviation it does not find. Stopping here keeps the next
    // line from comparing the offset of place 0, which is no zone.
    ASSERT_NE(number, 0) << abbrev;
    EXPECT_EQ(table_.zone[number].utcOffset, offset) << abbrev;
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
