// The calendar library's settings: its option scan and the macro files of the current folder.
#include "calendarinstallation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "calendarsettings.h"
#include "commondata.h"
#include "errorreport.h"
#include "pm/window.h"
#include "support/casetext.h"
#include "support/profilefixture.h"
#include "support/usage.h"

namespace {

// One command line and the state expected after its scan. The result is 1 when the scan gets
// through the words and 0 when a foreign word stops it.
struct ScanCase {
  std::vector<std::string> words;
  int32_t result;
  int32_t weekStartsMonday;
  std::string language;
  std::string territory;
  bool printsUsage;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of ScanCase;
// otherwise a failing case is printed as raw bytes.
void PrintTo(const ScanCase &c, std::ostream *out) { *out << caseText(c.words); }

class OptionScan : public testing::TestWithParam<ScanCase> {
 protected:
  // The settings are globals shared by the whole process, and a scan changes only those its words
  // name. Without this reset a case would see what the case before it left.
  void SetUp() override {
    weekStartsMonday = 1;
    languageName[0] = '\0';
    territoryName[0] = '\0';
  }
};

TEST_P(OptionScan, ReadsTheCalendarOptionsUntilAForeignOne) {
  const ScanCase &c = GetParam();
  const ArgumentVector arguments(c.words);
  // Neither 0 nor 1, so a result that was never assigned cannot pass for a real one.
  int32_t result = -1;
  const std::string printed =
      capturedStdout([&] { result = configureCalendarParam(arguments.argc(), arguments.argv()); });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(weekStartsMonday, c.weekStartsMonday);
  EXPECT_EQ(std::string(languageName), c.language);
  EXPECT_EQ(std::string(territoryName), c.territory);
  // Compares the whole output, so a case without usage text also fails if the scan prints anything
  // else.
  EXPECT_EQ(printed, c.printsUsage ? tamzeltest::kCalendarUsage : "");
}

// Longer than the name buffers, which keep 31 characters and the terminating zero.
const std::string kLongName(40, 'n');

// A closing "-cwm-" shows whether the scan got that far: after "-atz+" it is not read and
// weekStartsMonday stays 1, while after "-glogo-" or "-cwn+" it is read and gives 0. "-?" prints
// the usage and goes on, but "/?" counts as foreign. A "-glng" without a following word leaves the
// name empty and still returns 1.
INSTANTIATE_TEST_SUITE_P(
    Words, OptionScan,
    testing::Values(ScanCase{{}, 1, 1, "", "", false}, ScanCase{{"-cwm-"}, 1, 0, "", "", false},
                    ScanCase{{"/cwm-"}, 1, 0, "", "", false},
                    ScanCase{{"-cwm-", "-cwm"}, 1, 1, "", "", false},
                    ScanCase{{"-cwm-", "-cwm+"}, 1, 1, "", "", false},
                    ScanCase{{"-glng", "de", "-cwm-"}, 1, 0, "de", "", false},
                    ScanCase{{"-glng"}, 1, 1, "", "", false},
                    ScanCase{{"-gter", "us", "-gdiagnose", "-gdiag-"}, 1, 1, "", "us", false},
                    ScanCase{{"-glogo-", "-cwm-"}, 1, 0, "", "", false},
                    ScanCase{{"-atz+", "-cwm-"}, 0, 1, "", "", false},
                    ScanCase{{"-?", "-cwm-"}, 1, 0, "", "", true},
                    ScanCase{{"/?", "-cwm-"}, 0, 1, "", "", false},
                    ScanCase{{"-cx", "-cwm-"}, 0, 1, "", "", false},
                    ScanCase{{"-cwn+", "-cwn-", "-cwm-"}, 1, 0, "", "", false},
                    ScanCase{{"-glng", kLongName, "-gter", kLongName},
                             1,
                             1,
                             kLongName.substr(0, 31),
                             kLongName.substr(0, 31),
                             false}));

struct DiagnosticsCase {
  std::vector<std::string> words;
  bool on;
};

void PrintTo(const DiagnosticsCase &c, std::ostream *out) { *out << caseText(c.words); }

class Diagnostics : public testing::TestWithParam<DiagnosticsCase> {
 protected:
  // The switch is global and would let later tests beep and write error files.
  void TearDown() override { setDiagnostics(0); }
};

// The calendar's own error report beeps and writes only when its option switched it on.
TEST_P(Diagnostics, TheLastDiagnosticsWordWins) {
  // Both files may remain from the case before; the silent cases expect a missing file to read as
  // an empty string.
  std::filesystem::remove(testFolder().file("beep.log"));
  std::filesystem::remove(testFolder().file("tamzel.err"));
  const ArgumentVector arguments(GetParam().words);
  configureCalendarParam(arguments.argc(), arguments.argv());
  WinGetLastError(NULLHANDLE);  // no window system error behind the report
  // The module name and the line are plain arguments that come back in the expected text, where
  // the message follows the line number without a space.
  reportInternalError(NULLHANDLE, "probe", "calendarinstallation", 1);
  EXPECT_EQ(testFolder().read("beep.log"), GetParam().on ? "100 10\n" : "");
  EXPECT_EQ(testFolder().read("tamzel.err"),
            GetParam().on ? "Internal Error in module calendarinstallation line 1probe" : "");
}

// The last case is silent because "-cx" stops the scan before "-gdiag" is reached.
INSTANTIATE_TEST_SUITE_P(Words, Diagnostics,
                         testing::Values(DiagnosticsCase{{}, false},
                                         DiagnosticsCase{{"-gdiag"}, true},
                                         DiagnosticsCase{{"-gdiagnose"}, true},
                                         DiagnosticsCase{{"-gdiag", "-gdiag-"}, false},
                                         DiagnosticsCase{{"-gdiag-", "/gdiag+"}, true},
                                         DiagnosticsCase{{"-cx", "-gdiag"}, false}));

// The name serves three times: as the folder made for the case, as the end of the test's name and
// in failure messages. It must therefore be unique and hold only letters, digits or underscores.
struct FolderCase {
  const char *name;
  bool weekNumberMacro;
  bool agendaMacro;
  bool trailingSlash;
  int32_t posix;
  int32_t agenda;
};

void PrintTo(const FolderCase &c, std::ostream *out) { *out << c.name; }

// The macro files are looked for in the current folder; the program directory, with or
// without its trailing separator, is only recorded.
class InitGlobalCalendarEnv : public ProfileTest, public testing::WithParamInterface<FolderCase> {
 protected:
  // The test leaves the process in the folder of its case, and later tests look for their files
  // relative to the private folder.
  void TearDown() override { testFolder().enter(); }
};

TEST_P(InitGlobalCalendarEnv, NotesTheMacroFilesOfTheCurrentFolderAndTakesTheDayOfYearOption) {
  const FolderCase &c = GetParam();
  std::filesystem::create_directories(testFolder().file(c.name));
  if (c.weekNumberMacro) testFolder().write(std::string(c.name) + "/weeknum.trx", "x");
  if (c.agendaMacro) testFolder().write(std::string(c.name) + "/runagend.trx", "x");
  std::filesystem::create_directories(testFolder().file("program"));
  // A decoy: the case "none" still expects posixWeekNumbers 1, which fails if the program
  // directory is searched too.
  testFolder().write("program/weeknum.trx", "x");
  const std::string directory =
      testFolder().file("program").string() + (c.trailingSlash ? "/" : "");
  std::filesystem::current_path(testFolder().file(c.name));
  // The two values differ, so the 1 checked at the end can only come from the call.
  configEnvironment.dayOfYearEveryDay = 1;
  showDayOfYear = 0;

  // The address itself is compared: the caller gets the live setting, not a copy.
  EXPECT_EQ(initGlobalCalendarEnv(directory.c_str()), &showDayOfYear);
  EXPECT_EQ(std::string(programDirectory), directory);
  EXPECT_EQ(posixWeekNumbers, c.posix);
  EXPECT_EQ(agendaAvailable, c.agenda);
  EXPECT_EQ(showDayOfYear, 1);
}

INSTANTIATE_TEST_SUITE_P(Folders, InitGlobalCalendarEnv,
                         testing::Values(FolderCase{"none", false, false, true, 1, 0},
                                         FolderCase{"both", true, true, true, 0, 1},
                                         FolderCase{"weeknum", true, false, true, 0, 0},
                                         FolderCase{"agenda", false, true, true, 1, 1},
                                         FolderCase{"noslash", true, true, false, 0, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// Names alone must not count, only regular files. Opening a FIFO for reading waits for a writer,
// so a check that opened it would hang here.
TEST_F(ProfileTest, AMacroFolderOrFifoIsNotAMacroFile) {
  std::filesystem::create_directories(testFolder().file("dirs/weeknum.trx"));
  ASSERT_EQ(mkfifo(testFolder().file("dirs/runagend.trx").c_str(), 0600), 0);
  std::filesystem::current_path(testFolder().file("dirs"));
  initGlobalCalendarEnv("/");
  // This test uses the plain ProfileTest, which lacks the return to the private folder that
  // InitGlobalCalendarEnv adds, so it goes back itself.
  testFolder().enter();
  EXPECT_EQ(posixWeekNumbers, 1);
  EXPECT_EQ(agendaAvailable, 0);
}

// Of 400 characters 259 remain, with the terminating zero 260. The last two checks also need the
// private folder itself to be free of macro files.
TEST_F(ProfileTest, ALongDirectoryIsCutToFit) {
  const std::string directory(400, 'd');
  initGlobalCalendarEnv(directory.c_str());
  EXPECT_EQ(std::string(programDirectory), directory.substr(0, 259));
  EXPECT_EQ(posixWeekNumbers, 1);
  EXPECT_EQ(agendaAvailable, 0);
}

}  // namespace
