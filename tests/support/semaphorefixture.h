// The fixture of the tests of event semaphores and the timers that post them: a fresh event
// semaphore for each test, and the layer's clock back on system time after it.
#pragma once

#include <gtest/gtest.h>

#include "pm/dos.h"
#include "pm/testing.h"

namespace tamzeltest {

class SemaphoreTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev_, DC_SEM_SHARED, FALSE), NO_ERROR);
  }
  void TearDown() override {
    DosCloseEventSem(hev_);
    PmClockUseSystem();
  }
  // The semaphore's post count.
  ULONG postCount() {
    ULONG count = 99;
    EXPECT_EQ(DosQueryEventSem(hev_, &count), NO_ERROR);
    return count;
  }
  HEV hev_ = 0;
};

}  // namespace tamzeltest
