// What the clock program's tests share: a command line as the program receives it, and a
// private session (a temporary current folder with its own profiles and beep log, and a
// message queue on the test's thread).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "pm/window.h"

namespace frametest {

namespace fs = std::filesystem;

// A command line with the program's name first.
class CommandLine {
 public:
  CommandLine(std::initializer_list<std::string> words) : words_{"tamzel"} {
    words_.insert(words_.end(), words);
    for (std::string &word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words_.size()); }
  char **argv() { return argv_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char *> argv_;
};

inline std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PrivateSession : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tamzel-frame-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    setenv("TAMZEL_USER_PROFILE", (folder_ / "user.db").c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", (folder_ / "system.db").c_str(), 1);
    setenv("TAMZEL_BEEP_LOG", (folder_ / "beep.log").c_str(), 1);
    fs::current_path(folder_);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    fs::current_path(fs::temp_directory_path());
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path folder_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};

}  // namespace frametest
