// The built program from the outside: its usage text, exit codes and what it leaves in the
// profile, run with chosen arguments, profile and current folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "pm/profile.h"
#include "support/arguments.h"
#include "support/privatefolder.h"
#include "support/profilevalues.h"
#include "support/usage.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *kTitle = "Tamzel";

using tamzeltest::kCalendarUsage;
using tamzeltest::kClockUsage;
using tamzeltest::kUsage;

struct Outcome {
  int exitCode = -1;  // the exit code, or -1 when the program did not exit normally
  int signal = 0;     // the signal that ended it, or 0
  std::string out;
  std::string err;
};

// Changes of the program's environment: "NAME=value" sets, "-NAME" removes.
using EnvironmentChanges = std::vector<std::string>;

void applyEnvironment(const EnvironmentChanges &changes) {
  for (const std::string &change : changes) {
    if (change.rfind('-', 0) == 0) {
      unsetenv(change.c_str() + 1);
    } else if (size_t equals = change.find('='); equals != std::string::npos) {
      setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
    }
  }
}

std::string readAll(int fd) {
  std::string text;
  char chunk[4096];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  return text;
}

// A private folder per test: profiles and beep log, and "work" in it as the program's current
// folder, with the environment pointing into it before any profile is opened.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = folder_.file("work");
    fs::create_directory(work_);
    const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    fs::copy_file(fs::path(source) / "data" / "timezone.ttx", work_ / "timezone.ttx");
  }

  static std::string program() {
    const char *build = std::getenv("TAMZEL_BUILD_DIR");
    return std::string(build != nullptr ? build : ".") + "/bin/tamzel";
  }

  // Runs the program in `folder` with the given words behind its name.  Every run is asked to end
  // at once: it starts with SIGTERM blocked and pending, so a run that opens the clock ends as
  // the clock's Close command ends it (also from within a message box of its diagnostics), and
  // one that ends by itself never sees the signal.
  Outcome run(const std::vector<std::string> &words, const fs::path &folder,
              const EnvironmentChanges &environment = {}) {
    tamzeltest::ArgumentVector line(words, program());

    int outPipe[2], errPipe[2];
    EXPECT_EQ(pipe(outPipe), 0);
    EXPECT_EQ(pipe(errPipe), 0);
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
      dup2(outPipe[1], STDOUT_FILENO);
      dup2(errPipe[1], STDERR_FILENO);
      close(outPipe[0]);
      close(errPipe[0]);
      if (chdir(folder.c_str()) != 0) _exit(126);
      applyEnvironment(environment);
      sigset_t end;
      sigemptyset(&end);
      sigaddset(&end, SIGTERM);
      sigprocmask(SIG_BLOCK, &end, nullptr);
      kill(getpid(), SIGTERM);  // to the process, not to this thread only
      execv(line.argv()[0], line.argv());
      _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    Outcome outcome;
    outcome.out = readAll(outPipe[0]);  // the program writes little; stderr cannot fill up
    outcome.err = readAll(errPipe[0]);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
  }
  Outcome run(const std::vector<std::string> &words, const EnvironmentChanges &environment = {}) {
    return run(words, work_, environment);
  }

  static void store(const char *app, const char *key, const std::string &value) {
    tamzeltest::storeProfileValue(app, key, value);
  }
  static std::optional<std::string> stored(const char *app, const char *key) {
    return tamzeltest::profileValue(app, key);
  }

  static void expectCleanRun(const Outcome &outcome) {
    EXPECT_EQ(outcome.err.find("AddressSanitizer"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("runtime error"), std::string::npos) << outcome.err;
  }

  tamzeltest::PrivateFolder folder_{"startup"};
  fs::path work_;
};

TEST_F(ProgramRun, QuestionMarkPrintsEveryUsageLineAndEnds) {
  Outcome outcome = run({"-?"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out, kUsage);
  expectCleanRun(outcome);
}

TEST_F(ProgramRun, UsageAfterOtherOptionsStillEndsTheProgram) {
  // The configuration stops reading at "de", the value of an option that is not its own, and
  // so never sees "-?"; the calendar reads "-glng de" and prints its lines.
  Outcome outcome = run({"-glng", "de", "-gdiag-", "-?", "-ainit", "EST"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out, kClockUsage + kCalendarUsage);
}

TEST_F(ProgramRun, RunWithoutOptionsEndsNormallyAndStoresOnlyTheWindowPositions) {
  Outcome outcome = run({});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out, "");
  expectCleanRun(outcome);
  EXPECT_FALSE(stored(kTitle, "Version").has_value());
  EXPECT_FALSE(stored(kTitle, "OptionData").has_value());
  EXPECT_TRUE(stored(kTitle, "Tamzel").has_value());
  EXPECT_TRUE(stored(kTitle, "Explanation150").has_value());
  EXPECT_TRUE(stored(kTitle, "Explanation151").has_value());
  // The queue was made (no low beep); a first run beeps hourly, once as the clock opens.
  std::ifstream beeps(folder_.file("beep.log"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(beeps), {}), "300 100\n");
}

TEST_F(ProgramRun, ClockOptionsAreAcceptedWithoutOutput) {
  Outcome outcome = run({"-ainit", "EST", "-gdiag", "-atz-", "-acp", "850", "/?", "-glng", "fr"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out, "");
  expectCleanRun(outcome);
}

TEST_F(ProgramRun, ResetKeepsOptionsAndVersionAndDropsTheRest) {
  std::string options(156, '\0');
  options[0] = 1;   // beepHourly
  options[16] = 2;  // localZoneSource: the table
  memcpy(&options[20], "CET", 3);
  std::string version(32, '\0');
  memcpy(version.data(), "C 2.0", 5);
  std::string alarms(1008, '\0');
  alarms[4] = 1;  // alarm 1 daily
  store(kTitle, "OptionData", options);
  store(kTitle, "Version", version);
  store(kTitle, "AlarmData", alarms);
  store(kTitle, "TamzelEST", std::string(36, '\x7f'));
  store("Other Program", "Keep", "kept");

  Outcome outcome = run({"-xr"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out, "");
  expectCleanRun(outcome);
  EXPECT_EQ(stored(kTitle, "OptionData"), options);
  EXPECT_EQ(stored(kTitle, "Version"), version);
  EXPECT_FALSE(stored(kTitle, "AlarmData").has_value());
  EXPECT_FALSE(stored(kTitle, "TamzelEST").has_value());
  EXPECT_EQ(stored("Other Program", "Keep"), std::string("kept"));
}

TEST_F(ProgramRun, ResetOfAFreshProfileWritesAnEmptyVersion) {
  Outcome outcome = run({"-xr"});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(stored(kTitle, "Version"), std::string(32, '\0'));
  EXPECT_EQ(stored(kTitle, "OptionData").value_or("").size(), 156u);
}

// Each report's caption carries the error of its own failing call: a report whose box could
// not be shown (no window exists yet) leaves nothing for the next one.
TEST_F(ProgramRun, ResetReportsOnAnUnwritableProfileCarryNoOlderError) {
  // A folder where the profile file should be: every profile call fails.
  const fs::path profile = work_ / "profile-folder";
  fs::create_directory(profile);
  Outcome outcome =
      run({"-gdiag", "-xr"}, EnvironmentChanges{"TAMZEL_USER_PROFILE=" + profile.string()});
  EXPECT_EQ(outcome.exitCode, 0);
  std::ifstream file(work_ / "tamzel.err");
  const std::string reports(std::istreambuf_iterator<char>(file), {});
  EXPECT_NE(reports.find("Internal Error "), std::string::npos) << "no report was written";
  EXPECT_EQ(reports.find("No thread shows windows"), std::string::npos) << reports;
}

TEST_F(ProgramRun, RunsInAFolderItCannotWrite) {
  // Root writes into any folder whose mode forbids it; /proc refuses new files to everyone.
  fs::path folder = work_;
  if (geteuid() == 0) {
    folder = "/proc";
  } else {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  }
  Outcome outcome = run({"-gdiag"}, folder);
  fs::permissions(work_, fs::perms::owner_all);
  EXPECT_EQ(outcome.exitCode, 0);
  expectCleanRun(outcome);
  EXPECT_FALSE(fs::exists(folder / "tamzel.err"));
}

TEST_F(ProgramRun, WordsLongerThanAnyFieldAreCut) {
  const std::string longWord(5000, 'z');
  Outcome outcome = run({"-glng", longWord, "-gter", longWord, "-ainit", longWord, "-acp", longWord,
                         longWord, "-" + longWord, "-g" + longWord, "-a" + longWord});
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.out, "");
  expectCleanRun(outcome);
}

// A display that cannot be used ends the program through the window system's failure path,
// after one line that names the display; the headless backend is never a silent fallback.
TEST_F(ProgramRun, ADisplayThatCannotBeUsedEndsTheProgram) {
  struct Case {
    EnvironmentChanges environment;
    std::string firstLine;
  };
  const Case cases[] = {
      {{"-TAMZEL_BACKEND", "-DISPLAY"},
       "tamzel: no X display to show windows on: DISPLAY is not set"},
      {{"-TAMZEL_BACKEND", "DISPLAY=:9999"}, "tamzel: cannot open the X display \":9999\""},
      {{"TAMZEL_BACKEND=x11", "DISPLAY=:9999"}, "tamzel: cannot open the X display \":9999\""},
      {{"TAMZEL_BACKEND=wayland"},
       "tamzel: TAMZEL_BACKEND=\"wayland\" names no backend (\"x11\" or \"headless\")"},
  };
  for (const Case &c : cases) {
    Outcome outcome = run({}, c.environment);
    EXPECT_EQ(outcome.signal, SIGABRT) << c.firstLine;
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.firstLine);
    EXPECT_NE(outcome.err.find("hab = WinInitialize (0)"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
}

// The options that end the program before its windows work without any display.
TEST_F(ProgramRun, UsageAndResetNeedNoDisplay) {
  const EnvironmentChanges noDisplay = {"-TAMZEL_BACKEND", "-DISPLAY"};
  Outcome usage = run({"-?"}, noDisplay);
  EXPECT_EQ(usage.exitCode, 0);
  EXPECT_EQ(usage.out, kUsage);
  EXPECT_EQ(usage.err, "");
  Outcome reset = run({"-xr", "-gdiag"}, noDisplay);
  EXPECT_EQ(reset.exitCode, 0);
  EXPECT_EQ(reset.err, "");
  EXPECT_EQ(stored(kTitle, "Version"), std::string(32, '\0'));
}

// The loader refuses to start the program when one of its libraries is missing, because the
// program names every one of them.
TEST(ProgramBinary, NeedsEveryLibrary) {
  const char *build = std::getenv("TAMZEL_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  std::string command = std::string("readelf -d '") + build + "/bin/tamzel'";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string dynamic = readAll(fileno(pipe));
  ASSERT_EQ(pclose(pipe), 0);
  for (const char *library :
       {"libtamzelcd.so", "libtamzelcf.so", "libtamzelqs.so", "libtamzelcl.so", "libtamzelpm.so"}) {
    EXPECT_NE(dynamic.find(std::string("Shared library: [") + library + "]"), std::string::npos)
        << library;
  }
}

}  // namespace
