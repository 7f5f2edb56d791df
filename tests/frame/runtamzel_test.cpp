// Start-up in the test's own process: the settings it prepares before the window system, and
// the end with exit code 1 when the thread cannot get its message queue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "framefixture.h"
#include "pm/profile.h"
#include "pm/window.h"
#include "tamzel.h"

namespace fs = std::filesystem;

namespace {

using frametest::ArgumentVector;

// A private folder as the current folder, and a message queue on this thread, so that the
// program's own queue cannot be created and start-up ends right after its preparation.
class StartupInProcess : public frametest::PrivateSession {
 protected:
  void SetUp() override {
    setenv("TZ", "EST5EDT", 1);
    PrivateSession::SetUp();
  }
  void TearDown() override {
    PrivateSession::TearDown();
    setlocale(LC_ALL, "C");
    unsetenv("TZ");
  }

  static int start(std::initializer_list<std::string> words, std::string program = "tamzel") {
    ArgumentVector line(words, program);
    return runTamzel(line.argc(), line.argv());
  }
};

TEST_F(StartupInProcess, NoMessageQueueBeepsAndEndsWithOne) {
  EXPECT_EQ(start({}), 1);
  EXPECT_EQ(folder_.read("beep.log"), "60 100\n");
}

TEST_F(StartupInProcess, PreparesTheSettingsBeforeTheWindowSystem) {
  ASSERT_EQ(start({"-ainit", "EST", "-atz-", "-glng", "de", "-gter", "at", "-acp", "850"}), 1);
  const ProgramSettings &settings = programSettings;
  EXPECT_STREQ(settings.programTitle, "Tamzel");
  EXPECT_STREQ(settings.initialZone, "EST");
  EXPECT_STREQ(settings.language, "de");
  EXPECT_STREQ(settings.territory, "at");
  EXPECT_EQ(settings.codepage, 850);

  // The program's directory is the folder of its executable, with the trailing "/".
  char executable[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
  EXPECT_EQ(std::string(settings.programDir), fs::path(executable).parent_path().string() + "/");

  // A first run takes the local zone from TZ; with it the zone label rule of the configuration
  // replaces what -atz- asked for.
  EXPECT_STREQ(settings.nationalSettings.tzAbbrev, "EST");
  EXPECT_EQ(settings.showZoneAbbrev, 1);
  EXPECT_EQ(settings.beepHourly, 1);
  EXPECT_EQ(settings.showWorldMap, 1);
  EXPECT_EQ(settings.suppressLogo, 0);

  // The locale of all categories follows -glng.
  EXPECT_EQ(std::string(setlocale(LC_ALL, nullptr)).rfind("de_", 0), 0u);
}

// A program started through a symbolic link looks for its files in the link's folder.
TEST_F(StartupInProcess, AProgramStartedByPathKeepsThatFolder) {
  char executable[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
  fs::create_directory(folder_.file("bin"));
  fs::create_symlink(executable, folder_.file("bin/tamzel"));
  ASSERT_EQ(start({}, folder_.file("bin/tamzel").string()), 1);
  EXPECT_EQ(std::string(programSettings.programDir), folder_.file("bin").string() + "/");
}

TEST_F(StartupInProcess, ReadsTheNationalStyleFromTheProfile) {
  const char *national = "PM_National";
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, national, "iTime", "0"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, national, "sTime", "."));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, national, "iDate", "2"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, national, "sDate", "-"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, national, "s1159", "am"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, national, "s2359", "pm"));
  ASSERT_EQ(start({}), 1);
  const NationalSettings &style = programSettings.nationalSettings;
  EXPECT_EQ(style.iTime, 0);
  EXPECT_STREQ(style.sTime, ".");
  EXPECT_EQ(style.iDate, 2);
  EXPECT_STREQ(style.sDate, "-");
  EXPECT_STREQ(style.s1159, "am");
  EXPECT_STREQ(style.s2359, "pm");
  EXPECT_EQ(programSettings.showZoneAbbrev, 0);  // the 12-hour clock shows its noon text
}

}  // namespace
