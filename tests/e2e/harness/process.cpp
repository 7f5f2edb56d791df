/*
 * Starts a child program in a process group of its own, reads its standard output line by line
 * through a pipe, and collects its exit status. Waiting and reading both work against a deadline
 * and answer nullopt when it passes. The exit status is kept once it is known, and output beyond
 * the current line is kept for the next read. Destruction stops a child that still runs, so a
 * Process must live as long as its program is needed.
 */
#include "harness/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char **environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll would take a negative timeout as waiting for ever.
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Starts from the test's own environment: "A=1" replaces or adds A, "-A" removes it. The
// comparison includes the "=", so a change to A leaves AB alone.
std::vector<std::string> mergedEnvironment(const std::vector<std::string> &changes) {
  std::vector<std::string> result;
  for (char **entry = environ; *entry; ++entry) result.emplace_back(*entry);
  for (const std::string &change : changes) {
    const bool remove = !change.empty() && change[0] == '-';
    const std::string name = remove ? change.substr(1) : change.substr(0, change.find('='));
    std::erase_if(result, [&](const std::string &e) { return e.rfind(name + "=", 0) == 0; });
    if (!remove) result.push_back(change);
  }
  return result;
}

// The result points into the strings, which must outlive it unchanged; exec needs the closing
// null.
std::vector<char *> pointers(std::vector<std::string> &strings) {
  std::vector<char *> out;
  for (std::string &s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

Process::Process(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                 bool captureOutput) {
  // All allocation happens before fork: in a process with several threads the child may only make
  // async-signal-safe calls until it execs.
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = mergedEnvironment(env);
  std::vector<char *> argp = pointers(args);
  std::vector<char *> envp = pointers(environment);

  int pipeFds[2] = {-1, -1};
  if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The child leads its own process group, and dies with the test even when the test
    // crashes before its destructors run.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the test died before prctl took effect, no death signal would come, so the child checks
    // its parent itself.
    if (getppid() != parent) _exit(127);
    // A blocked signal stays blocked across exec, and a blocked SIGTERM would make stop() wait in
    // vain.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (pipeFds[1] >= 0) dup2(pipeFds[1], STDOUT_FILENO);
    // When this fails the child exits with 127, so a missing program shows up as an exit status
    // and not as a failed start.
    execvpe(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  if (pid > 0) {
    setpgid(pid, pid);  // also from here, so that the group exists before any kill
    pid_ = pid;
  }
  // While the test held a write end itself, reading would never reach end of file.
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  out_ = pipeFds[0];
}

Process::~Process() {
  stop();
  if (out_ >= 0) close(out_);
}

bool Process::running() { return started() && !wait(0).has_value(); }

// A child can be reaped only once, so the status is stored for later calls. Death by a signal
// gives 128 plus its number: SIGKILL, 9, gives 137.
std::optional<int> Process::wait(int timeoutMs) {
  if (status_ || !started()) return status_;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (done < 0 || remainingMs(deadline) == 0) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Process::stop() {
  if (!started() || status_) return;
  // A negative pid addresses the whole group, so the child's own children are reached too.
  kill(-pid_, SIGTERM);
  if (!wait(2000)) {
    kill(-pid_, SIGKILL);
    wait(5000);
  }
  // Whatever the process left in its group goes too.
  kill(-pid_, SIGKILL);
}

// After reading "popup 1 2\ncomm" it returns "popup 1 2" and keeps "comm" until the rest arrives.
// Timeout, end of file and a read error all give nullopt.
std::optional<std::string> Process::readLine(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    if (out_ < 0) return std::nullopt;
    pollfd pfd{out_, POLLIN, 0};
    if (poll(&pfd, 1, remainingMs(deadline)) <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

// Lines that do not match are dropped for good, so waits must follow the order of the output. One
// deadline covers all the lines read.
std::optional<std::string> Process::waitForLine(const std::string &text, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (auto line = readLine(remainingMs(deadline))) {
    if (line->find(text) != std::string::npos) return line;
  }
  return std::nullopt;
}

int runProgram(const std::vector<std::string> &argv, const std::vector<std::string> &env,
               int timeoutMs) {
  Process process(argv, env);
  if (!process.started()) return -1;
  const auto status = process.wait(timeoutMs);
  // On a timeout the answer is -1, and the destructor then stops the program.
  return status ? *status : -1;
}

bool haveProgram(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
    // Empty entries are skipped: "/a::/b" looks in /a and /b only.
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace e2e
