// The hand-over of the alarms from the main thread to the scheduler.
#include "alarmscheduler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "pm/dos.h"
#include "pm/testing.h"

namespace {

ULONG postCount(HEV hev) {
  ULONG count = 0;
  EXPECT_EQ(DosQueryEventSem(hev, &count), static_cast<APIRET>(NO_ERROR));
  return count;
}

class AlarmHandOver : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { initAlarmScheduler(); }
  void SetUp() override {
    memset(glbAlarmCntl, 0, sizeof glbAlarmCntl);
    PmClockSet(820'000'000'000);  // virtual time, so that timers run out when told
  }
  void TearDown() override { PmClockUseSystem(); }

  static void setAlarm(int index, uint16_t mode, uint32_t time, const char *message) {
    glbAlarmCntl[index].alarmMode = mode;
    glbAlarmCntl[index].alarmTime = time;
    snprintf(glbAlarmCntl[index].alarmMessage, ALARM_MESSAGE_SIZE, "%s", message);
  }
};

TEST_F(AlarmHandOver, SemaphoresAreCreatedReset) {
  for (HEV hev : {hevAlarmTimer, hevAlarmsOn, hevAlarmCycle}) {
    EXPECT_NE(hev, NULLHANDLE);
    EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), static_cast<APIRET>(ERROR_TIMEOUT));
  }
  EXPECT_NE(hevAlarmTimer, hevAlarmsOn);
  EXPECT_NE(hevAlarmsOn, hevAlarmCycle);
}

TEST_F(AlarmHandOver, CopiesTheTableAndVoidsTheRunningCycle) {
  setAlarm(1, ALARM_ONCE, 27'000'000, "Wake up");
  DosPostEventSem(hevAlarmCycle);  // the scheduler is inside a timing cycle
  rearmAlarmScheduler();
  EXPECT_EQ(memcmp(schedulerAlarms, glbAlarmCntl, sizeof schedulerAlarms), 0);
  EXPECT_STREQ(schedulerAlarms[1].alarmMessage, "Wake up");
  EXPECT_GT(postCount(hevAlarmsOn), 0u);    // an alarm is on: the next cycle may start
  EXPECT_EQ(postCount(hevAlarmCycle), 0u);  // the cycle in progress counts as voided
  EXPECT_EQ(postCount(hevAlarmTimer), 1u);  // its timer is stopped: the wake-up stays for it
}

TEST_F(AlarmHandOver, OutsideACycleTheWakeUpIsTakenBack) {
  setAlarm(0, ALARM_DAILY, 1'000, "first");
  rearmAlarmScheduler();
  EXPECT_EQ(postCount(hevAlarmTimer), 0u);  // it cannot end a later cycle's wait
}

TEST_F(AlarmHandOver, NoAlarmOnKeepsTheSchedulerWaiting) {
  setAlarm(0, ALARM_DAILY, 1'000, "first");
  rearmAlarmScheduler();
  ASSERT_GT(postCount(hevAlarmsOn), 0u);
  setAlarm(0, ALARM_OFF, 1'000, "first");
  setAlarm(2, ALARM_OFF, 2'000, "third");
  rearmAlarmScheduler();
  EXPECT_EQ(postCount(hevAlarmsOn), 0u);
  EXPECT_STREQ(schedulerAlarms[2].alarmMessage, "third");
}

TEST_F(AlarmHandOver, StopsTheTimerOfTheVoidedCycle) {
  setAlarm(0, ALARM_DAILY, 1'000, "first");
  HTIMER timer = NULLHANDLE;
  ASSERT_EQ(DosAsyncTimer(5'000, hevAlarmTimer, &timer), static_cast<APIRET>(NO_ERROR));
  alarmTimer = timer;
  rearmAlarmScheduler();
  EXPECT_EQ(alarmTimer.load(), NULLHANDLE);
  PmClockAdvance(10'000);
  EXPECT_EQ(postCount(hevAlarmTimer), 0u);  // the stale timer never ends the next wait

  // Without a hand-over the same timer would have posted the semaphore.
  ASSERT_EQ(DosAsyncTimer(5'000, hevAlarmTimer, &timer), static_cast<APIRET>(NO_ERROR));
  PmClockAdvance(10'000);
  EXPECT_EQ(postCount(hevAlarmTimer), 1u);
}

}  // namespace
