// The national time and date style from "PM_National" and the zone name and offset from TZ.
#include "national.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "support/casetext.h"
#include "support/profilefixture.h"

namespace {

class National : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    TzVariable::unset();
    std::memset(&settings, 0x5a, sizeof settings);
  }
  void TearDown() override { TzVariable::unset(); }

  void storeNational(const char *key, const char *value) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", key, value));
  }

  NationalSettings settings;
};

TEST_F(National, MissingKeysGiveTheDefaults) {
  storeNational("sList", ",");  // the section exists, the six keys do not
  EXPECT_EQ(queryNationalSettings(&settings), 0);
  EXPECT_STREQ(settings.sTime, ":");
  EXPECT_EQ(settings.iTime, 1);
  EXPECT_STREQ(settings.s1159, "");
  EXPECT_STREQ(settings.s2359, "");
  EXPECT_STREQ(settings.sDate, "/");
  EXPECT_EQ(settings.iDate, 0);
}

TEST_F(National, StoredValuesAreCutToTheirFields) {
  storeNational("sTime", ".x");
  storeNational("iTime", "257");
  storeNational("s1159", "amx");
  storeNational("sDate", "-");
  storeNational("iDate", "258");
  EXPECT_EQ(queryNationalSettings(&settings), 2);
  EXPECT_STREQ(settings.sTime, ".");
  EXPECT_EQ(settings.iTime, 1);
  EXPECT_STREQ(settings.s1159, "am");
  EXPECT_STREQ(settings.s2359, "");
  EXPECT_STREQ(settings.sDate, "-");
  EXPECT_EQ(settings.iDate, 2);
}

TEST_F(National, StoredTextsAreNeverCutInsideACharacter) {
  storeNational("sTime", "\xE6\x99\x82");  // 時: nothing of it fits, the default stands
  storeNational("s1159", "\xE5\x8D\x88\xE5\x89\x8D");  // 午前
  storeNational("s2359", "\xC3\xA4m");                 // äm: the ä fits whole
  storeNational("sDate", "\xC2\xB7");                  // ·
  queryNationalSettings(&settings);
  EXPECT_STREQ(settings.sTime, ":");
  EXPECT_STREQ(settings.s1159, "");
  EXPECT_STREQ(settings.s2359, "\xC3\xA4");
  EXPECT_STREQ(settings.sDate, "/");
}

struct TzCase {
  std::string tz;
  std::string abbrev;
  int32_t offset;
};

void PrintTo(const TzCase &c, std::ostream *out) { *out << "TZ=" << caseText(c.tz); }

class TzScan : public National, public testing::WithParamInterface<TzCase> {};

TEST_P(TzScan, ReadsNameAndNegatedOffset) {
  TzVariable::set(GetParam().tz);
  queryNationalSettings(&settings);
  EXPECT_EQ(std::string(settings.tzAbbrev), GetParam().abbrev);
  EXPECT_EQ(settings.tzOffset, GetParam().offset);
  EXPECT_EQ(std::count(std::begin(settings.tzAbbrev), std::end(settings.tzAbbrev), '\0'),
            static_cast<long>(sizeof settings.tzAbbrev - GetParam().abbrev.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Values, TzScan,
    testing::Values(TzCase{"EST5EDT", "EST", -5}, TzCase{"CET-1", "CET", 1},
                    TzCase{"GMT0", "GMT", 0}, TzCase{"UTC", "UTC", 1}, TzCase{"MESZ-2", "MES", 1},
                    TzCase{"", "", 1}, TzCase{"   ", "", 1},
                    TzCase{"EST5EDT,M3.2.0,M11.1.0", "EST", -5}, TzCase{" PST 8", "PST", -8},
                    TzCase{"IST-5:30", "IST", 5}, TzCase{"AB+3", "AB+", -3}, TzCase{"A 3", "A", -3},
                    TzCase{"EST-", "EST", 1}, TzCase{"EST99999999999999", "EST", -INT32_MAX},
                    TzCase{"EST-99999999999999", "EST", INT32_MAX},
                    TzCase{std::string(300, 'Z'), "ZZZ", 1},
                    TzCase{"ABC" + std::string(297, '7'), "ABC", -INT32_MAX}));

// A TZ that names a zone file, or none at all, takes the standard time of that zone as the C
// library reads it, cut as the scan of the zone's POSIX rule would cut it.
INSTANTIATE_TEST_SUITE_P(
    ZoneFiles, TzScan,
    testing::Values(TzCase{"Europe/Berlin", "CET", 1}, TzCase{":Europe/Berlin", "CET", 1},
                    TzCase{"/usr/share/zoneinfo/Europe/Berlin", "CET", 1},
                    TzCase{"Asia/Kolkata", "IST", 5}, TzCase{"America/New_York", "EST", -5},
                    TzCase{":America/St_Johns", "NST", -3}, TzCase{"Asia/Dubai", "+04", 4},
                    TzCase{"Australia/Adelaide", "ACS", 9}));

// Without TZ the zone is the system's, the one /etc/localtime names.
TEST_F(National, WithoutTzTheZoneIsTheSystems) {
  TzVariable::set(":/etc/localtime");
  queryNationalSettings(&settings);
  const NationalSettings named = settings;
  TzVariable::set("EST5");
  queryNationalSettings(&settings);
  TzVariable::unset();
  queryNationalSettings(&settings);
  EXPECT_STREQ(settings.tzAbbrev, named.tzAbbrev);
  EXPECT_EQ(settings.tzOffset, named.tzOffset);
  EXPECT_NE(std::string(settings.tzAbbrev), "");
}

}  // namespace
