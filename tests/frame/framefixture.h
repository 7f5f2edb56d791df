// What the clock program's tests share: the command line of tests/support and a private
// session.
#pragma once

#include <gtest/gtest.h>

#include "pm/window.h"
#include "support/arguments.h"
#include "support/privatefolder.h"

namespace frametest {

using tamzeltest::ArgumentVector;

// A private session: a private folder made the current one, and a message queue on the test's
// thread.
class PrivateSession : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.enter();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  tamzeltest::PrivateFolder folder_{"frame"};
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};

}  // namespace frametest
