// One-shot asynchronous timers and sleeping, on virtual and on system time.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "pm/dos.h"
#include "pm/testing.h"
#include "support/semaphorefixture.h"

namespace {

constexpr int64_t kStart = 1700000000000;

class AsyncTimer : public tamzeltest::SemaphoreTest {
 protected:
  void SetUp() override {
    PmClockSet(kStart);
    SemaphoreTest::SetUp();
  }
};

}  // namespace

TEST_F(AsyncTimer, PostsOnceWhenVirtualTimePassesItsDueTime) {
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(5000, hev_, &timer), NO_ERROR);
  PmClockAdvance(4999);
  EXPECT_EQ(postCount(), 0u);
  PmClockAdvance(1);
  EXPECT_EQ(postCount(), 1u);
  PmClockAdvance(86400000);
  EXPECT_EQ(postCount(), 1u);
  EXPECT_EQ(DosStopTimer(timer), ERROR_TS_HANDLE);  // it has run out
}

TEST_F(AsyncTimer, AStoppedTimerNeverPosts) {
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(1000, hev_, &timer), NO_ERROR);
  PmClockAdvance(500);
  EXPECT_EQ(DosStopTimer(timer), NO_ERROR);
  PmClockAdvance(100000);
  EXPECT_EQ(postCount(), 0u);
  EXPECT_EQ(DosStopTimer(timer), ERROR_TS_HANDLE);
}

TEST_F(AsyncTimer, TimersOnOneSemaphoreEachPost) {
  HTIMER first = 0, second = 0;
  ASSERT_EQ(DosAsyncTimer(2000, hev_, &first), NO_ERROR);
  ASSERT_EQ(DosAsyncTimer(1000, hev_, &second), NO_ERROR);
  EXPECT_NE(first, second);
  PmClockAdvance(1500);
  EXPECT_EQ(postCount(), 1u);
  PmClockAdvance(500);
  EXPECT_EQ(postCount(), 2u);
}

TEST_F(AsyncTimer, SettingTheWallClockDoesNotMoveATimer) {
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(30000, hev_, &timer), NO_ERROR);
  PmClockSet(kStart + 3600000);
  EXPECT_EQ(postCount(), 0u);
  PmClockAdvance(30000);
  EXPECT_EQ(postCount(), 1u);
}

TEST_F(AsyncTimer, WakesAThreadWaitingWithoutTimeOutWhenVirtualTimeArrives) {
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(30000, hev_, &timer), NO_ERROR);
  auto waiter =
      std::async(std::launch::async, [this] { return DosWaitEventSem(hev_, SEM_INDEFINITE_WAIT); });
  PmClockAdvance(30000);
  EXPECT_EQ(waiter.get(), NO_ERROR);
}

TEST_F(AsyncTimer, WakesAWaiterOnSystemTime) {
  PmClockUseSystem();
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(20, hev_, &timer), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev_, 60000), NO_ERROR);
  EXPECT_EQ(postCount(), 1u);
}

TEST_F(AsyncTimer, RefusesBadArguments) {
  HTIMER timer = 0;
  EXPECT_EQ(DosAsyncTimer(10, 0x7FFFFFF0, &timer), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosAsyncTimer(10, hev_, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosStopTimer(0x7FFFFFF0), ERROR_TS_HANDLE);
}

TEST(Sleep, EndsWhenVirtualTimeHasPassed) {
  PmClockSet(kStart);
  auto sleeper = std::async(std::launch::async, [] { return DosSleep(1000); });
  while (sleeper.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    PmClockAdvance(250);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(sleeper.get(), NO_ERROR);
  EXPECT_GE(PmClockNowMs(), kStart + 1000);
  PmClockUseSystem();
}

TEST(Sleep, SleepsOnSystemTime) {
  int64_t before = PmClockMonotonicMs();
  EXPECT_EQ(DosSleep(30), NO_ERROR);
  EXPECT_GE(PmClockMonotonicMs() - before, 30);
}

// The timer counts real elapsed time: one that fell due while the machine slept posts on
// resume, while window timers and timed waits, on the monotonic clock, do not see the sleep.
TEST_F(AsyncTimer, ATimerDueDuringASuspendPostsOnResume) {
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(60000, hev_, &timer), NO_ERROR);
  int64_t monotonic = PmClockMonotonicMs();
  PmClockSuspend(3600000);
  EXPECT_EQ(postCount(), 1u);
  EXPECT_EQ(PmClockMonotonicMs(), monotonic);
  EXPECT_EQ(PmClockNowMs(), kStart + 3600000);
}

TEST_F(AsyncTimer, ASuspendShorterThanTheWaitLeavesTheRest) {
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(60000, hev_, &timer), NO_ERROR);
  PmClockSuspend(50000);
  EXPECT_EQ(postCount(), 0u);
  PmClockAdvance(9999);
  EXPECT_EQ(postCount(), 0u);
  PmClockAdvance(1);
  EXPECT_EQ(postCount(), 1u);
}
