// Reading a profile without write access or free space, batches of writes, and the errors that
// failing profile calls record.  The restricted cases run the profile_writer helper as another
// user or with no room to grow a file, as an administrator's profile or a full disk would.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pm/profile.h"
#include "pm/window.h"
#include "support/arguments.h"
#include "support/privatefolder.h"
#include "support/profilelock.h"

using tamzeltest::PrivateFolder;

extern char **environ;

namespace {

// What the helper may not do: write the profile's folder and file, or grow any file.
enum class Limit { None, NoWriteAccess, NoFreeSpace };

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs profile_writer with the words, under the limit; answers its exit status and output.
Outcome runHelper(const std::vector<std::string> &words, Limit limit) {
  tamzeltest::ArgumentVector argv(words, PROFILE_WRITER);
  const passwd *nobody = getpwnam("nobody");
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    // Only calls that are safe between fork and exec.
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (limit == Limit::NoFreeSpace) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit none = {0, 0};
      setrlimit(RLIMIT_FSIZE, &none);
    }
    if (limit == Limit::NoWriteAccess && geteuid() == 0 && nobody != nullptr) {
      if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
          setuid(nobody->pw_uid) != 0) {
        _exit(126);
      }
    }
    execve(argv.argv()[0], argv.argv(), environ);
    _exit(127);
  }
  close(out[1]);
  Outcome outcome;
  char buffer[512];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
    outcome.output.append(buffer, got);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

class ProfileAccess : public testing::Test {
 protected:
  void SetUp() override { setenv("LC_ALL", "C", 1); }
  void TearDown() override {
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all);
  }

  // An administrator's profile: written, then left readable to all in a folder only its owner
  // may write.  The log's index is gone, as a profile that was closed leaves it, so a reader
  // would have to make it anew.  As root the helper runs as "nobody"; otherwise the modes alone
  // forbid writing.
  void makeFolderReadOnly() {
    using std::filesystem::perms;
    const perms readable = perms::owner_read | perms::group_read | perms::others_read;
    const perms searchable = perms::owner_exec | perms::group_exec | perms::others_exec;
    for (const char *name : {"user.db", "system.db"}) {
      std::filesystem::remove(folder_.file(std::string(name) + "-shm"));
      if (std::filesystem::exists(folder_.file(name))) {
        std::filesystem::permissions(folder_.file(name), readable);
      }
    }
    std::filesystem::permissions(folder_.path(), readable | searchable);
  }

  PrivateFolder folder_{"profile-access"};
};

TEST_F(ProfileAccess, AProfileTheUserCannotWriteIsStillRead) {
  ASSERT_EQ(runHelper({"put", "system", "PM_National", "sTime", "."}, Limit::None).status, 0);
  ASSERT_EQ(runHelper({"put", "system", "App", "Key", "admin"}, Limit::None).status, 0);
  makeFolderReadOnly();

  Outcome national = runHelper({"get", "profile", "PM_National", "sTime"}, Limit::NoWriteAccess);
  EXPECT_EQ(national.status, 0) << national.output;
  EXPECT_EQ(national.output, ".\n");
  Outcome value = runHelper({"get", "system", "App", "Key"}, Limit::NoWriteAccess);
  EXPECT_EQ(value.status, 0) << value.output;
  EXPECT_EQ(value.output, "admin\n");

  // The write cannot happen: FALSE, with the profile's own reason.
  Outcome write = runHelper({"put", "system", "App", "Key", "user"}, Limit::NoWriteAccess);
  EXPECT_EQ(write.status, 3);
  EXPECT_NE(write.output.find("error 0x1012: The profile " + folder_.file("system.db").string() +
                              " could not be written"),
            std::string::npos)
      << write.output;
}

TEST_F(ProfileAccess, AProfileOnAFullDiskIsStillRead) {
  ASSERT_EQ(runHelper({"put", "user", "App", "Key", "stored"}, Limit::None).status, 0);

  Outcome value = runHelper({"get", "user", "App", "Key"}, Limit::NoFreeSpace);
  EXPECT_EQ(value.status, 0) << value.output;
  EXPECT_EQ(value.output, "stored\n");

  Outcome write = runHelper({"put", "user", "App", "Key", "new"}, Limit::NoFreeSpace);
  EXPECT_EQ(write.status, 3);
  EXPECT_NE(write.output.find("error 0x1012: The profile " + folder_.file("user.db").string() +
                              " could not be written"),
            std::string::npos)
      << write.output;
  EXPECT_EQ(runHelper({"get", "user", "App", "Key"}, Limit::None).output, "stored\n");
}

// The error information after a failing call.
std::string errorText(ERRORID *id) {
  PERRINFO info = WinGetErrorInfo(0);
  if (info == nullptr) return "(none)";
  *id = info->idError;
  std::string text = info->cMessages > 0 ? info->apszMessages[0] : "";
  WinFreeErrorInfo(info);
  return text;
}

TEST_F(ProfileAccess, FailingCallsRecordTheirOwnError) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Key", "x"));
  char buffer[16];
  ULONG size = sizeof buffer;
  struct Case {
    const char *call;
    std::function<bool()> fails;
    ERRORID id;
    std::string text;
  } cases[] = {
      {"missing key",
       [&] { return !PrfQueryProfileData(HINI_USERPROFILE, "App", "None", buffer, &size); },
       PMERR_NOT_FOUND, "The profile holds no key \"None\" of \"App\""},
      {"missing application",
       [&] { return !PrfQueryProfileSize(HINI_PROFILE, "NoApp", nullptr, &size); }, PMERR_NOT_FOUND,
       "The profile holds no key of \"NoApp\""},
      {"string without default",
       [&] {
         return PrfQueryProfileString(HINI_USERPROFILE, "App", "None", nullptr, buffer,
                                      sizeof buffer) == 0;
       },
       PMERR_NOT_FOUND, "The profile holds no key \"None\" of \"App\""},
      {"unknown handle", [&] { return !PrfWriteProfileString(0x4711, "App", "Key", "y"); },
       PMERR_INVALID_INI_FILE_HANDLE, "No profile is open as handle 0x4711"},
      {"no application",
       [&] { return !PrfWriteProfileString(HINI_USERPROFILE, nullptr, "Key", "y"); },
       PMERR_INVALID_PARAMETER, "A required parameter of the profile call is missing"},
      {"closing twice", [&] { return !PrfCloseProfile(0x4712); }, PMERR_INVALID_INI_FILE_HANDLE,
       "No profile is open as handle 0x4712"},
  };
  for (const Case &c : cases) {
    // An older error of another call is replaced.
    WinSetWindowPos(0xDEAD, 0, 0, 0, 0, 0, SWP_MOVE);
    ASSERT_TRUE(c.fails()) << c.call;
    ERRORID id = 0;
    EXPECT_EQ(errorText(&id), c.text) << c.call;
    EXPECT_EQ(id, c.id) << c.call;
  }
}

TEST_F(ProfileAccess, AFailedWriteNamesTheProfileAndItsReason) {
  // A regular file where the profile's folder should be stops even a privileged user.
  folder_.write("blocker", "not a folder");
  setenv("TAMZEL_USER_PROFILE", folder_.file("blocker/tamzel/user.db").c_str(), 1);
  WinSetWindowPos(0xDEAD, 0, 0, 0, 0, 0, SWP_MOVE);
  EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Key", "user"));
  ERRORID id = 0;
  EXPECT_EQ(errorText(&id), "The profile " + folder_.file("blocker/tamzel/user.db").string() +
                                " could not be created: Not a directory");
  EXPECT_EQ(id, static_cast<ERRORID>(PMERR_INI_WRITE_FAILED));
}

// Another program holding the profile's lock: a thread with a
// message loop waits for it only briefly, so that its windows never freeze, and its write fails
// and says why; a thread without one waits as long as ever, and its write goes through once the
// lock is given back.
TEST_F(ProfileAccess, AThreadWithAMessageLoopDoesNotWaitLongForTheProfilesLock) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Key", "stored"));
  tamzeltest::ProfileLock lock(folder_.file("user.db").string());
  ASSERT_TRUE(lock.held());
  std::thread release([&lock] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    lock.release();
  });
  BOOL waited = FALSE;
  std::thread background(
      [&] { waited = PrfWriteProfileString(HINI_USERPROFILE, "App", "Other", "waited"); });

  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, NULLHANDLE);
  const BOOL written = PrfWriteProfileString(HINI_USERPROFILE, "App", "Key", "window thread");
  ERRORID id = 0;
  const std::string error = errorText(&id);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  release.join();
  background.join();

  EXPECT_FALSE(written) << "the window thread waited for the lock";
  EXPECT_EQ(error, "The profile " + folder_.file("user.db").string() +
                       " could not be written: another program holds its lock");
  EXPECT_EQ(id, static_cast<ERRORID>(PMERR_INI_WRITE_FAILED));
  EXPECT_TRUE(waited);
  char text[32] = {};
  PrfQueryProfileString(HINI_USERPROFILE, "App", "Key", nullptr, text, sizeof text);
  EXPECT_STREQ(text, "stored");
  PrfQueryProfileString(HINI_USERPROFILE, "App", "Other", nullptr, text, sizeof text);
  EXPECT_STREQ(text, "waited");
}

TEST_F(ProfileAccess, ABatchAppliesItsWritesInOrder) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Old", "old"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Gone", "gone"));
  const PRFWRITE writes[] = {
      {"App", nullptr, nullptr, 0},  // every key of the application
      {"App", "New", "one", 4},      // written,
      {"App", "New", "two", 4},      // written again,
      {"App", "Gone", "back", 5},    // written
      {"App", "Gone", nullptr, 0},   // and removed
      {"Other", "Key", "other", 6},
  };
  ASSERT_TRUE(PrfWriteProfileBatch(HINI_USERPROFILE, writes, 6));
  char list[64] = {};
  ULONG size = sizeof list;
  ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", nullptr, list, &size));
  EXPECT_EQ(std::string(list, size), std::string("New\0\0", 5));
  char text[16];
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "New", nullptr, text, sizeof text), 4u);
  EXPECT_STREQ(text, "two");
  EXPECT_TRUE(PrfWriteProfileBatch(HINI_USERPROFILE, nullptr, 0));

  // A batch with a write that cannot be made changes nothing.
  const PRFWRITE bad[] = {{"App", nullptr, nullptr, 0}, {nullptr, "Key", "x", 2}};
  EXPECT_FALSE(PrfWriteProfileBatch(HINI_USERPROFILE, bad, 2));
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "App", "New", nullptr, text, sizeof text), 4u);
}

}  // namespace
