// The alarm scheduler: the hand-over of the alarms from the main thread, and its thread on
// virtual time: when alarms ring, in which order, what a hand-over, a stale timer, a setting of
// the clock and a suspend do to the wait, what a sound that plays long or cannot be played
// does to the next alarm, and which entry a once-alarm switches off.
#include "alarmscheduler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "mdm/soundfiles.h"
#include "pm/dos.h"
#include "pm/testing.h"
#include "schedulerfixture.h"
#include "support/fifodevice.h"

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
using tamzeltest::FifoDevice;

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
  // The next cycle starts at once, and waits for the daily alarm of the next day.
  ASSERT_TRUE(waitForTiming());
  EXPECT_EQ(schedulerAlarms[1].alarmMode, ALARM_OFF);
  EXPECT_EQ(alarmWaitMs.load(), 86'400'000u);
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
  ASSERT_TRUE(waitForTiming());
  EXPECT_EQ(alarmWaitMs.load(), 240'000u);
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
      ASSERT_TRUE(waitForTiming());
      EXPECT_EQ(alarmWaitMs.load(), 86'400'000u);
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
  ASSERT_TRUE(waitForTiming());
  EXPECT_EQ(alarmWaitMs.load(), 172'800'000u);
  const HTIMER twoDays = alarmTimer.load();
  PmClockAdvance(172'800'000);
  ASSERT_TRUE(waitForCycleAfter(twoDays));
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

TEST_F(SchedulerTest, AHandOverWhileASoundPlaysRingsTheRestFromTheNewCopy) {
  // The first sound waits for its device to open: nothing reads the FIFO yet.
  FifoDevice device(folder().file("device.fifo").string());
  setenv("TAMZEL_AUDIO_DEVICE", device.name().c_str(), 1);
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
  device.readAll();
  ASSERT_TRUE(ringCount(2));
  EXPECT_EQ(rung()[1].message, "third");
  ASSERT_TRUE(waitForTiming());
  EXPECT_EQ(rung().size(), 2u);
  setenv("TAMZEL_AUDIO_DEVICE", "file:FILE=/dev/null,FORMAT=raw", 1);
}

// Setting the clock re-arms the wait for the wall-clock time: an alarm rings when the clock
// shows its time, and at once when the new time has passed it.
TEST_F(SchedulerTest, SettingTheClockRearmsTheWaitForTheWallClockTime) {
  struct Case {
    const char *what;
    int64_t before, setTo;
    uint16_t mode;
    uint32_t alarm;
    int64_t rings;
  } cases[] = {
      {"30 minutes forward", at(6, 0, 0), at(6, 30, 0), ALARM_DAILY, dayMs(7, 0), at(7, 0, 0)},
      {"an hour back", at(6, 30, 0), at(5, 30, 0), ALARM_DAILY, dayMs(7, 15), at(7, 15, 0)},
      {"forward past the alarm", at(6, 50, 0), at(7, 20, 0), ALARM_ONCE, dayMs(7, 10),
       at(7, 20, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    startCaseAt(c.before);
    setAlarm(0, c.mode, c.alarm, c.what);
    rearmAlarmScheduler();
    ASSERT_TRUE(waitForTiming());
    const HTIMER first = alarmTimer.load();
    PmClockSet(c.setTo);
    if (c.rings == c.setTo) {
      ASSERT_TRUE(ringCount(1));
    } else {
      ASSERT_TRUE(waitForCycleAfter(first)) << "the wait was not re-armed";
      EXPECT_EQ(alarmWaitMs.load(), static_cast<uint32_t>(c.rings - c.setTo));
      expectOneRingAt(c.rings);
    }
    EXPECT_EQ(rung()[0].atMs, c.rings);
    ASSERT_TRUE(waitForTiming());
  }
}

// After the clock is set back past an alarm that has rung, the alarm does not ring again that
// day: its next time is the next day's.
TEST_F(SchedulerTest, ASetBackDoesNotRingAnAlarmTwiceInOneDay) {
  PmClockSet(at(6, 59, 59));
  setAlarm(0, ALARM_DAILY, dayMs(7, 0), "seven");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  PmClockAdvance(1000);
  ASSERT_TRUE(ringCount(1));
  ASSERT_TRUE(waitForTiming());
  PmClockAdvance(299'000);  // 07:05
  const HTIMER afterRinging = alarmTimer.load();
  PmClockSet(at(6, 5, 0));
  ASSERT_TRUE(waitForCycleAfter(afterRinging)) << "the wait was not re-armed";
  EXPECT_EQ(alarmWaitMs.load(), static_cast<uint32_t>(at(7, 0, 0) + 86'400'000 - at(6, 5, 0)));
  PmClockAdvance(3'600'000);  // past 07:00 of the same day
  PmProcessPending(hab_);
  EXPECT_EQ(rung().size(), 1u);
}

// A once-alarm that rang is switched off only where it still holds the time it rang at: an
// entry the user has moved meanwhile (the alarm setup stores it when another alarm is picked)
// stays as the user set it.
TEST_F(SchedulerTest, SwitchingOffTheRungOnceAlarmLeavesAnEntryTheUserHasChanged) {
  PmClockSet(at(7, 27, 59));
  setAlarm(0, ALARM_ONCE, dayMs(7, 28), "moved to half past nine");
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  glbAlarmCntl[0].alarmTime = dayMs(9, 28);
  PmClockAdvance(1000);
  ASSERT_TRUE(ringCount(1));
  ASSERT_TRUE(waitForTiming());
  EXPECT_EQ(schedulerAlarms[0].alarmMode, ALARM_OFF);  // the alarm that rang is off
  EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_ONCE);
  EXPECT_EQ(glbAlarmCntl[0].alarmTime, dayMs(9, 28));
}

// An alarm due while a long sound plays rings at its time, and the sound stops (no failure,
// so no beeps).
TEST_F(SchedulerTest, AnAlarmDueWhileASoundPlaysRingsAtItsTimeAndTheSoundStops) {
  std::remove(folder().file("beep.log").c_str());
  FifoDevice device(folder().file("paced.fifo").string());
  device.readPaced(16000);  // 8000 Hz mono in real time
  setenv("TAMZEL_AUDIO_DEVICE", device.name().c_str(), 1);
  std::string longSound = folder().file("thirty seconds.wav").string();
  std::string shortSound = folder().file("short.wav").string();
  ASSERT_TRUE(soundtest::writeSound(longSound, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                                    soundtest::sineFrames(8000, 1, 240'000)));
  ASSERT_TRUE(soundtest::writeSound(shortSound, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                                    soundtest::sineFrames(8000, 1, 1600)));
  PmClockSet(at(9, 59, 59));
  setAlarm(0, ALARM_DAILY, dayMs(10, 0), "long sound", longSound.c_str());
  setAlarm(1, ALARM_DAILY, dayMs(10, 1), "next", shortSound.c_str());
  rearmAlarmScheduler();
  ASSERT_TRUE(waitForTiming());
  PmClockAdvance(1000);
  ASSERT_TRUE(ringCount(1));
  ASSERT_TRUE(pumpUntil([&] { return device.bytesRead() > 0; }));
  PmClockAdvance(60'000);
  ASSERT_TRUE(ringCount(2));
  EXPECT_EQ(rung()[1].message, "next");
  EXPECT_EQ(rung()[1].atMs, at(10, 1, 0));
  ASSERT_TRUE(waitForTiming());
  EXPECT_LT(device.bytesRead(), 240'000u);  // not even half of the long sound
  EXPECT_EQ(beepCount(), 0u);
  setenv("TAMZEL_AUDIO_DEVICE", "file:FILE=/dev/null,FORMAT=raw", 1);
}

// A FIFO as the sound, a device that stops taking samples and a file that holds no sound each
// end in the beep series; the once-alarm is switched off and the next alarm rings on time.
TEST_F(SchedulerTest, ASoundThatCannotBePlayedEndsInTheBeepsAndLaterAlarmsRingOnTime) {
  std::string fifo = folder().file("sound.fifo").string();
  mkfifo(fifo.c_str(), 0600);
  std::string good = folder().file("two seconds.wav").string();
  ASSERT_TRUE(soundtest::writeSound(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                                    soundtest::sineFrames(8000, 1, 16000)));
  folder().write("cut.wav",
                 soundtest::wavBytes(8000, 1, soundtest::sineFrames(8000, 1, 8000)).substr(0, 44));
  struct Case {
    const char *what;
    std::string sound;
    bool stalledDevice;
  } cases[] = {{"a FIFO as sound", fifo, false},
               {"a device that stops", good, true},
               {"a truncated file", folder().file("cut.wav").string(), false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    alarmtest::testDay() += 7 * 86'400'000LL;  // so that no case sets the clock back
    startCaseAt(at(9, 59, 59));
    std::remove(folder().file("beep.log").c_str());
    FifoDevice device(folder().file("stalled.fifo").string());
    if (c.stalledDevice) {
      device.neverRead();
      setenv("TAMZEL_AUDIO_DEVICE", device.name().c_str(), 1);
    }
    setAlarm(0, ALARM_ONCE, dayMs(10, 0), "cannot play", c.sound.c_str());
    setAlarm(1, ALARM_DAILY, dayMs(10, 1), "on time");
    rearmAlarmScheduler();
    ASSERT_TRUE(waitForTiming());
    PmClockAdvance(1000);
    ASSERT_TRUE(ringCount(1));
    ASSERT_TRUE(waitForTiming());
    EXPECT_EQ(beepCount(), 20u);
    EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_OFF);
    EXPECT_EQ(alarmWaitMs.load(), 60'000u);
    PmClockAdvance(60'000);
    ASSERT_TRUE(ringCount(2));
    EXPECT_EQ(rung()[1].atMs, at(10, 1, 0));
    ASSERT_TRUE(waitForTiming());
    setenv("TAMZEL_AUDIO_DEVICE", "file:FILE=/dev/null,FORMAT=raw", 1);
  }
}

}  // namespace
