// What the clock program's tests share: the command line of tests/support and a private
// session.
#pragma once

#include <gtest/gtest.h>

#include "pm/window.h"
#include "support/arguments.h"
#include "support/sessiontest.h"

namespace frametest {

using tamzeltest::ArgumentVector;

// A private session: a private folder made the current one, and a message queue on the test's
// thread.
class PrivateSession : public tamzeltest::SessionTest {
 protected:
  PrivateSession() : SessionTest({"frame", true}) {}
};

}  // namespace frametest
