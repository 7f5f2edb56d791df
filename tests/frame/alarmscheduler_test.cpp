// The alarm scheduler: the hand-over of the alarms from the main thread, and its thread on
// virtual time: when alarms ring, in which order, what a hand-over, a stale timer, a clock
// change and a suspend do to the wait.
#include "alarmscheduler.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "mdm/soundfiles.h"
#include "pm/dos.h"
#include "pm/testing.h"
#include "schedulerfixture.h"

// ---- The hand-over, without the scheduler's thread ----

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

// ---- The scheduler's thread ----

using alarmtest::at;
using alarmtest::dayMs;
using alarmtest::SchedulerTest;

namespace {

TEST_F(SchedulerTest, TwoAlarmsOfOneTimeRingInEntryOrderAndTheOnceAlarmSwitchesOff) {
  PmClockSet(at(9, 59, 30));
  setAlarm(0, ALARM_DAILY, dayMs(10, 0), "Daily at ten");
  setAlarm(1, ALARM_ONCE, dayMs(10, 0), "Once at ten");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  EXPECT_EQ(alarmWaitMs.load(), 30'000u);

  PmClockAdvance(29'999);
  PmProcessPending(hab_);
  EXPECT_TRUE(rung().empty());
  PmClockAdvance(1);
  ASSERT_TRUE(ringCount(2));
  EXPECT_EQ(rung()[0].message, "Daily at ten");
  EXPECT_EQ(rung()[1].message, "Once at ten");
  EXPECT_EQ(rung()[0].atMs, at(10, 0, 0));
  ASSERT_TRUE(pumpUntil([] { return glbAlarmCntl[1].alarmMode == ALARM_OFF; }));
  EXPECT_EQ(storedMode(1), ALARM_OFF);
  EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_DAILY);
  EXPECT_STREQ(glbAlarmCntl[1].alarmMessage, "Once at ten");  // only the mode changes

  // Each alarm had no sound: a beep series each, one after the other.
  EXPECT_EQ(beepCount(), 40u);
  int seconds = advanceUntilNextCycle();
  ASSERT_GT(seconds, 0);
  EXPECT_EQ(schedulerAlarms[1].alarmMode, ALARM_OFF);
  EXPECT_EQ(alarmWaitMs.load(), 86'400'000u - 1000u * static_cast<unsigned>(seconds));
  EXPECT_EQ(rung().size(), 2u);
}

TEST_F(SchedulerTest, OnlyTheAlarmDueFirstRingsInACycle) {
  PmClockSet(at(9, 59, 30));
  setAlarm(0, ALARM_DAILY, dayMs(10, 5), "later");
  setAlarm(1, ALARM_OFF, dayMs(10, 1), "switched off");
  setAlarm(2, ALARM_DAILY, dayMs(10, 1), "sooner");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  EXPECT_EQ(alarmWaitMs.load(), 90'000u);
  PmClockAdvance(90'000);
  ASSERT_TRUE(ringCount(1));
  EXPECT_EQ(rung()[0].message, "sooner");
  int seconds = advanceUntilNextCycle();
  ASSERT_GT(seconds, 0);
  EXPECT_EQ(alarmWaitMs.load(), 240'000u - 1000u * static_cast<unsigned>(seconds));
  EXPECT_EQ(rung().size(), 1u);
}

TEST_F(SchedulerTest, TheCurrentMinuteRingsAtOnceOnlyOnItsFirstSecond) {
  struct Case {
    int64_t now;
    uint32_t wait;
  } cases[] = {{at(10, 0, 0), 0u}, {at(10, 0, 5), 86'395'000u}};
  for (const Case &c : cases) {
    PmClockSet(c.now);
    setAlarm(0, ALARM_DAILY, dayMs(10, 0), "ten");
    rearmAlarmScheduler();
    if (c.wait == 0) {
      // The timer of a wait of 0 runs out at once: the alarm rings without time moving.
      ASSERT_TRUE(ringCount(1));
      EXPECT_EQ(alarmWaitMs.load(), 0u);
      ASSERT_GT(advanceUntilNextCycle(), 0);
    } else {
      ASSERT_TRUE(waitForTiming());
      EXPECT_EQ(alarmWaitMs.load(), c.wait);
      EXPECT_TRUE(rung().empty());
    }
    rung().clear();
  }
}

TEST_F(SchedulerTest, NoAlarmOnKeepsTheThreadBlocked) {
  PmClockSet(at(9, 0, 0));
  setAlarm(0, ALARM_OFF, dayMs(9, 0), "off");
  rearmAlarmScheduler();
  PmClockAdvance(2 * 86'400'000LL);
  PmProcessPending(hab_);
  EXPECT_EQ(alarmTimer.load(), NULLHANDLE);
  EXPECT_TRUE(rung().empty());
}

TEST_F(SchedulerTest, AfterTheLastOnceAlarmTheCycleWaitsTwoDaysAndRingsNothing) {
  PmClockSet(at(6, 59, 59));
  setAlarm(2, ALARM_ONCE, dayMs(7, 0), "only once");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  PmClockAdvance(1000);
  ASSERT_TRUE(ringCount(1));
  ASSERT_GT(advanceUntilNextCycle(), 0);
  EXPECT_EQ(alarmWaitMs.load(), 172'800'000u);
  PmClockAdvance(172'800'000);
  ASSERT_TRUE(pumpUntil([] { return alarmTimer.load() == NULLHANDLE; }));
  ASSERT_GT(advanceUntilNextCycle(), 0);
  EXPECT_EQ(rung().size(), 1u);
  EXPECT_EQ(storedMode(2), ALARM_OFF);
}

TEST_F(SchedulerTest, AHandOverStopsTheStaleTimerOfTheVoidedCycle) {
  PmClockSet(at(9, 59, 30));
  setAlarm(0, ALARM_DAILY, dayMs(10, 0), "at ten");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  setAlarm(0, ALARM_DAILY, dayMs(10, 10), "at ten past ten");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  EXPECT_EQ(alarmWaitMs.load(), 630'000u);
  // The first cycle's timer would run out here and ring "at ten past ten" at ten.
  PmClockAdvance(30'000);
  PmProcessPending(hab_);
  EXPECT_TRUE(rung().empty());
  PmClockAdvance(600'000);
  ASSERT_TRUE(ringCount(1));
  EXPECT_EQ(rung()[0].atMs, at(10, 10, 0));
}

TEST_F(SchedulerTest, AnAlarmDueWhileTheMachineSleptRingsOnResume) {
  PmClockSet(at(9, 59, 30));
  setAlarm(0, ALARM_DAILY, dayMs(10, 0), "slept through");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  PmClockSuspend(3'600'000);  // the machine sleeps an hour and wakes at 10:59:30
  ASSERT_TRUE(ringCount(1));
  EXPECT_EQ(rung()[0].atMs, at(10, 59, 30));
}

TEST_F(SchedulerTest, ChangingTheClockDoesNotRearmTheWait) {
  PmClockSet(at(9, 59, 30));
  setAlarm(0, ALARM_DAILY, dayMs(10, 0), "ten");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  PmClockSet(at(8, 0, 0));  // the clock is set two hours back
  PmClockAdvance(29'999);
  PmProcessPending(hab_);
  EXPECT_TRUE(rung().empty());
  PmClockAdvance(1);
  ASSERT_TRUE(ringCount(1));
  EXPECT_EQ(rung()[0].atMs, at(8, 0, 30));
}

// A sound device that blocks until the test lets it go: a FIFO behind ALSA's file device.
class FifoReader {
 public:
  explicit FifoReader(std::string path) : path_(std::move(path)) { mkfifo(path_.c_str(), 0600); }
  // Reads every writer's data to its end, writer after writer, until stopped.
  void start() {
    thread_ = std::thread([this] {
      while (!stop_) {
        int fd = open(path_.c_str(), O_RDONLY);
        if (fd < 0) return;
        char buffer[4096];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        close(fd);
      }
    });
  }
  ~FifoReader() {
    if (thread_.joinable()) {
      stop_ = true;
      int fd = open(path_.c_str(), O_WRONLY);  // ends the reader's last open
      if (fd >= 0) close(fd);
      thread_.join();
    }
    unlink(path_.c_str());
  }

 private:
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(SchedulerTest, AHandOverWhileASoundPlaysRingsTheRestFromTheNewCopy) {
  std::string fifo = folder().file("device.fifo").string();
  FifoReader device(fifo);
  setenv("TAMZEL_AUDIO_DEVICE", soundtest::fileDevice(fifo).c_str(), 1);
  std::string sound = folder().file("first.wav").string();
  ASSERT_TRUE(soundtest::writeSound(sound, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                                    soundtest::sineFrames(8000, 1, 800)));
  PmClockSet(at(9, 59, 59));
  setAlarm(0, ALARM_DAILY, dayMs(10, 0), "first", sound.c_str());
  setAlarm(1, ALARM_DAILY, dayMs(10, 0), "second");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  PmClockAdvance(1000);
  ASSERT_TRUE(ringCount(1));  // the first sound now waits for its device

  setAlarm(1, ALARM_OFF, dayMs(10, 0), "second");
  setAlarm(2, ALARM_DAILY, dayMs(10, 0), "third");
  rearmAlarmScheduler();
  device.start();
  ASSERT_TRUE(ringCount(2));
  EXPECT_EQ(rung()[1].message, "third");
  ASSERT_GT(advanceUntilNextCycle(), 0);
  EXPECT_EQ(rung().size(), 2u);
  setenv("TAMZEL_AUDIO_DEVICE", "file:FILE=/dev/null,FORMAT=raw", 1);
}

}  // namespace
