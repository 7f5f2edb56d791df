// Failed profile writes of the reset option are reported, with this library's diagnostics on
// only.  The user profile of this test program is a folder, so that every profile call fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "configureinterface.h"
#include "support/arguments.h"
#include "support/casetext.h"
#include "support/testenvironment.h"

namespace {

struct ResetCase {
  std::vector<std::string> words;
  bool reported;
};

void PrintTo(const ResetCase &c, std::ostream *out) { *out << caseText(c.words); }

class FailingReset : public testing::TestWithParam<ResetCase> {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories(testFolder().file("user.db"));
    std::filesystem::remove(testFolder().file("tamzel.err"));
    std::filesystem::remove(testFolder().file("beep.log"));
  }
};

TEST_P(FailingReset, ReportsEachFailedWriteAndStillEnds) {
  tamzeltest::ArgumentVector arguments(GetParam().words);
  EXPECT_EXIT(configureConfigurationParam("Tamzel Test", arguments.argc(), arguments.argv()),
              testing::ExitedWithCode(0), "");

  if (GetParam().reported) {
    // The first report names the profile's own error, not an older one of another call.
    EXPECT_THAT(testFolder().read("tamzel.err"),
                testing::MatchesRegex("Internal Error The profile .*/user.db could not be written: "
                                      "[^\n]* in module configureinterface line [0-9]+"
                                      "could not reset configuration data "
                                      "Internal Error .*in module configureinterface line [0-9]+"
                                      "could not set configuration data "
                                      "Internal Error .*in module configureinterface line [0-9]+"
                                      "could not set configuration data "));
    EXPECT_EQ(testFolder().read("beep.log"), "100 10\n100 10\n100 10\n");
  } else {
    EXPECT_FALSE(std::filesystem::exists(testFolder().file("tamzel.err")));
    EXPECT_EQ(testFolder().read("beep.log"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Words, FailingReset,
                         testing::Values(ResetCase{{"-gdiag", "-xr"}, true},
                                         ResetCase{{"/gdiag+", "-glogo", "-xr"}, true},
                                         ResetCase{{"-gdiag", "-gdiag-", "-xr"}, false},
                                         ResetCase{{"-xr", "-gdiag"}, false}));

}  // namespace
