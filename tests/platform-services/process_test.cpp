// Child processes: arguments, environment, results, polling and programs that do not exist.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "pm/dos.h"
#include "pm/testing.h"

namespace {

// pArg for DosExecPgm: the program's name, a NUL, the argument text, two NULs.
std::string arguments(const std::string &program, const std::string &text) {
  // The NULs are added as characters, since adding the literal "\0" would append nothing. The
  // string's length counts them, so the block stays whole up to the call.
  return program + '\0' + text + '\0' + '\0';
}

// Runs the script with sh, waits for it and answers both result codes. The quotes put around the
// script make it one argument, so a script that holds a quote itself ends that argument early. The
// codes start at 99, so a call that stores nothing is not taken for success.
RESULTCODES runShell(const std::string &script, const char *environment = nullptr) {
  std::string args = arguments("sh", "-c \"" + script + "\"");
  RESULTCODES result{99, 99};
  char failed[64] = "";
  EXPECT_EQ(DosExecPgm(failed, sizeof failed, EXEC_SYNC, args.c_str(), environment, &result, "sh"),
            NO_ERROR)
      << failed;
  return result;
}

}  // namespace

TEST(ChildProcess, SynchronousRunGivesTheExitCode) {
  RESULTCODES result{99, 99};
  std::string args = arguments("true", "");
  ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_SYNC, args.c_str(), nullptr, &result, "/bin/true"),
            NO_ERROR);
  EXPECT_EQ(result.codeTerminate, 0u);
  EXPECT_EQ(result.codeResult, 0u);
  result = runShell("exit 7");
  EXPECT_EQ(result.codeTerminate, 0u);
  EXPECT_EQ(result.codeResult, 7u);
}

TEST(ChildProcess, ArgumentsSplitAtBlanksAndQuotesHoldThemTogether) {
  // The script counts its arguments after the name given as $0.
  RESULTCODES result = runShell("exit $#\" zero  one two \"three four\"");
  // The quote after $# ends the script argument, so zero becomes $0 and one, two and "three four"
  // are counted: 3. The double blank adds no empty argument.
  EXPECT_EQ(result.codeResult, 3u);
}

TEST(ChildProcess, TheCallersEnvironmentGoesWithAnEmptyOne) {
  setenv("TAMZEL_CHILD_CODE", "5", 1);
  EXPECT_EQ(runShell("exit $TAMZEL_CHILD_CODE").codeResult, 5u);
  // A block without entries counts as no block at all, so the child still sees the caller's 5.
  EXPECT_EQ(runShell("exit $TAMZEL_CHILD_CODE", "\0").codeResult, 5u);
  // Each entry ends with a NUL and the list with one more, which the literal's own terminator
  // supplies.
  const char own[] = "TAMZEL_CHILD_CODE=9\0PATH=/usr/bin:/bin\0";
  EXPECT_EQ(runShell("exit $TAMZEL_CHILD_CODE", own).codeResult, 9u);
}

TEST(ChildProcess, AsynchronousRunIsPolledUntilItEnds) {
  std::string args = arguments("sleep", "30");
  RESULTCODES started{};
  ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, args.c_str(), nullptr, &started, "sleep"),
            NO_ERROR);
  // After an asynchronous start, codeTerminate holds the child's process id and not a reason for
  // ending.
  PID pid = started.codeTerminate;
  ASSERT_NE(pid, 0u);
  RESULTCODES result{};
  PID ended = 0;
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &result, &ended, pid),
            ERROR_CHILD_NOT_COMPLETE);
  // The child would sleep for 30 seconds, so it is still running at the poll above, and the signal
  // ends it now.
  ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGKILL), 0);
  ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &result, &ended, pid), NO_ERROR);
  EXPECT_EQ(ended, pid);
  EXPECT_NE(result.codeTerminate, 0u);
  // For a child ended by a signal, codeTerminate is not zero and codeResult holds the signal's
  // number instead of an exit code.
  EXPECT_EQ(result.codeResult, static_cast<ULONG>(SIGKILL));
  // Collecting the result removed the record, so the same id is now unknown.
  EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &result, &ended, pid), ERROR_INVALID_PROCID);
}

TEST(ChildProcess, AnAsynchronousChildThatEndedAnswersThePoll) {
  std::string args = arguments("sh", "-c \"exit 4\"");
  RESULTCODES started{};
  ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, args.c_str(), nullptr, &started, "sh"),
            NO_ERROR);
  RESULTCODES result{};
  PID ended = 0;
  APIRET rc;
  // Each poll returns at once, and the short sleep keeps the loop from spinning. Any other answer,
  // an error included, ends the loop and is checked below.
  while ((rc = DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &result, &ended, started.codeTerminate)) ==
         ERROR_CHILD_NOT_COMPLETE) {
    DosSleep(5);
  }
  ASSERT_EQ(rc, NO_ERROR);
  EXPECT_EQ(result.codeTerminate, 0u);
  EXPECT_EQ(result.codeResult, 4u);
}

// Children that nobody collects (an editor started and looked at once) leave the results of the
// latest 64 to end, each as it was; the table does not grow beyond that.
TEST(ChildProcess, ResultsNobodyCollectsAreKeptForTheLatestChildrenOnly) {
  constexpr int kChildren = 72, kKept = 64;
  // The counts are taken relative to this, so records already in the table do not upset them.
  const ULONG before = PmQueryChildRecords();
  std::vector<PID> children;
  for (int i = 0; i < kChildren; ++i) {
    // With 72 children the codes 0 to 71 are all different, so a result stored under the wrong
    // child would show.
    std::string args = arguments("sh", "-c \"exit " + std::to_string(i % 100) + "\"");
    RESULTCODES started{};
    ASSERT_EQ(DosExecPgm(nullptr, 0, EXEC_ASYNCRESULT, args.c_str(), nullptr, &started, "sh"),
              NO_ERROR);
    children.push_back(started.codeTerminate);
  }
  // All have ended once the table holds only the kept results (bounded wait).
  for (int waited = 0; PmQueryChildRecords() > before + kKept && waited < 1000; ++waited) {
    DosSleep(10);
  }
  EXPECT_EQ(PmQueryChildRecords(), before + kKept);
  int collected = 0, forgotten = 0;
  for (int i = 0; i < kChildren; ++i) {
    RESULTCODES result{99, 99};
    PID ended = 0;
    const APIRET rc = DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &result, &ended, children[i]);
    // Children may end in another order than they were started, so which eight are forgotten is
    // not fixed. The loop therefore counts them instead of expecting certain indexes.
    if (rc == ERROR_INVALID_PROCID) {
      ++forgotten;
      continue;
    }
    ASSERT_EQ(rc, NO_ERROR) << i;
    ++collected;
    EXPECT_EQ(ended, children[i]);
    EXPECT_EQ(result.codeTerminate, 0u);
    EXPECT_EQ(result.codeResult, static_cast<ULONG>(i % 100));
  }
  EXPECT_EQ(collected, kKept);
  EXPECT_EQ(forgotten, kChildren - kKept);
  // Each collected result gave up its record, which brings the table back to where it began.
  EXPECT_EQ(PmQueryChildRecords(), before);
}

TEST(ChildProcess, AMissingProgramIsNotFoundAndNamed) {
  char failed[64] = "";
  RESULTCODES result{};
  std::string args = arguments("no-such-editor", "./alarmmsg.ttx");
  // Even an asynchronous start reports a missing program from the call itself, so no child has to
  // be polled to learn of it.
  EXPECT_EQ(DosExecPgm(failed, sizeof failed, EXEC_ASYNCRESULT, args.c_str(), nullptr, &result,
                       "no-such-editor"),
            ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(failed, "no-such-editor");
  EXPECT_EQ(DosExecPgm(failed, sizeof failed, EXEC_SYNC, args.c_str(), nullptr, &result,
                       "/nonexistent/bin/editor"),
            ERROR_FILE_NOT_FOUND);
}

TEST(Environment, ScanFindsSetVariablesOnly) {
  setenv("TAMZEL_SCAN_ME", "found", 1);
  unsetenv("TAMZEL_NOT_SET");
  PCSZ value = nullptr;
  ASSERT_EQ(DosScanEnv("TAMZEL_SCAN_ME", &value), NO_ERROR);
  EXPECT_STREQ(value, "found");
  EXPECT_EQ(DosScanEnv("TAMZEL_NOT_SET", &value), ERROR_ENVVAR_NOT_FOUND);
}

TEST(Threads, AThreadRunsWithItsArgumentAndARoomyStack) {
  HEV done = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &done, 0, FALSE), NO_ERROR);
  // The thread body must convert to a plain function pointer, which a lambda with captures cannot
  // do, so it reaches these through static storage.
  static HEV signal;
  static ULONG received;
  signal = done;
  TID tid = 0;
  auto body = [](ULONG argument) {
    volatile char stackUse[32 * 1024];  // more than the 8192 bytes asked for
    stackUse[0] = 1;
    // stackUse[0] is 1, so the sum gives the argument back unchanged while still using the array.
    received = argument + stackUse[0] - 1;
    DosPostEventSem(signal);
  };
  ASSERT_EQ(DosCreateThread(&tid, body, 0x1234, CREATE_READY, 8192), NO_ERROR);
  EXPECT_NE(tid, 0u);
  // The body stores its argument before it posts, so once this wait succeeds the value can be
  // read.
  ASSERT_EQ(DosWaitEventSem(done, 60000), NO_ERROR);
  EXPECT_EQ(received, 0x1234u);
  DosCloseEventSem(done);
}
