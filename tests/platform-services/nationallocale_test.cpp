// "PM_National" from the C library's locale when no profile holds it.
#include <gtest/gtest.h>
#include <locale.h>

#include <string>

#include "pm/profile.h"
#include "support/privatefolder.h"

using tamzeltest::PrivateFolder;

namespace {

// Checks the "PM_National" answers that are derived from the C library's locale while the profiles
// hold no such section. Each case sets LC_TIME over an empty private profile folder before its
// first query, then compares strings, numbers and the key list. Further tests store one key, or
// select the C locale, to show when the locale gives no answer.
struct LocaleCase {
  const char *locale;
  const char *sTime;
  LONG iTime;
  const char *s1159;
  const char *s2359;
  const char *sDate;
  LONG iDate;
};

class NationalFromLocale : public testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    locale_t probe = newlocale(LC_TIME_MASK, GetParam().locale, static_cast<locale_t>(0));
    // A locale that is not installed skips the case, since its expected values could not appear.
    if (probe == static_cast<locale_t>(0)) GTEST_SKIP() << GetParam().locale << " is not installed";
    freelocale(probe);
    // LC_ALL would override the LC_TIME set below.
    unsetenv("LC_ALL");
    unsetenv("LANG");
    setenv("LC_TIME", GetParam().locale, 1);
  }

  // The default "<missing>" keeps an absent key apart from one that is present but empty, such as
  // s1159 under de_DE.
  std::string text(const char *key) {
    char buffer[16];
    PrfQueryProfileString(HINI_PROFILE, "PM_National", key, "<missing>", buffer, sizeof buffer);
    return buffer;
  }

  PrivateFolder folder_;
};

}  // namespace

TEST_P(NationalFromLocale, AnswersTheLocalesStyle) {
  const LocaleCase &c = GetParam();
  EXPECT_EQ(text("sTime"), c.sTime);
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iTime", -1), c.iTime);
  EXPECT_EQ(text("s1159"), c.s1159);
  EXPECT_EQ(text("s2359"), c.s2359);
  EXPECT_EQ(text("sDate"), c.sDate);
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iDate", -1), c.iDate);
  EXPECT_EQ(text("sUnknown"), "<missing>");
  char list[64];
  ULONG size = sizeof list;
  ASSERT_TRUE(PrfQueryProfileData(HINI_PROFILE, "PM_National", nullptr, list, &size));
  // Six names of five letters, each with its zero, make 36 bytes, and the zero that closes the
  // list makes 37. The explicit length keeps std::string from stopping at the first zero.
  EXPECT_EQ(std::string(list, size),
            std::string("sTime\0iTime\0s1159\0s2359\0sDate\0iDate\0\0", 37));
}

// One stored key is enough: the others then fall to the caller's default, not to the locale.
TEST_P(NationalFromLocale, AStoredSectionHidesTheLocaleEntirely) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_National", "sTime", "."));
  EXPECT_EQ(text("sTime"), ".");
  EXPECT_EQ(text("sDate"), "<missing>");
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iDate", -1), -1);
}

INSTANTIATE_TEST_SUITE_P(Locales, NationalFromLocale,
                         testing::Values(LocaleCase{"en_US.UTF-8", ":", 0, "AM", "PM", "/", 0},
                                         LocaleCase{"de_DE.UTF-8", ":", 1, "", "", ".", 1},
                                         LocaleCase{"fr_FR.UTF-8", ":", 1, "", "", "/", 1},
                                         // "%H時%M分%S秒" and "%Y年%m月%d日": separators
                                         // that are no single byte give the defaults.
                                         LocaleCase{"ja_JP.UTF-8", ":", 1,
                                                    "\xE5\x8D\x88\xE5\x89\x8D",
                                                    "\xE5\x8D\x88\xE5\xBE\x8C", "/", 2}),
                         [](const testing::TestParamInfo<LocaleCase> &info) {
                           // Test names may not contain dots or hyphens, so "en_US.UTF-8" becomes
                           // "en_US".
                           std::string name = info.param.locale;
                           return name.substr(0, name.find('.'));
                         });

TEST(NationalWithoutLocale, TheCLocaleStatesNoStyle) {
  PrivateFolder folder;
  // LC_ALL outranks any LC_TIME that an earlier case left in the environment.
  setenv("LC_ALL", "C", 1);
  char buffer[8] = "keep";
  ULONG size = sizeof buffer;
  EXPECT_FALSE(PrfQueryProfileData(HINI_PROFILE, "PM_National", "sTime", buffer, &size));
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "PM_National", "iTime", 1), 1);
}
