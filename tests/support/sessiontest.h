// The fixture of tests that make windows: a private folder for the profiles and the beep log,
// the window system's session and a message queue on the test's thread for each test.  After
// the test the queue goes with every window it still has, and the layer's clock follows the
// system clocks again.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/privatefolder.h"

namespace tamzeltest {

struct SessionOptions {
  // Names the test's own folder "tamzel-<purpose>-XXXXXX"; nullptr: the folder of the whole
  // test process (for suites whose session keeps the profiles it opened first).
  const char *purpose = nullptr;
  // The folder becomes the current one, where the program and its libraries look for files.
  bool enterFolder = false;
};

class SessionTest : public ::testing::Test {
 protected:
  explicit SessionTest(SessionOptions options = {})
      : ownFolder_(options.purpose ? std::optional<PrivateFolder>(std::in_place, options.purpose)
                                   : std::nullopt),
        enterFolder_(options.enterFolder),
        folder_(ownFolder_ ? *ownFolder_ : PrivateFolder::ofProcess()) {}

  void SetUp() override {
    if (enterFolder_) folder_.enter();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
  }

  void TearDown() override {
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (hab_) WinTerminate(hab_);
    PmClockUseSystem();
  }

 private:
  std::optional<PrivateFolder> ownFolder_;
  bool enterFolder_;

 protected:
  PrivateFolder &folder_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};

}  // namespace tamzeltest
