// Child processes for end-to-end tests: each runs in its own process group, which the owner
// kills (TERM, then KILL) and reaps when it goes out of scope, also when a test fails.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

class Process {
 public:
  // Starts argv[0] (looked up in PATH).  env entries "NAME=value" set a variable, "-NAME"
  // removes one; everything else is inherited.  With captureOutput, standard output is read
  // through readLine(); otherwise it is inherited.
  Process(const std::vector<std::string> &argv, const std::vector<std::string> &env = {},
          bool captureOutput = false);
  ~Process();
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running();
  // The exit status (or 128 + signal) once the process ends within timeoutMs, else nullopt.
  std::optional<int> wait(int timeoutMs);
  // Kills the process group and reaps the process.
  void stop();

  // The next line of standard output, without its newline; nullopt on time-out or end.
  std::optional<std::string> readLine(int timeoutMs);
  // Reads lines until one contains text; answers that line.
  std::optional<std::string> waitForLine(const std::string &text, int timeoutMs);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  std::optional<int> status_;
};

// Runs a program to its end (at most timeoutMs) and answers its exit status, -1 on time-out.
int runProgram(const std::vector<std::string> &argv, const std::vector<std::string> &env = {},
               int timeoutMs = 10000);

// True when an executable of that name is on PATH.
bool haveProgram(const std::string &name);

}  // namespace e2e
