// What the benches read of a running process in /proc: CPU time and wake-ups of all its
// threads, and the "Key: N kB" lines of its status and memory files.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

struct ProcessSample {
  double cpuMs = 0;
  long wakeups = 0;  // voluntary context switches
};

// CPU time from the scheduler's own accounting (nanoseconds, /proc/PID/task/*/schedstat): the
// clock ticks of /proc/PID/stat are too coarse for programs that sleep nearly all the time.
inline ProcessSample sampleProcess(pid_t pid) {
  ProcessSample s;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long runNs = 0;
    if (schedstat >> runNs) s.cpuMs += runNs / 1e6;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) s.wakeups += std::stol(line.substr(24));
    }
  }
  return s;
}

// A "Key: N kB" line of a /proc file of the process; 0 when it has none.
inline long procKb(pid_t pid, const char *file, const std::string &key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return 0;
}

}  // namespace bench
