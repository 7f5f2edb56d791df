// Changes of "PM_National" while the program runs are broadcast as PL_ALTERED.  This program's
// own WinBroadcastMsg takes the place of the window core's and records each broadcast, so that
// the tests can count them and check their arguments.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "pm/profile.h"
#include "pm/window.h"
#include "support/privatefolder.h"

using tamzeltest::PrivateFolder;

extern char **environ;

namespace {

struct Broadcast {
  HWND parent;
  ULONG msg;
  ULONG flags;
};

std::mutex broadcastMutex;
std::condition_variable broadcastArrived;
std::vector<Broadcast> broadcasts;

// Waits (generously) until `count` broadcasts have arrived; answers how many did.
size_t awaitBroadcasts(size_t count) {
  std::unique_lock lock(broadcastMutex);
  broadcastArrived.wait_for(lock, std::chrono::seconds(20),
                            [count] { return broadcasts.size() >= count; });
  return broadcasts.size();
}

void runWriter(const char *app, const char *key, const char *text) {
  const char *argv[] = {PROFILE_WRITER, "set", app, key, text, nullptr};
  pid_t child = 0;
  ASSERT_EQ(
      posix_spawn(&child, PROFILE_WRITER, nullptr, nullptr, const_cast<char **>(argv), environ), 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class NationalWatch : public testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "C", 1);
    char text[4];
    // The first use of the profiles starts the watcher.
    PrfQueryProfileString(HINI_PROFILE, "PM_National", "sTime", ":", text, sizeof text);
  }
  PrivateFolder folder_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL WinBroadcastMsg(HWND hwndParent, ULONG msg,
                                                                       MPARAM, MPARAM, ULONG rgf) {
  std::lock_guard lock(broadcastMutex);
  broadcasts.push_back({hwndParent, msg, rgf});
  broadcastArrived.notify_all();
  return TRUE;
}

TEST_F(NationalWatch, AChangeInThisProcessIsBroadcastToTheFrames) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sTime", "."));
  ASSERT_EQ(awaitBroadcasts(1), 1u);
  std::lock_guard lock(broadcastMutex);
  EXPECT_EQ(broadcasts[0].parent, HWND_DESKTOP);
  EXPECT_EQ(broadcasts[0].msg, static_cast<ULONG>(PL_ALTERED));
  EXPECT_EQ(broadcasts[0].flags, static_cast<ULONG>(BMSG_POST | BMSG_FRAMEONLY));
}

TEST_F(NationalWatch, AChangeByAnotherProcessIsBroadcast) {
  runWriter("PM_National", "iDate", "1");
  EXPECT_EQ(awaitBroadcasts(1), 1u);
}

TEST_F(NationalWatch, OnlyRealChangesOfTheNationalSettingsAreBroadcast) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "Tamzel", "OptionData", "x"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_National", "sDate", "-"));
  ASSERT_EQ(awaitBroadcasts(1), 1u);
  // Writing the same value again and writing other applications changes nothing.
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_National", "sDate", "-"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Tamzel", "OptionData", "y"));
  ASSERT_TRUE(PrfWriteProfileData(HINI_SYSTEMPROFILE, "PM_National", nullptr, nullptr, 0));
  // The deletion is the second change; nothing came between.
  EXPECT_EQ(awaitBroadcasts(2), 2u);
}

TEST(NationalWatchFolders, AProfileInAFolderMadeLaterIsWatchedToo) {
  PrivateFolder folder;
  setenv("LC_ALL", "C", 1);
  setenv("TAMZEL_USER_PROFILE", folder.file("later/tamzel/user.db").c_str(), 1);
  char text[4];
  PrfQueryProfileString(HINI_PROFILE, "PM_National", "sTime", ":", text, sizeof text);
  runWriter("PM_National", "sTime", ".");  // makes the folders, then writes
  EXPECT_EQ(awaitBroadcasts(1), 1u);
}
