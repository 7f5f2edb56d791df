// The alarm scheduler thread on virtual time: when alarms ring, in which order, what a
// hand-over, a stale timer, a clock change and a suspend do to the wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "mdm/soundfiles.h"
#include "schedulerfixture.h"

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
