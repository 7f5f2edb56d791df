// The fixture of the window-core tests: a private folder for profiles and the beep log, the
// headless session and a message queue on the test's thread.
#pragma once

#include <gtest/gtest.h>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/messagerecorder.h"
#include "support/privatefolder.h"

using tamzeltest::kMp1;
using tamzeltest::kPosted;
using tamzeltest::kSent;
using tamzeltest::MessageRecorder;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
  }

  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    PmClockUseSystem();
  }

  tamzeltest::PrivateFolder folder_{"core"};
  HAB hab_ = 0;
  HMQ hmq_ = 0;
};
