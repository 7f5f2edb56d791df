// The locale that -glng selects: installed names, bare language codes and the fall-back.
#include "localeselect.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Checks how a language name becomes a C library locale. findLanguageLocale returns the name it
// finds, or an empty string; selectProgramLocale also puts a locale in force, taking the
// environment's when nothing is found. The weekday written by strftime shows which locale is
// really active. The locale belongs to the whole process, so each test ends by restoring "C". The
// tests need German, French and US English locales on the machine.
class LocaleSelection : public ::testing::Test {
 protected:
  void TearDown() override { setlocale(LC_ALL, "C"); }

  // The full weekday name of Wednesday, 19 June 1996, in the current locale.
  static std::string wednesday() {
    struct tm day {};
    // tm_year counts from 1900 and tm_mon from 0, so 96 and 5 mean June 1996. For %A strftime
    // looks only at tm_wday, where Sunday is 0 and Wednesday 3.
    day.tm_year = 96;
    day.tm_mon = 5;
    day.tm_mday = 19;
    day.tm_wday = 3;
    char name[64];
    strftime(name, sizeof name, "%A", &day);
    return name;
  }
};

TEST_F(LocaleSelection, LanguageCodeSelectsAnInstalledLocaleOfThatLanguage) {
  struct Case {
    const char *language;
    const char *localePrefix;
    const char *weekday;
  };
  for (const Case &c : {Case{"de", "de_", "Mittwoch"}, Case{"fr", "fr_", "mercredi"},
                        Case{"en", "en_", "Wednesday"}, Case{"DE", "de_", "Mittwoch"}}) {
    std::string selected = selectProgramLocale(c.language);
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(selected.rfind(c.localePrefix, 0), 0u) << c.language << " gave " << selected;
    EXPECT_EQ(wednesday(), c.weekday) << c.language << " gave " << selected;
  }
}

TEST_F(LocaleSelection, PrefersTheLanguagesOwnTerritory) {
  std::string german = findLanguageLocale("de");
  EXPECT_EQ(german.substr(0, 6), "de_DE.");
  EXPECT_EQ(findLanguageLocale("en").substr(0, 6), "en_US.");
}

TEST_F(LocaleSelection, FullLocaleNamesAreTakenAsTheyAre) {
  EXPECT_EQ(findLanguageLocale("de_DE.UTF-8"), "de_DE.UTF-8");
  EXPECT_EQ(findLanguageLocale("C"), "C");
  EXPECT_EQ(findLanguageLocale("fr_FR").substr(0, 6), "fr_FR.");  // the codeset is added
  selectProgramLocale("fr_FR.UTF-8");
  EXPECT_EQ(wednesday(), "mercredi");
}

TEST_F(LocaleSelection, UnknownOrEmptyNamesFallBackToTheEnvironment) {
  // LC_ALL outranks the other locale variables, so the fall-back does not depend on the machine's
  // own settings.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  for (const char *language : {"xx", "", "no-such-locale", "zz_ZZ.UTF-8"}) {
    EXPECT_EQ(findLanguageLocale(language), "") << language;
    // Without this reset, German left from the round before could let the weekday check pass
    // although nothing was selected.
    setlocale(LC_ALL, "C");
    std::string selected = selectProgramLocale(language);
    EXPECT_EQ(selected, "de_DE.UTF-8") << language;
    EXPECT_EQ(wednesday(), "Mittwoch") << language;
  }
  unsetenv("LC_ALL");
}

}  // namespace
