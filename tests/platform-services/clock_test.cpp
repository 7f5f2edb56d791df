// The layer's clock, compiled on its own so that the listener contract can be checked.
#include "base/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <thread>
#include <vector>

#include "pm/testing.h"

namespace {

// These tests check the layer's wall and monotonic clocks on system time, on virtual time and when
// passing between the two. The clock's state is shared by the whole process and no fixture resets
// it. The first test and AdvancingSystemTimeFreezesItFirst therefore need system time on entry,
// the latter getting it from the test before it.
int64_t systemWallMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct ListenerLog {
  std::vector<int64_t> wallAtCall;
  std::vector<std::thread::id> threads;
};

void recordCall(void *context) {
  auto *log = static_cast<ListenerLog *>(context);
  // Reading the clock inside the call shows whether the change was already in effect when the
  // listener heard of it.
  log->wallAtCall.push_back(pm::clockWallMs());
  log->threads.push_back(std::this_thread::get_id());
}

constexpr int64_t kMoment = 1719837296000;  // 2024-07-01 12:34:56 UTC

}  // namespace

TEST(Clock, FollowsTheSystemClocksByDefault) {
  EXPECT_FALSE(pm::clockIsVirtual());
  EXPECT_NEAR(static_cast<double>(PmClockNowMs()), static_cast<double>(systemWallMs()), 5000.0);
  int64_t first = PmClockMonotonicMs();
  EXPECT_GE(PmClockMonotonicMs(), first);
}

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
  PmClockSet(kMoment);
  EXPECT_TRUE(pm::clockIsVirtual());
  int64_t monotonic = PmClockMonotonicMs();
  EXPECT_EQ(PmClockNowMs(), kMoment);
  PmClockAdvance(1500);
  EXPECT_EQ(PmClockNowMs(), kMoment + 1500);
  EXPECT_EQ(PmClockMonotonicMs(), monotonic + 1500);
  PmClockAdvance(-700);  // time does not run backwards
  EXPECT_EQ(PmClockNowMs(), kMoment + 1500);
  EXPECT_EQ(PmClockMonotonicMs(), monotonic + 1500);
}

TEST(Clock, SettingTheWallClockLeavesTheMonotonicClock) {
  PmClockSet(kMoment);
  int64_t monotonic = PmClockMonotonicMs();
  PmClockSet(kMoment - 3600000);
  EXPECT_EQ(PmClockNowMs(), kMoment - 3600000);
  EXPECT_EQ(PmClockMonotonicMs(), monotonic);
}

TEST(Clock, MonotonicClockNeverGoesBackWhenLeavingVirtualTime) {
  PmClockSet(kMoment);
  PmClockAdvance(10LL * 24 * 3600 * 1000);
  int64_t reached = PmClockMonotonicMs();
  PmClockUseSystem();
  EXPECT_FALSE(pm::clockIsVirtual());
  // Virtual time ran ten days ahead, yet the monotonic clock must go on from there and not drop
  // back to the system's value.
  EXPECT_GE(PmClockMonotonicMs(), reached);
  EXPECT_NEAR(static_cast<double>(PmClockNowMs()), static_cast<double>(systemWallMs()), 5000.0);
}

TEST(Clock, AdvancingSystemTimeFreezesItFirst) {
  int64_t before = systemWallMs();
  PmClockAdvance(60000);
  EXPECT_TRUE(pm::clockIsVirtual());
  EXPECT_GE(PmClockNowMs(), before + 60000);
  // The clock froze at some moment between the two system readings, so the result lies between
  // both readings plus 60000.
  EXPECT_LE(PmClockNowMs(), systemWallMs() + 60000);
}

TEST(Clock, ListenersHearEveryChangeAfterItOnTheChangingThread) {
  ListenerLog log;
  pm::clockAddListener(&recordCall, &log);
  std::thread changer([] {
    PmClockSet(kMoment);
    PmClockAdvance(250);
    PmClockUseSystem();
  });
  // The id must be taken before the join, because a joined thread object no longer has one.
  std::thread::id changerId = changer.get_id();
  changer.join();
  ASSERT_EQ(log.wallAtCall.size(), 3u);
  EXPECT_EQ(log.wallAtCall[0], kMoment);
  EXPECT_EQ(log.wallAtCall[1], kMoment + 250);
  for (std::thread::id id : log.threads) EXPECT_EQ(id, changerId);
}
