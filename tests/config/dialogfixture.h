// The fixture of the dialog tests: a private folder (profiles, beep log, the current folder)
// set up before the headless session starts, and the session with a queue on the test's
// thread.  Tests act inside a modal dialog's loop through ModalSteps.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/modalsteps.h"
#include "support/privatefolder.h"

class DialogTest : public ::testing::Test {
 protected:
  // The folder is the current one, where the library looks for its files.  The environment is
  // set before the session starts, while no other thread reads it.
  void SetUp() override {
    folder_.enter();
    setenv("TAMZEL_SCALE", "1", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
  }

  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    PmClockUseSystem();
  }

  // The top-level window with this id, or 0.
  static HWND topLevel(ULONG id) { return WinWindowFromID(HWND_DESKTOP, id); }

  tamzeltest::PrivateFolder folder_{"config"};
  HAB hab_ = 0;
  HMQ hmq_ = 0;
};
