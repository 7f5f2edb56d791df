// Whole values under concurrent writers: threads of one process, and a process killed while
// it writes, at random moments: every key then holds an old or a new value, and a batch is
// there whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pm/profile.h"
#include "support/arguments.h"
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

// Starts profile_writer with the words and waits until it says that its first values are
// written; answers its process id, or 0.
pid_t startWriter(const std::vector<std::string> &words) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  tamzeltest::ArgumentVector argv(words, PROFILE_WRITER);
  pid_t child = 0;
  if (posix_spawn(&child, PROFILE_WRITER, &actions, nullptr, argv.argv(), environ) != 0) child = 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  char ready[6] = {};
  if (child != 0 && read(pipeFds[0], ready, 5) != 5) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = 0;
  }
  close(pipeFds[0]);
  return child;
}

// Kills the writer and answers whether it was still writing.
bool killWriter(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status);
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
    pid_t child = startWriter({"loop", "App", "Big", std::to_string(kSize)});
    ASSERT_NE(child, 0);  // one value is complete
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ASSERT_TRUE(killWriter(child)) << "the writer stopped by itself";

    ULONG got = kSize;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", "Big", buffer.data(), &got));
    EXPECT_TRUE(isWholeValue(buffer, got, {kSize})) << "after " << delayMs << " ms";
  }
}

namespace {

constexpr unsigned kKeys = 8;

// The byte of the round before the one that wrote `byte` (profile_writer keys).
unsigned char previousByte(unsigned char byte) { return byte == 1 ? 250 : byte - 1; }

ULONG keySize(unsigned byte, unsigned key) { return 1000 + 997 * ((byte + key) % 7); }

class ProfileKill : public testing::TestWithParam<std::string> {};

}  // namespace

// A writer of eight keys is killed a few dozen times, each time at a random moment.  Every key
// then holds a whole value of the last round or of the one before; the keys written one at a
// time hold the last round up to some key and the round before from there on, the keys of a
// batch all hold the same round.
TEST_P(ProfileKill, EveryKeyHoldsAnOldOrANewValue) {
  PrivateFolder folder;
  const bool batch = GetParam() == "batch";
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  std::vector<unsigned char> buffer(keySize(6, 0) + 10);
  for (int kill = 0; kill < 30; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill) + " of seed " + std::to_string(seed));
    pid_t child = startWriter({"keys", "App", std::to_string(kKeys), GetParam()});
    ASSERT_NE(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_TRUE(killWriter(child)) << "the writer stopped by itself";

    std::vector<unsigned char> bytes;
    for (unsigned key = 0; key < kKeys; ++key) {
      ULONG got = static_cast<ULONG>(buffer.size());
      std::string name = "K";
      name += std::to_string(key);
      ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "App", name.c_str(), buffer.data(), &got))
          << name;
      ASSERT_TRUE(isWholeValue(buffer, got, {keySize(buffer[0], key)})) << name;
      bytes.push_back(buffer[0]);
    }
    const auto change = std::find_if(bytes.begin(), bytes.end(),
                                     [&](unsigned char byte) { return byte != bytes[0]; });
    if (batch) {
      EXPECT_EQ(change, bytes.end()) << "a batch was cut at key " << change - bytes.begin();
    } else {
      EXPECT_TRUE(std::all_of(change, bytes.end(), [&](unsigned char byte) {
        return byte == previousByte(bytes[0]);
      })) << "the keys hold more than the last two rounds";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, ProfileKill, testing::Values("single", "batch"),
                         [](const testing::TestParamInfo<std::string> &info) {
                           return info.param;
                         });
