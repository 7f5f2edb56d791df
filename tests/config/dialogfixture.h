// The fixture of the dialog tests: a private folder (profiles, beep log, the current folder)
// set up before the headless session starts, and the session with a queue on the test's
// thread.  Tests act inside a modal dialog's loop through ModalSteps.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/modalsteps.h"
#include "support/sessiontest.h"

class DialogTest : public tamzeltest::SessionTest {
 protected:
  DialogTest() : SessionTest({"config", true}) {}

  // The scale is set before the session starts, while no other thread reads the environment.
  void SetUp() override {
    setenv("TAMZEL_SCALE", "1", 1);
    SessionTest::SetUp();
  }

  // The top-level window with this id, or 0.
  static HWND topLevel(ULONG id) { return WinWindowFromID(HWND_DESKTOP, id); }
};
