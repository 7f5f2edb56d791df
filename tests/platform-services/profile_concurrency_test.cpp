// Whole values under concurrent writers: threads of one process, and a process killed while
// it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "pm/profile.h"
#include "support/privatefolder.h"

using tamzeltest::PrivateFolder;

extern char **environ;

namespace {

// True when the stored value is `size` copies of one byte other than 0.
::testing::AssertionResult isWholeValue(const std::vector<unsigned char> &value, ULONG stored,
                                        std::initializer_list<ULONG> sizes) {
  if (std::find(sizes.begin(), sizes.end(), stored) == sizes.end()) {
    return ::testing::AssertionFailure() << "torn size " << stored;
  }
  unsigned char first = value[0];
  auto odd = std::find_if(value.begin(), value.begin() + stored,
                          [first](unsigned char b) { return b != first; });
  if (first == 0 || odd != value.begin() + stored) {
    return ::testing::AssertionFailure() << "mixed bytes at " << (odd - value.begin());
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(ProfileConcurrency, ThreadsWritingOneKeyLeaveWholeValues) {
  PrivateFolder folder;
  constexpr ULONG kSmall = 1000, kLarge = 70000;
  std::atomic<bool> stop{false};
  auto writer = [&stop](unsigned char byte, ULONG size) {
    std::vector<unsigned char> value(size, byte);
    for (int i = 0; i < 150 && !stop; ++i) {
      ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Key", value.data(), size));
    }
  };
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "App", "Key",
                                  std::vector<unsigned char>(kSmall, 'a').data(), kSmall));
  std::thread a(writer, 'a', kSmall), b(writer, 'b', kLarge);
  std::vector<unsigned char> buffer(kLarge + 10);
  for (int i = 0; i < 300; ++i) {
    ULONG size = static_cast<ULONG>(buffer.size());
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", "Key", buffer.data(), &size));
    ASSERT_TRUE(isWholeValue(buffer, size, {kSmall, kLarge}));
  }
  stop = true;
  a.join();
  b.join();
}

TEST(ProfileConcurrency, AWriterKilledMidWriteLeavesACompleteValue) {
  PrivateFolder folder;
  constexpr ULONG kSize = 2 * 1024 * 1024;
  std::vector<unsigned char> buffer(kSize);
  for (int delayMs : {0, 7, 23, 61}) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string size = std::to_string(kSize);
    const char *argv[] = {PROFILE_WRITER, "loop", "App", "Big", size.c_str(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(
        posix_spawn(&child, PROFILE_WRITER, &actions, nullptr, const_cast<char **>(argv), environ),
        0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    char ready[6] = {};
    ASSERT_EQ(read(pipeFds[0], ready, 5), 5);  // one value is complete
    close(pipeFds[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    ULONG got = kSize;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", "Big", buffer.data(), &got));
    EXPECT_TRUE(isWholeValue(buffer, got, {kSize})) << "after " << delayMs << " ms";
  }
}
