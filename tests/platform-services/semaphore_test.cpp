// Event semaphores: post counts, resets, waits and stale handles.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "pm/dos.h"
#include "pm/testing.h"
#include "support/semaphorefixture.h"

namespace {

// The tests share the inherited hev_ and postCount(), and count on the semaphore starting out
// reset with a count of 0.
class EventSemaphore : public tamzeltest::SemaphoreTest {};

}  // namespace

TEST_F(EventSemaphore, PostsCountAndResetHandsTheCountBack) {
  EXPECT_EQ(postCount(), 0u);
  EXPECT_EQ(DosPostEventSem(hev_), NO_ERROR);
  // A post on a posted semaphore is counted although it returns an error code, so the three calls
  // make a count of 3.
  EXPECT_EQ(DosPostEventSem(hev_), ERROR_ALREADY_POSTED);
  EXPECT_EQ(DosPostEventSem(hev_), ERROR_ALREADY_POSTED);
  EXPECT_EQ(postCount(), 3u);
  ULONG posts = 0;
  EXPECT_EQ(DosResetEventSem(hev_, &posts), NO_ERROR);
  EXPECT_EQ(posts, 3u);
  // A second reset has nothing to clear, yet it still writes the count: posts goes from 3 to 0.
  EXPECT_EQ(DosResetEventSem(hev_, &posts), ERROR_ALREADY_RESET);
  EXPECT_EQ(posts, 0u);
  EXPECT_EQ(postCount(), 0u);
}

TEST_F(EventSemaphore, CreatedPostedIsPosted) {
  HEV posted = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &posted, 0, TRUE), NO_ERROR);
  EXPECT_NE(posted, hev_);
  EXPECT_EQ(DosWaitEventSem(posted, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(posted), NO_ERROR);
}

TEST_F(EventSemaphore, WaitReturnsOnceAnotherThreadPosts) {
  // The post may come before or after the thread starts waiting. Both orders end in NO_ERROR,
  // because a posted semaphore stays posted until it is reset.
  auto waiter =
      std::async(std::launch::async, [this] { return DosWaitEventSem(hev_, SEM_INDEFINITE_WAIT); });
  EXPECT_EQ(DosPostEventSem(hev_), NO_ERROR);
  EXPECT_EQ(waiter.get(), NO_ERROR);
  EXPECT_EQ(postCount(), 1u);  // waiting does not reset
}

TEST_F(EventSemaphore, WaitOnAResetSemaphoreTimesOut) {
  EXPECT_EQ(DosWaitEventSem(hev_, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
  EXPECT_EQ(DosWaitEventSem(hev_, 20), ERROR_TIMEOUT);
}

TEST_F(EventSemaphore, TimeoutRunsOnVirtualTime) {
  // The clock is set before the waiter starts, so the wait cannot begin earlier than this time and
  // the last check has a known lower bound.
  PmClockSet(1700000000000);
  auto waiter = std::async(std::launch::async, [this] { return DosWaitEventSem(hev_, 60000); });
  // Virtual time moves only when told; the wait ends when it has passed the time-out.
  while (waiter.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    // Six steps of 10000 make up the 60000, but steps taken before the thread began its wait do
    // not count towards it; hence the loop runs until the waiter is done and the final check is
    // "at least".
    PmClockAdvance(10000);
    // A real pause, which lets the waiting thread run and notice the new time.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(waiter.get(), ERROR_TIMEOUT);
  EXPECT_GE(PmClockNowMs(), 1700000000000 + 60000);
}

TEST(EventSemaphoreHandles, StaleAndUnknownHandlesAreRefused) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\TAMZEL", &hev, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosCloseEventSem(hev), NO_ERROR);
  ULONG posts = 0;
  // A handle that was closed, zero, and a number that was not handed out here must all get the
  // same answer from each call.
  for (HEV stale : {hev, static_cast<HEV>(0), static_cast<HEV>(0x7FFFFFFF)}) {
    EXPECT_EQ(DosPostEventSem(stale), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosResetEventSem(stale, &posts), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosWaitEventSem(stale, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQueryEventSem(stale, &posts), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseEventSem(stale), ERROR_INVALID_HANDLE);
  }
  HEV fresh = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &fresh, 0, FALSE), NO_ERROR);
  EXPECT_NE(fresh, hev);  // handles are not reused
  DosCloseEventSem(fresh);
}
