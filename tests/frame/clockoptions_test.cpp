// The program's own command line options, its usage lines and its program directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "framefixture.h"
#include "support/usage.h"
#include "tamzel.h"

namespace {

using frametest::ArgumentVector;

// One run of the option reader: whether the program should go on, and the settings as the options
// left them.
struct Parsed {
  bool goOn;
  ProgramSettings settings;
};

// Reads the words as a command line, starting from cleared settings, so a field that no option
// touched reads as 0 or "". Standard output is captured and dropped, which keeps usage lines out
// of the test's own output.
Parsed parse(std::initializer_list<std::string> words) {
  ArgumentVector line(words);
  Parsed parsed{};
  // UnknownWordsAreIgnored compares the settings byte by byte, so padding has to be zero too,
  // which the braces alone need not ensure.
  memset(&parsed.settings, 0, sizeof parsed.settings);
  testing::internal::CaptureStdout();
  parsed.goOn = parseClockOptions(line.argc(), line.argv(), parsed.settings);
  testing::internal::GetCapturedStdout();
  return parsed;
}

TEST(ClockOptions, ValuesGoIntoTheirFields) {
  // "-gdiag" takes no value: if it swallowed "-glng", the language would stay empty.
  Parsed p = parse({"-ainit", "EST", "-gdiag", "-glng", "de", "-gter", "at", "-acp", "850"});
  EXPECT_TRUE(p.goOn);
  EXPECT_STREQ(p.settings.initialZone, "EST");
  EXPECT_STREQ(p.settings.language, "de");
  EXPECT_STREQ(p.settings.territory, "at");
  EXPECT_EQ(p.settings.codepage, 850);
}

TEST(ClockOptions, NamesArePrefixesAndSlashesWorkLikeDashes) {
  // Letters behind a known name are ignored and the value is still the next word, so "-glngx fr"
  // sets the language just as "-glng fr" does.
  Parsed p = parse({"/ainitial", "CET", "-glngx", "fr", "/gterritory", "ca"});
  EXPECT_STREQ(p.settings.initialZone, "CET");
  EXPECT_STREQ(p.settings.language, "fr");
  EXPECT_STREQ(p.settings.territory, "ca");
}

TEST(ClockOptions, ZoneAbbreviationSwitchReadsTheCharacterBehindItsName) {
  struct Case {
    const char *word;
    int32_t expected;
  };
  for (const Case &c :
       {Case{"-atz", 1}, Case{"-atz+", 1}, Case{"-atz-", 0}, Case{"/atz-", 0}, Case{"-atzed", 1}}) {
    // The leading "-atz" sets the field to 1 first, so a 0 shows that "-atz-" switched it off and
    // not merely that nothing was set.
    Parsed p = parse({"-atz", c.word});
    EXPECT_EQ(p.settings.showZoneAbbrev, c.expected) << c.word;
  }
}

TEST(ClockOptions, AValueOptionAsTheLastWordIsIgnored) {
  for (const char *word : {"-ainit", "-glng", "-gter", "-acp"}) {
    // The last word has no value behind it. For "-ainit" this also shows that the earlier "PST" is
    // kept and not emptied.
    Parsed p = parse({"-ainit", "PST", word});
    EXPECT_TRUE(p.goOn) << word;
    EXPECT_STREQ(p.settings.initialZone, "PST") << word;
    EXPECT_STREQ(p.settings.language, "") << word;
    EXPECT_STREQ(p.settings.territory, "") << word;
    EXPECT_EQ(p.settings.codepage, 0) << word;
  }
}

TEST(ClockOptions, AValueIsTheNextWordWhateverItIs) {
  // Both values look like options. "-?" becomes the zone, so no usage stops the reading, and
  // "-atz" becomes the language, so its switch stays 0.
  Parsed p = parse({"-ainit", "-?", "-glng", "-atz"});
  EXPECT_TRUE(p.goOn);
  EXPECT_STREQ(p.settings.initialZone, "-?");
  EXPECT_STREQ(p.settings.language, "-atz");
  EXPECT_EQ(p.settings.showZoneAbbrev, 0);
}

TEST(ClockOptions, LongValuesAreCutToTheirFields) {
  const std::string longWord(300, 'z');
  Parsed p = parse({"-ainit", longWord, "-glng", longWord, "-gter", longWord});
  // Of 300 letters, 23 stay in the zone and 31 each in language and territory; the comparison also
  // relies on the terminating null behind them.
  EXPECT_EQ(std::string(p.settings.initialZone), std::string(23, 'z'));
  EXPECT_EQ(std::string(p.settings.language), std::string(31, 'z'));
  EXPECT_EQ(std::string(p.settings.territory), std::string(31, 'z'));
}

TEST(ClockOptions, CodepageIsReadAsAnInteger) {
  struct Case {
    const char *value;
    int32_t expected;
  };
  // Reading stops at the first character that is no digit, so "850abc" gives 850 and "abc" gives
  // 0. A number too large for the field ends at INT32_MAX instead of wrapping.
  for (const Case &c : {Case{"437", 437}, Case{"850abc", 850}, Case{"abc", 0}, Case{"-1", -1},
                        Case{"99999999999", INT32_MAX}}) {
    EXPECT_EQ(parse({"-acp", c.value}).settings.codepage, c.expected) << c.value;
  }
}

TEST(ClockOptions, UnknownWordsAreIgnored) {
  // These are near misses: a bare dash or slash, a group letter without a name, and names that
  // match no option.
  Parsed p = parse({"foo", "-", "/", "-a", "-g", "-x", "-cwm-", "-ax", "-gfoo", "-glogo-", "/?"});
  EXPECT_TRUE(p.goOn);
  ProgramSettings cleared;
  memset(&cleared, 0, sizeof cleared);
  EXPECT_EQ(memcmp(&p.settings, &cleared, sizeof cleared), 0);
}

TEST(ClockOptions, QuestionMarkPrintsTheUsageAndStopsTheReading) {
  // The second "-?" would print the usage again if reading went on, so the exact comparison below
  // also proves the stop.
  ArgumentVector line({"-ainit", "EST", "-?", "-glng", "de", "-?"});
  ProgramSettings settings;
  memset(&settings, 0, sizeof settings);
  testing::internal::CaptureStdout();
  bool goOn = parseClockOptions(line.argc(), line.argv(), settings);
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(goOn);
  EXPECT_EQ(printed, tamzeltest::kClockUsage);
  EXPECT_STREQ(settings.initialZone, "EST");  // read before "-?"
  EXPECT_STREQ(settings.language, "");        // not read after it
}

TEST(ClockOptions, SlashQuestionMarkPrintsNothing) {
  // The slash replaces the dash for named options, but not for the question mark.
  ArgumentVector line({"/?"});
  ProgramSettings settings;
  memset(&settings, 0, sizeof settings);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(parseClockOptions(line.argc(), line.argv(), settings));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ProgramDir, IsThePathUpToItsLastSlash) {
  struct Case {
    const char *path;
    const char *expected;
  };
  // The slash itself is kept, and a path without one comes back whole.
  for (const Case &c :
       {Case{"/usr/bin/tamzel", "/usr/bin/"}, Case{"./tamzel", "./"}, Case{"/tamzel", "/"},
        Case{"build/bin/", "build/bin/"}, Case{"tamzel", "tamzel"}, Case{"", ""}}) {
    char dir[260];
    buildProgramDir(dir, sizeof dir, c.path);
    EXPECT_STREQ(dir, c.expected) << c.path;
  }
}

TEST(ProgramPath, IsTheFirstWordWithASlashElseTheExecutable) {
  char executable[PATH_MAX] = {};
  // readlink writes no terminating null; the zeroed buffer and the size less one provide it.
  ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
  struct Case {
    std::vector<std::string> words;  // the first is argv[0]
    std::string expected;
  };
  const Case cases[] = {
      {{"/usr/local/bin/tamzel", "-?"}, "/usr/local/bin/tamzel"},  // a link keeps its folder
      {{"./tamzel"}, "./tamzel"},
      {{"build/bin/tamzel"}, "build/bin/tamzel"},
      {{"tamzel"}, executable},  // found through PATH
      {{""}, executable},
  };
  for (const Case &c : cases) {
    // The program's name is passed apart from the other words, so each case needs at least one
    // word.
    ArgumentVector line(std::vector<std::string>(c.words.begin() + 1, c.words.end()), c.words[0]);
    char path[PATH_MAX];
    queryProgramPath(path, sizeof path, line.argc(), line.argv());
    EXPECT_EQ(std::string(path), c.expected) << c.words[0];
  }
  char path[PATH_MAX];
  // With a count of 0 there is no argv[0] to read, and the vector itself is null.
  queryProgramPath(path, sizeof path, 0, nullptr);
  EXPECT_EQ(std::string(path), executable) << "no words at all";
  // Eight bytes hold seven characters and the null, hence "/opt/ta".
  char small[8];
  ArgumentVector line({}, "/opt/tamzel/bin/tamzel");
  queryProgramPath(small, sizeof small, line.argc(), line.argv());
  EXPECT_STREQ(small, "/opt/ta");
}

TEST(ProgramDir, ALongPathIsCutToFit) {
  // The directory part would be 402 characters long, but only 259 fit beside the null. Filling the
  // buffer with 'x' makes a missing terminator show up.
  std::string path = "/" + std::string(400, 'd') + "/tamzel";
  char dir[260];
  memset(dir, 'x', sizeof dir);
  buildProgramDir(dir, sizeof dir, path.c_str());
  EXPECT_EQ(std::string(dir), path.substr(0, 259));
}

TEST(Version, NumberIsTheLeadingDigitsOfTheVersionText) {
  // This expectation is tied to the version text and must change with its leading number. "10.4"
  // shows that all digits before the point count, not just the first.
  EXPECT_EQ(versionNumber(kVersionText), 2);
  EXPECT_EQ(versionNumber("10.4"), 10);
}

}  // namespace
