// The configuration library's entry points: first-run test and values, the option scan, the
// reset option and the options handed to the clock program and the calendar.
#include "configureinterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "commondata.h"
#include "support/casetext.h"
#include "support/profilefixture.h"
#include "support/usage.h"

namespace {

// The entry is 32 bytes long, 5 characters and 27 zero bytes. Profile values are compared whole,
// so the padding counts as much as the text.
const std::string kVersion = std::string("C 2.0") + std::string(27, '\0');

// The empty braces zero each field not set here. The tests compare records byte for byte, so a new
// first-run default has to be added here too.
ConfigEnvironment firstRunValues() {
  ConfigEnvironment record{};
  record.beepHourly = 1;
  record.showWorldMap = 1;
  record.localZoneSource = LOCAL_ZONE_TZ;
  record.dayOfYearEveryDay = 1;
  return record;
}

// A stored record with every byte set, so that a field that is not loaded shows.
ConfigEnvironment storedRecord() {
  ConfigEnvironment record;
  std::memset(&record, 0x11, sizeof record);
  // The field is cleared before the copy, so that the bytes behind "CET" are zero and not 0x11.
  std::memset(record.localZoneAbbrev, 0, sizeof record.localZoneAbbrev);
  std::strcpy(record.localZoneAbbrev, "CET");
  return record;
}

// The library loads the table once per process and keeps its texts; a test that loads it
// again releases the texts of the earlier load first.
void releaseZoneTexts() {
  // Zone numbers start at 1, so place 0 is skipped. Places without a zone hold null, which free
  // accepts.
  for (int number = 1; number < TIMEZONE_TABLE_PLACES; ++number) {
    std::free(glbTimeZone.zone[number].nameCities);
  }
  // Clearing the freed pointers also lets this function run twice in a row without freeing a text
  // twice.
  std::memset(&glbTimeZone, 0, sizeof glbTimeZone);  // {} would zero only the count
}

// Gives each test a table of three known zones, numbered in line order: 1 is EST, 2 is CET, 3 is
// IST. The texts of an earlier test's load are released here, before a test body loads the table
// again.
class ConfigureTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    releaseZoneTexts();
    testFolder().write("timezone.ttx", "EST -5:00 Eastern\nCET 1:00 Central\nIST 5:30 India\n");
    // A TZ value from the environment or an earlier test would otherwise decide the local zone.
    TzVariable::unset();
  }
};

// The flags and optionData say which profile entries exist before the start; nullopt writes no
// OptionData at all. The result is 0 for an empty profile, 1 for SetupData without a version and 2
// once a version is stored. The field expected holds the whole record in memory as bytes.
struct FirstRunCase {
  const char *name;
  bool setupData;
  bool version;
  std::optional<std::string> optionData;
  int32_t result;
  std::string expected;
};

void PrintTo(const FirstRunCase &c, std::ostream *out) { *out << c.name; }

// ConfigureTest already brings in testing::Test, so only the parameter interface is added.
// TestWithParam would add a second copy of that base.
class FirstRun : public ConfigureTest, public testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRun, AnswersTheStoredReleaseAndLoadsTheOptions) {
  const FirstRunCase &c = GetParam();
  if (c.setupData) store("SetupData", "old data");
  if (c.version) store("Version", kVersion);
  if (c.optionData) store("OptionData", *c.optionData);
  // The pattern shows up in the comparison if loading leaves a byte of the record unwritten.
  std::memset(&configEnvironment, 0x5a, sizeof configEnvironment);

  EXPECT_EQ(installConfigurationSubsystem(kTitle), c.result);
  EXPECT_EQ(bytesOf(configEnvironment), c.expected);
  // The zone table is loaded in each case, whatever the profile holds.
  EXPECT_EQ(glbTimeZone.count, 3);
  EXPECT_EQ(std::string(glbTimeZone.zone[3].abbrev), "IST");
}

// What a stored record of 8 bytes must load as: those bytes first, then zeros up to the full 156.
// The copy is given its length because the literal contains zero bytes, at which a string copy
// would stop.
std::string shortRecord() {
  std::string bytes(156, '\0');
  std::memcpy(bytes.data(), "\x01\0\0\0\x01\0\0\0", 8);
  return bytes;
}

// Stored options count only together with a version: without one the first-run values stand, even
// if OptionData exists. A version without options gives a zeroed record, not the first-run values.
// A record 50 bytes too long is cut to its 156 bytes.
INSTANTIATE_TEST_SUITE_P(
    Profiles, FirstRun,
    testing::Values(
        FirstRunCase{"Empty", false, false, std::nullopt, 0, bytesOf(firstRunValues())},
        FirstRunCase{"SetupDataOnly", true, false, std::nullopt, 1, bytesOf(firstRunValues())},
        FirstRunCase{"OptionsWithoutVersion", true, false, bytesOf(storedRecord()), 1,
                     bytesOf(firstRunValues())},
        FirstRunCase{"VersionWithoutOptions", false, true, std::nullopt, 2, std::string(156, '\0')},
        FirstRunCase{"VersionAndOptions", true, true, bytesOf(storedRecord()), 2,
                     bytesOf(storedRecord())},
        FirstRunCase{"ShortOptions", false, true, std::string("\x01\0\0\0\x01\0\0\0", 8), 2,
                     shortRecord()},
        FirstRunCase{"LongOptions", false, true, bytesOf(storedRecord()) + std::string(50, 'x'), 2,
                     bytesOf(storedRecord())}),
    [](const auto &info) { return std::string(info.param.name); });

// The result is 1 when the scan gets through all words and 0 when it stops at one it does not
// know. Options ahead of that word keep their effect: "-glogo-", "-atz" returns 0 with
// suppressLogo already 1.
struct ScanCase {
  std::vector<std::string> words;
  int32_t suppressLogoBefore;
  int32_t result;
  int32_t suppressLogoAfter;
  bool printsUsage;
};

void PrintTo(const ScanCase &c, std::ostream *out) { *out << caseText(c.words); }

class OptionScan : public ConfigureTest, public testing::WithParamInterface<ScanCase> {};

TEST_P(OptionScan, StopsAtForeignArgumentsAndSetsTheLogoOption) {
  const ScanCase &c = GetParam();
  // The record is a global that outlives each case, so the starting value is set here and not left
  // to the case before.
  configEnvironment.suppressLogo = c.suppressLogoBefore;
  const ArgumentVector arguments(c.words);
  int32_t result = -1;
  const std::string printed = capturedStdout(
      [&] { result = configureConfigurationParam(kTitle, arguments.argc(), arguments.argv()); });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(configEnvironment.suppressLogo, c.suppressLogoAfter);
  EXPECT_EQ(printed, c.printsUsage ? tamzeltest::kConfigurationUsage : "");
}

// A trailing minus sets suppressLogo; the plain, plus and slash forms clear it, and the last one
// given wins. "-?" prints the usage and the scan goes on, whereas "/?" and a lone "-" end it.
INSTANTIATE_TEST_SUITE_P(
    Words, OptionScan,
    testing::Values(ScanCase{{}, 0, 1, 0, false}, ScanCase{{"-glogo-"}, 0, 1, 1, false},
                    ScanCase{{"-glogo-", "-atz"}, 0, 0, 1, false},
                    ScanCase{{"-atz", "-glogo-"}, 0, 0, 0, false},
                    ScanCase{{"-glng", "english", "-glogo-"}, 0, 0, 0, false},
                    ScanCase{{"-glogo"}, 1, 1, 0, false}, ScanCase{{"-glogo+"}, 1, 1, 0, false},
                    ScanCase{{"/glogo"}, 1, 1, 0, false},
                    ScanCase{{"-glogo-", "-glogo"}, 0, 1, 0, false},
                    ScanCase{{"-xz", "-x", "-glogo-"}, 0, 1, 1, false},
                    ScanCase{{"-gdiag", "-gdiag-", "-gter", "-glogo-"}, 0, 1, 1, false},
                    ScanCase{{"-?", "-glogo-"}, 0, 1, 1, true},
                    ScanCase{{"/?", "-glogo-"}, 0, 0, 0, false},
                    ScanCase{{"-", "-glogo-"}, 0, 0, 0, false}));

class Reset : public ConfigureTest, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    ConfigureTest::SetUp();
    // In this style the child process starts the test program again and runs the test from its
    // beginning up to EXPECT_EXIT, so the set-up and the store calls run in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_P(Reset, KeepsOptionsAndVersionDropsTheRestAndEnds) {
  store("Version", kVersion);
  store("OptionData", bytesOf(storedRecord()));
  store("AlarmData", std::string(1008, '\x02'));
  store("clockpos", "somewhere");
  ASSERT_EQ(installConfigurationSubsystem(kTitle), 2);

  // "-glogo-" changes suppressLogo in memory before the reset, and "-glogo" stands behind the word
  // that ends the program.
  const ArgumentVector arguments({"-glogo-", GetParam(), "-glogo"});
  EXPECT_EXIT(configureConfigurationParam(kTitle, arguments.argc(), arguments.argv()),
              testing::ExitedWithCode(0), "");

  // The stored record has 0x11 in each byte of suppressLogo, while "-glogo-" has made it 1 in
  // memory. Equality here shows that the reset writes back the profile's bytes and not the record
  // in memory.
  EXPECT_EQ(storedValue("OptionData"), bytesOf(storedRecord()));
  EXPECT_EQ(storedValue("Version"), kVersion);
  EXPECT_EQ(storedValue("AlarmData"), std::nullopt);
  EXPECT_EQ(storedValue("clockpos"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Words, Reset, testing::Values("-xr", "-xreset", "/xr"));

// A stored abbreviation without its terminator goes back as it was, not cut by one byte.
TEST_F(ConfigureTest, ResetWritesTheStoredRecordBackByteForByte) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ConfigEnvironment record = storedRecord();
  std::memset(record.localZoneAbbrev, 'Z', sizeof record.localZoneAbbrev);
  store("Version", kVersion);
  store("OptionData", bytesOf(record));
  ASSERT_EQ(installConfigurationSubsystem(kTitle), 2);

  const ArgumentVector arguments({"-xr"});
  EXPECT_EXIT(configureConfigurationParam(kTitle, arguments.argc(), arguments.argv()),
              testing::ExitedWithCode(0), "");
  EXPECT_EQ(storedValue("OptionData"), bytesOf(record));
}

// Without a stored OptionData the reset has nothing to write back, so it stores the record in
// memory, including the "-glogo-" given just before. The version is written as 32 zero bytes.
TEST_F(ConfigureTest, ResetOfAFirstRunStoresTheRecordInMemoryAndAnEmptyVersion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  store("SetupData", "old");
  ASSERT_EQ(installConfigurationSubsystem(kTitle), 1);

  const ArgumentVector arguments({"-glogo-", "-xr"});
  EXPECT_EXIT(configureConfigurationParam(kTitle, arguments.argc(), arguments.argv()),
              testing::ExitedWithCode(0), "");

  ConfigEnvironment expected = firstRunValues();
  expected.suppressLogo = 1;
  EXPECT_EQ(storedValue("OptionData"), bytesOf(expected));
  EXPECT_EQ(storedValue("Version"), std::string(32, '\0'));
  EXPECT_EQ(storedValue("SetupData"), std::nullopt);
  // The install above loaded the table in this process too, so its texts are released before the
  // second load.
  releaseZoneTexts();
  // The version entry counts by being there, not by its text: 32 zero bytes are enough for result
  // 2.
  EXPECT_EQ(installConfigurationSubsystem(kTitle), 2) << "the next start counts as current";
}

// Offsets are in minutes, so the table's IST at 5:30 becomes 330. An iTime of "0" selects the
// 12-hour clock, for which the zone abbreviation is not shown.
struct FrameCase {
  const char *name;
  int32_t localZoneSource;
  const char *localZoneAbbrev;
  const char *tz;     // nullptr: TZ unset
  const char *iTime;  // nullptr: the 24-hour clock
  const char *expectedAbbrev;
  int32_t expectedOffset;
  int32_t expectedShowZoneAbbrev;
};

void PrintTo(const FrameCase &c, std::ostream *out) { *out << c.name; }

class ConfigureFrame : public ConfigureTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(ConfigureFrame, HandsOverTheOptionsAndTheLocalZone) {
  const FrameCase &c = GetParam();
  if (c.tz != nullptr) TzVariable::set(c.tz);
  // The 24-hour style is stored, so that the locale of the environment plays no part.
  store("iTime", c.iTime != nullptr ? c.iTime : "1", "PM_National");
  // Without a version the first-run values would be loaded in place of the record stored below.
  store("Version", kVersion);
  ConfigEnvironment record{};
  record.beepHourly = 1;
  record.showWorldMap = 0;
  record.suppressLogo = 1;
  record.localZoneSource = c.localZoneSource;
  std::strcpy(record.localZoneAbbrev, c.localZoneAbbrev);
  store("OptionData", bytesOf(record));
  ASSERT_EQ(installConfigurationSubsystem(kTitle), 2);

  int32_t beepHourly = -1, suppressLogo = -1, showZoneAbbrev = -1, offset = -1, worldMap = -1;
  char abbrev[24];
  // The buffer starts without a terminator, so the cases that expect an empty abbreviation pass
  // only if configureFrame writes one. The longest case, 23 letters and its terminator, fills the
  // 24 bytes exactly.
  std::memset(abbrev, 'x', sizeof abbrev);
  configureFrame(&beepHourly, &suppressLogo, &showZoneAbbrev, abbrev, &offset, &worldMap);
  EXPECT_EQ(beepHourly, 1);
  EXPECT_EQ(suppressLogo, 1);
  EXPECT_EQ(worldMap, 0);
  EXPECT_EQ(std::string(abbrev), c.expectedAbbrev);
  EXPECT_EQ(offset, c.expectedOffset);
  EXPECT_EQ(showZoneAbbrev, c.expectedShowZoneAbbrev);
  // Only "TZ Environ. Var." makes the local zone the system's own.
  int32_t fromSystem = -1;
  configureLocalZoneSource(&fromSystem);
  EXPECT_EQ(fromSystem, c.localZoneSource == LOCAL_ZONE_TZ ? 1 : 0);
  // TZ belongs to the whole process and would otherwise reach later tests.
  TzVariable::unset();
}

// With the TZ source the stored "CET" plays no part: EST5EDT gives EST and -5 * 60 = -300. An
// abbreviation missing from the table keeps its name but gets offset 0, as XYZ3 does despite its
// own 3 hours. An empty abbreviation is not shown, and a source out of range, 7, acts like none.
INSTANTIATE_TEST_SUITE_P(
    Sources, ConfigureFrame,
    testing::Values(FrameCase{"None", LOCAL_ZONE_NONE, "CET", "EST5EDT", nullptr, "", 0, 0},
                    FrameCase{"TzKnown", LOCAL_ZONE_TZ, "CET", "EST5EDT", nullptr, "EST", -300, 1},
                    FrameCase{"TzUnknown", LOCAL_ZONE_TZ, "", "XYZ3", nullptr, "XYZ", 0, 1},
                    FrameCase{"TzZoneFile", LOCAL_ZONE_TZ, "", "Europe/Berlin", nullptr, "CET", 60,
                              1},
                    FrameCase{"TzZoneFileWithColon", LOCAL_ZONE_TZ, "", ":Asia/Kolkata", nullptr,
                              "IST", 330, 1},
                    FrameCase{"Tz12Hour", LOCAL_ZONE_TZ, "", "EST5", "0", "EST", -300, 0},
                    FrameCase{"Table", LOCAL_ZONE_TABLE, "IST", "EST5EDT", nullptr, "IST", 330, 1},
                    FrameCase{"Table12Hour", LOCAL_ZONE_TABLE, "IST", nullptr, "0", "IST", 330, 0},
                    FrameCase{"TableUnknown", LOCAL_ZONE_TABLE, "ABCDEFGHIJKLMNOPQRSTUVW", nullptr,
                              nullptr, "ABCDEFGHIJKLMNOPQRSTUVW", 0, 1},
                    FrameCase{"TableEmpty", LOCAL_ZONE_TABLE, "", "EST5", nullptr, "", 0, 0},
                    FrameCase{"OutOfRange", 7, "CET", "EST5", nullptr, "", 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// A zone's offset in force on 2 July 2027: a named zone's from the database, with its
// abbreviation when that is made of letters; every other zone's as written, with no change to
// come.  Each name the database does not know is reported once, with diagnostics on.
TEST_F(ConfigureTest, ZonesInForceComeFromTheDatabaseOrKeepTheirWrittenOffset) {
  const std::string longName(300, 'N');
  // Replaces the table from SetUp before anything is loaded; the lines become zones 1 to 8. The
  // last five have names that the database must turn down: a misspelling, two file paths, 300
  // letters, and a name with a further semicolon behind it.
  testFolder().write("timezone.ttx",
                     "CET 1:00 Berlin; Europe/Berlin\n"
                     "CL -4:00 Chile; America/Santiago\n"
                     "IST 5:30 India\n"
                     "BAD 2:00 Misspelt; Europe/Berlim\n"
                     "ESC 3:00 Path; ../../../etc/localtime\n"
                     "ABS 3:00 Path; /usr/share/zoneinfo/Asia/Tokyo\n"
                     "LONG 4:00 Long; " +
                         longName +
                         "\n"
                         "TWO 1:00 Berlin; Europe/Berlin; more\n");
  testFolder().write("tamzel.err", "");
  ArgumentVector diagnostics({"-gdiag"});
  ASSERT_EQ(installConfigurationSubsystem(kTitle), 0);
  // Reports are written only while diagnostics are on, so this precedes the first query.
  configureConfigurationParam(kTitle, diagnostics.argc(), diagnostics.argv());
  // 2 July 2027, 00:00 UTC, when Berlin has summer time and Santiago winter time.
  const int64_t july = 1814486400;
  const struct {
    int32_t zone;
    int64_t offset;
    const char *abbrev;
    // Berlin's next change is on 31 October 2027 at 01:00 UTC, Santiago's on 5 September at 04:00
    // UTC. INT64_MAX stands for no change to come. ABS keeps its written 3 * 3600 = 10800 and does
    // not take Tokyo's 32400, and TWO keeps 3600 where Berlin itself has 7200.
    int64_t nextChange;
  } cases[] = {
      {1, 7200, "CEST", 1824944400}, {2, -14400, "CL", 1820116800}, {3, 19800, "IST", INT64_MAX},
      {4, 7200, "BAD", INT64_MAX},   {5, 10800, "ESC", INT64_MAX},  {6, 10800, "ABS", INT64_MAX},
      {7, 14400, "LONG", INT64_MAX}, {8, 3600, "TWO", INT64_MAX},
  };
  // The second round must give the same answers without adding reports, which the count of reports
  // below relies on.
  for (int round = 0; round < 2; ++round) {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.abbrev);
      ZoneInForce inForce;
      ASSERT_EQ(queryZoneInForce(c.zone, july, &inForce), 1);
      EXPECT_EQ(inForce.offsetSeconds, c.offset);
      EXPECT_STREQ(inForce.abbrev, c.abbrev);
      EXPECT_EQ(inForce.nextChange, c.nextChange);
    }
  }
  // The table has zones 1 to 8, so 0 and 9 lie just outside it. The 0x5a fill shows that a refused
  // query still zeroes the result.
  for (int32_t outside : {0, 9, -1, TIMEZONE_MAX_ZONES + 1}) {
    ZoneInForce inForce;
    std::memset(&inForce, 0x5a, sizeof inForce);
    EXPECT_EQ(queryZoneInForce(outside, july, &inForce), 0) << outside;
    EXPECT_EQ(inForce.offsetSeconds, 0) << outside;
    EXPECT_EQ(inForce.nextChange, 0) << outside;
  }
  const std::string reports = testFolder().read("tamzel.err");
  for (const char *zone : {"BAD", "ESC", "ABS", "LONG", "TWO"}) {
    const std::string report = std::string("Zone ") + zone + ": the zone database has no zone";
    const size_t first = reports.find(report);
    EXPECT_NE(first, std::string::npos) << zone << " is not reported";
    // If no report was found, first + 1 wraps to 0 and this search also finds nothing, so only the
    // check above fails.
    EXPECT_EQ(reports.find(report, first + 1), std::string::npos) << zone << " reported twice";
  }
  EXPECT_EQ(reports.find("Zone CET"), std::string::npos);
  // The diagnostics switch stays set in the process, so it is turned off for the tests that
  // follow.
  ArgumentVector quiet({"-gdiag-"});
  configureConfigurationParam(kTitle, quiet.argc(), quiet.argv());
}

TEST_F(ConfigureTest, ConfigureCalendarHandsOverTheDayOfYearOption) {
  ASSERT_EQ(installConfigurationSubsystem(kTitle), 0);
  int32_t dayOfYear = -1;
  EXPECT_EQ(configureCalendar(&dayOfYear), &dayOfYear);
  EXPECT_EQ(dayOfYear, 1);
  // Changing the record in memory is enough: configureCalendar reads it at each call, without a
  // new load.
  configEnvironment.dayOfYearEveryDay = 0;
  EXPECT_EQ(configureCalendar(&dayOfYear), &dayOfYear);
  EXPECT_EQ(dayOfYear, 0);
}

}  // namespace
