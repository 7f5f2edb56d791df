// A process for the reset kill test.  Round after round it stores entries of other libraries
// under the program title again and runs the reset option ("-xr") in a child process, until it
// is killed; it says "ready" after the first round.
//   reset_loop TITLE
// The profile file is TAMZEL_USER_PROFILE.  This process writes through a profile opened by
// name and closes it before each fork, so that it has no thread and no open database that the
// child could inherit.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "configureinterface.h"
#include "pm/profile.h"

namespace {

bool storeOtherEntries(const char *title) {
  HINI profile = PrfOpenProfile(0, std::getenv("TAMZEL_USER_PROFILE"));
  const bool stored = profile != NULLHANDLE &&
                      PrfWriteProfileString(profile, title, "AlarmData", "alarms") &&
                      PrfWriteProfileString(profile, title, "clockpos", "somewhere");
  if (profile != NULLHANDLE) PrfCloseProfile(profile);
  return stored;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2 || std::getenv("TAMZEL_USER_PROFILE") == nullptr) {
    std::fprintf(stderr, "usage: TAMZEL_USER_PROFILE=FILE reset_loop TITLE\n");
    return 1;
  }
  const char *title = argv[1];
  for (int round = 0;; ++round) {
    if (!storeOtherEntries(title)) return 2;
    pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
      char program[] = "tamzel", reset[] = "-xr";
      char *words[] = {program, reset, nullptr};
      installConfigurationSubsystem(title);
      configureConfigurationParam(title, 2, words);
      _exit(3);  // the reset ends the process itself
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return 2;
    }
    if (round == 0) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}
