// Sound devices that misbehave, for the tests of everything that plays: ALSA's file device
// writing into a FIFO, and a reader of that FIFO that reads everything, reads at a set pace,
// or holds the FIFO open and never reads (the pipe shrunk to one page), so that the device
// takes a few kilobytes and then no more samples, as a sound card that stops.  Until a reader
// starts, the device cannot even be opened.
//
// A FIFO that is never read stays open until the test process ends: the player that gave up on
// it may still be blocked in a write, and a reader that went away would fail that write, on
// which ALSA's file device stops the process (an assertion in its drop or drain).  As the
// process ends, such FIFOs are read out, so that those players come back from their writes and
// close the device before the leak checker stops every thread (a write it cuts short fails the
// same assertion).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tamzeltest {

class FifoDevice {
 public:
  explicit FifoDevice(std::string path) : path_(std::move(path)) {
    unlink(path_.c_str());
    mkfifo(path_.c_str(), 0600);
  }
  ~FifoDevice() {
    stop_ = true;
    if (thread_.joinable()) {
      int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);  // ends a reader waiting to open
      if (fd >= 0) close(fd);
      thread_.join();
    }
    unlink(path_.c_str());
  }
  FifoDevice(const FifoDevice &) = delete;
  FifoDevice &operator=(const FifoDevice &) = delete;

  // The ALSA name of the device.
  std::string name() const { return "file:FILE=" + path_ + ",FORMAT=raw"; }

  // Reads every writer's data to its end, writer after writer.
  void readAll() {
    start([](int fd) {
      char buffer[4096];
      return read(fd, buffer, sizeof buffer);
    });
  }

  // Reads about `bytesPerSecond`, as a device playing in real time.
  void readPaced(size_t bytesPerSecond) {
    start([bytesPerSecond](int fd) {
      char buffer[4096];
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      size_t want = bytesPerSecond / 20;
      if (want > sizeof buffer) want = sizeof buffer;
      return read(fd, buffer, want == 0 ? 1 : want);
    });
  }

  // Holds the FIFO open without ever reading, for as long as the process runs: writers fill
  // one page and then wait.
  void neverRead() {
    unread_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (unread_ < 0) return;
    fcntl(unread_, F_SETPIPE_SZ, 4096);
    readOutAtExit(unread_);
  }

  size_t bytesRead() const { return bytesRead_; }

 private:
  // Reads the FIFOs never read until nothing more comes, as the process ends; the atexit
  // handler runs before the sanitizers' leak check, which registered its own first.
  static void readOutAtExit(int fd) {
    static std::vector<int> *unread = new std::vector<int>;
    if (unread->empty()) {
      std::atexit([] {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::seconds(5);
        auto lastData = Clock::now();
        while (Clock::now() < end && Clock::now() - lastData < std::chrono::milliseconds(300)) {
          for (int fd : *unread) {
            char buffer[4096];
            while (read(fd, buffer, sizeof buffer) > 0) lastData = Clock::now();
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      });
    }
    unread->push_back(fd);
  }

  void start(std::function<ssize_t(int)> readSome) {
    thread_ = std::thread([this, readSome] {
      while (!stop_) {
        int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) return;
        ssize_t got = 0;
        while ((got = readSome(fd)) > 0) bytesRead_ += static_cast<size_t>(got);
        close(fd);
      }
    });
  }

  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> bytesRead_{0};
  std::thread thread_;
  int unread_ = -1;
};

// Runs `call` on a thread of its own and answers whether it returned within `seconds`.  A call
// that hangs is left behind (the test has failed; the process ends with it).
inline bool returnsWithin(int seconds, std::function<void()> call) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread([call, done] {
    call();
    *done = true;
  }).detach();
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!*done && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return *done;
}

}  // namespace tamzeltest
