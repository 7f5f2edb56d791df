// The reset option killed at random moments: the options and the version entry are never lost.
// A process runs the reset again and again (reset_loop) and is killed a few dozen times; after
// each kill "OptionData" and "Version" hold what they held before.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "commondata.h"
#include "support/profilefixture.h"

extern char **environ;

namespace {

// Starts reset_loop in a process group of its own and waits for its first round; answers the
// group, or 0.
pid_t startResetLoop() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  char program[] = RESET_LOOP;
  std::string title = kTitle;
  char *argv[] = {program, title.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, RESET_LOOP, &actions, &attributes, argv, environ) != 0) child = 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeFds[1]);
  char ready[6] = {};
  if (child != 0 && read(pipeFds[0], ready, 5) != 5) {
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = 0;
  }
  close(pipeFds[0]);
  return child;
}

class ResetKill : public ProfileTest {};

TEST_F(ResetKill, TheOptionsAndTheVersionSurviveEveryKill) {
  ConfigEnvironment options;
  std::memset(&options, 0x5A, sizeof options);
  options.localZoneAbbrev[sizeof options.localZoneAbbrev - 1] = '\0';
  const std::string version = std::string("C 2.0") + std::string(27, '\0');
  store("OptionData", bytesOf(options));
  store("Version", version);

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  for (int kill = 0; kill < 30; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill) + " of seed " + std::to_string(seed));
    pid_t group = startResetLoop();
    ASSERT_NE(group, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(-group, SIGKILL);
    int status = 0;
    waitpid(group, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the reset loop stopped by itself: " << status;

    ASSERT_EQ(storedValue("OptionData"), bytesOf(options));
    ASSERT_EQ(storedValue("Version"), version);
  }
}

}  // namespace
