// The fixture of the window-core tests: a private folder for profiles and the beep log, the
// headless session and a message queue on the test's thread.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tamzel-core-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("TAMZEL_USER_PROFILE", (dir_ + "/user.db").c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", (dir_ + "/system.db").c_str(), 1);
    setenv("TAMZEL_BEEP_LOG", (dir_ + "/beeps.log").c_str(), 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
  }

  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    PmClockUseSystem();
    std::filesystem::remove_all(dir_);
  }

  std::string path(const char *name) const { return dir_ + "/" + name; }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  std::string dir_;
};

// A message a test window received: which window (by id) and which message.
struct Seen {
  ULONG id;
  ULONG msg;
  bool operator==(const Seen &o) const { return id == o.id && msg == o.msg; }
};

inline std::ostream &operator<<(std::ostream &os, const Seen &s) {
  return os << "{id " << s.id << ", msg 0x" << std::hex << s.msg << std::dec << "}";
}
