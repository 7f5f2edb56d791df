// The platform's session in-process on the X11 backend of a private Xvfb, with or without a
// window manager (openbox): the display, the environment that points the session at it, and a
// message queue on the test's thread.  A test uses it in its fixture's SetUp:
//
//   if (!tamzeltest::X11Session::canRun(withManager)) GTEST_SKIP() << "Xvfb and openbox ...";
//   x11_.start(withManager);
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "harness/display.h"
#include "harness/process.h"
#include "pm/pm.h"
#include "pm/testing.h"

namespace tamzeltest {

class X11Session {
 public:
  // Whether Xvfb (and, with a window manager, openbox) can be run here.
  static bool canRun(bool windowManager) {
    return e2e::haveProgram("Xvfb") && (!windowManager || e2e::haveProgram("openbox"));
  }

  // Starts the display, the window manager when asked, and the session on the display; the
  // test fails when one of them does not come up.
  void start(bool windowManager) {
    display = std::make_unique<e2e::VirtualDisplay>();
    ASSERT_TRUE(display->ok()) << "Xvfb did not start";
    if (windowManager) {
      ASSERT_TRUE(display->startWindowManager());
    }
    setenv("DISPLAY", display->name().c_str(), 1);
    setenv("TAMZEL_BACKEND", "x11", 1);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
    ASSERT_STREQ(PmBackendName(), "x11");
  }

  // Ends the test thread's queue; the display ends with the session object.
  void stop() {
    if (hmq) WinDestroyMsgQueue(hmq);
    hmq = 0;
  }

  std::unique_ptr<e2e::VirtualDisplay> display;
  HAB hab = 0;
  HMQ hmq = 0;
};

}  // namespace tamzeltest
