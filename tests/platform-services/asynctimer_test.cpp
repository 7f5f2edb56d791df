// One-shot asynchronous timers and sleeping, on virtual and on system time.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "pm/dos.h"
#include "pm/testing.h"
#include "support/semaphorefixture.h"

namespace {

// The tests use only distances from this moment, in milliseconds, so another fixed start would do
// as well.
constexpr int64_t kStart = 1700000000000;

// Each test starts on virtual time at kStart, where time passes only when the test moves it. Those
// that need system time switch over themselves.
class AsyncTimer : public tamzeltest::SemaphoreTest {
 protected:
  void SetUp() override {
    PmClockSet(kStart);
    SemaphoreTest::SetUp();
  }
};

}  // namespace

// An interval timer five seconds from now, and a wall-clock timer at the moment five seconds
// from now.
TEST_F(AsyncTimer, PostsOnceWhenVirtualTimePassesItsDueTime) {
  for (bool onWallClock : {false, true}) {
    SCOPED_TRACE(onWallClock ? "on the wall clock" : "an interval");
    // The round before moved the clock by more than a day and left the semaphore posted. Both are
    // put back, so that the due time is five seconds away again and the count starts at 0.
    PmClockSet(kStart);
    DosResetEventSem(hev_, nullptr);
    HTIMER timer = 0;
    ASSERT_EQ(onWallClock ? DosAsyncTimerAt(kStart + 5000, hev_, &timer)
                          : DosAsyncTimer(5000, hev_, &timer),
              NO_ERROR);
    // One millisecond short of the due time nothing may happen; the next step reaches exactly 5000
    // and posts.
    PmClockAdvance(4999);
    EXPECT_EQ(postCount(), 0u);
    PmClockAdvance(1);
    EXPECT_EQ(postCount(), 1u);
    // A whole day more adds no post, which shows that the timer fires once and does not repeat.
    PmClockAdvance(86400000);
    EXPECT_EQ(postCount(), 1u);
    EXPECT_EQ(DosStopTimer(timer), ERROR_TS_HANDLE);  // it has run out
  }
}

TEST_F(AsyncTimer, AStoppedTimerNeverPosts) {
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(1000, hev_, &timer), NO_ERROR);
  PmClockAdvance(500);
  EXPECT_EQ(DosStopTimer(timer), NO_ERROR);
  PmClockAdvance(100000);
  EXPECT_EQ(postCount(), 0u);
  // The first stop already ended the timer, so its handle is no longer known.
  EXPECT_EQ(DosStopTimer(timer), ERROR_TS_HANDLE);
}

TEST_F(AsyncTimer, TimersOnOneSemaphoreEachPost) {
  HTIMER first = 0, second = 0;
  ASSERT_EQ(DosAsyncTimer(2000, hev_, &first), NO_ERROR);
  ASSERT_EQ(DosAsyncTimer(1000, hev_, &second), NO_ERROR);
  EXPECT_NE(first, second);
  // At 1500 only the timer of 1000 is due, although it was started second; at 2000 the other adds
  // its own post to the same semaphore.
  PmClockAdvance(1500);
  EXPECT_EQ(postCount(), 1u);
  PmClockAdvance(500);
  EXPECT_EQ(postCount(), 2u);
}

TEST_F(AsyncTimer, SettingTheWallClockDoesNotMoveATimer) {
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(30000, hev_, &timer), NO_ERROR);
  // Setting the clock moves the time of day by an hour but lets no time elapse, so the interval of
  // 30 seconds is still to come in full.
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
  // The waiter may start waiting before or after this step. Both orders work, because an event
  // semaphore stays posted until it is reset.
  PmClockAdvance(30000);
  EXPECT_EQ(waiter.get(), NO_ERROR);
}

TEST_F(AsyncTimer, WakesAWaiterOnSystemTime) {
  PmClockUseSystem();
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(20, hev_, &timer), NO_ERROR);
  // The minute is only a bound for failure; the timer is due after 20 milliseconds.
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
  // The sleeper may begin only after some steps have passed, and a single step of 1000 could come
  // too early and leave it asleep for good. Time is therefore moved on until it returns, and the
  // end is checked only as a lower bound.
  while (sleeper.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    PmClockAdvance(250);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(sleeper.get(), NO_ERROR);
  EXPECT_GE(PmClockNowMs(), kStart + 1000);
  // The clock is shared by the whole process and this test has no fixture, so it returns to system
  // time itself; the next test needs that.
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
  // An hour of suspend moves the time of day but not the monotonic clock. The timer was due after
  // a minute, so it has posted by the end of the call.
  PmClockSuspend(3600000);
  EXPECT_EQ(postCount(), 1u);
  EXPECT_EQ(PmClockMonotonicMs(), monotonic);
  EXPECT_EQ(PmClockNowMs(), kStart + 3600000);
}

TEST_F(AsyncTimer, ASuspendShorterThanTheWaitLeavesTheRest) {
  HTIMER timer = 0;
  ASSERT_EQ(DosAsyncTimer(60000, hev_, &timer), NO_ERROR);
  // The suspend uses up 50000 of the 60000 milliseconds; the remaining 10000 are checked to the
  // millisecond.
  PmClockSuspend(50000);
  EXPECT_EQ(postCount(), 0u);
  PmClockAdvance(9999);
  EXPECT_EQ(postCount(), 0u);
  PmClockAdvance(1);
  EXPECT_EQ(postCount(), 1u);
}

// ---- Timers on the wall clock ----

// Whatever the clock is set to, and after a suspend, a wall-clock timer posts at once, so that
// its owner looks at the clock again; an interval timer keeps its interval.
TEST_F(AsyncTimer, SettingTheClockPostsAWallClockTimerAtOnce) {
  // None of the changes reaches the due moment an hour after kStart: the nearest stops at one
  // minute. A post is therefore due to the change alone.
  struct Case {
    const char *what;
    std::function<void()> change;
  } cases[] = {
      {"set forward, before the moment", [] { PmClockSet(kStart + 60000); }},
      {"set back", [] { PmClockSet(kStart - 3600000); }},
      {"a suspend shorter than the wait", [] { PmClockSuspend(1000); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PmClockSet(kStart);
    DosResetEventSem(hev_, nullptr);
    // The interval timer gets a semaphore of its own, so that its posts cannot be mistaken for
    // those of the wall-clock timer.
    HEV intervalDone = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &intervalDone, DC_SEM_SHARED, FALSE), NO_ERROR);
    HTIMER wall = 0, interval = 0;
    ASSERT_EQ(DosAsyncTimerAt(kStart + 3600000, hev_, &wall), NO_ERROR);
    ASSERT_EQ(DosAsyncTimer(3600000, intervalDone, &interval), NO_ERROR);
    c.change();
    EXPECT_EQ(postCount(), 1u);
    // The early post used the timer up, so an owner who finds the moment not yet come has to start
    // a new one.
    EXPECT_EQ(DosStopTimer(wall), ERROR_TS_HANDLE);
    ULONG intervalPosts = 0;
    DosQueryEventSem(intervalDone, &intervalPosts);
    EXPECT_EQ(intervalPosts, 0u);
    // Stopping succeeds, which shows that the interval timer was still running after the change.
    EXPECT_EQ(DosStopTimer(interval), NO_ERROR);
    DosCloseEventSem(intervalDone);
  }
}

TEST_F(AsyncTimer, AWallClockMomentAlreadyPastPostsAtOnceAndAStoppedOneNever) {
  HTIMER past = 0, stopped = 0;
  ASSERT_EQ(DosAsyncTimerAt(kStart - 1, hev_, &past), NO_ERROR);
  // Waits for the post instead of reading the count at once, and the clock is not moved: a past
  // moment needs no further step of time.
  auto posted =
      std::async(std::launch::async, [this] { return DosWaitEventSem(hev_, SEM_INDEFINITE_WAIT); });
  EXPECT_EQ(posted.get(), NO_ERROR);
  DosResetEventSem(hev_, nullptr);
  ASSERT_EQ(DosAsyncTimerAt(kStart + 1000, hev_, &stopped), NO_ERROR);
  EXPECT_EQ(DosStopTimer(stopped), NO_ERROR);
  // Neither passing the due moment nor setting the clock, which would post a running timer, may
  // post for a stopped one.
  PmClockAdvance(5000);
  PmClockSet(kStart);
  EXPECT_EQ(postCount(), 0u);
  EXPECT_EQ(DosAsyncTimerAt(kStart, 0x7FFFFFF0, &stopped), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosAsyncTimerAt(kStart, hev_, nullptr), ERROR_INVALID_PARAMETER);
}

// On system time the moment comes from the kernel's real-time clock.
TEST_F(AsyncTimer, AWallClockTimerWakesAWaiterOnSystemTime) {
  PmClockUseSystem();
  DosResetEventSem(hev_, nullptr);
  HTIMER timer = 0;
  // The clock was switched to system time first, so the moment is 20 milliseconds from the real
  // present and not from kStart.
  ASSERT_EQ(DosAsyncTimerAt(PmClockNowMs() + 20, hev_, &timer), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev_, 60000), NO_ERROR);
  EXPECT_EQ(postCount(), 1u);
}
