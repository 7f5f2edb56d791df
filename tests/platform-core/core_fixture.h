// The fixture of the window-core tests: a private folder for profiles and the beep log, the
// headless session and a message queue on the test's thread (the shared session fixture).
#pragma once

#include <gtest/gtest.h>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/messagerecorder.h"
#include "support/sessiontest.h"

using tamzeltest::kMp1;
using tamzeltest::kPosted;
using tamzeltest::kSent;
using tamzeltest::MessageRecorder;

class CoreTest : public tamzeltest::SessionTest {
 protected:
  CoreTest() : SessionTest({"core"}) {}
};
