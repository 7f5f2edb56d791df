// A running alarm scheduler for tests: its thread, a stand-in clock window that records each
// UM_ALARM with the text it points to and the virtual time it arrived, virtual time in UTC,
// a private profile, and beeps that go to a file device so that they take no time.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "alarmscheduler.h"
#include "pm/dos.h"
#include "pm/profile.h"
#include "pm/testing.h"
#include "pm/window.h"
#include "quicksetupinterface.h"
#include "support/privatefolder.h"

namespace alarmtest {

constexpr const char *kTitle = "TamzelSchedulerTest";
constexpr ULONG kUmAlarm = WM_USER + 1;

struct Rung {
  std::string message;
  int64_t atMs;  // virtual wall time when the clock window took it
};

// The midnight (UTC) of the day a test runs on: each test has a day of its own, a week after
// the one before (the first is 2024-03-11), so that what one test rang never meets the alarms
// of another.
inline int64_t &testDay() {
  static int64_t midnight = 1709510400000LL;  // 2024-03-04
  return midnight;
}

// Milliseconds since the epoch of a UTC time on the test's day.
inline int64_t at(int hour, int minute, int second) {
  return testDay() + ((hour * 60LL + minute) * 60 + second) * 1000;
}

inline uint32_t dayMs(int hour, int minute) { return (hour * 3600u + minute * 60u) * 1000u; }

// Milliseconds since the epoch of a UTC date and time.
inline int64_t utc(int year, int month, int day, int hour, int minute, int second) {
  tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return static_cast<int64_t>(timegm(&fields)) * 1000;
}

// The zone of the scheduler's local time; a test program may name another.
#ifndef ALARMTEST_ZONE
#define ALARMTEST_ZONE "UTC"
#endif

class SchedulerTest : public testing::Test {
 public:
  static std::vector<Rung> &rung() {
    static std::vector<Rung> calls;
    return calls;
  }

 protected:
  static void SetUpTestSuite() {
    setenv("TZ", ALARMTEST_ZONE, 1);
    tzset();
    folder().enter();
    setenv("TAMZEL_AUDIO_DEVICE", "file:FILE=/dev/null,FORMAT=raw", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    WinRegisterClass(hab_, "alarmtest.clock", clockProc, 0, 0);
    clock_ = WinCreateWindow(HWND_OBJECT, "alarmtest.clock", "", 0, 0, 0, 0, 0, NULLHANDLE,
                             HWND_BOTTOM, 100, nullptr, nullptr);
    installQuickSetupSubsystem(kTitle);
    initAlarmScheduler();
    PmClockSet(at(9, 0, 0));
    rearmAlarmScheduler();
    TID thread = 0;
    ASSERT_EQ(DosCreateThread(&thread, alarmSchedulerThread, static_cast<ULONG>(clock_), 0, 8192),
              NO_ERROR);
  }

  void SetUp() override {
    testDay() += 7 * 86'400'000LL;
    rung().clear();
    std::memset(glbAlarmCntl, 0, sizeof glbAlarmCntl);
  }
  void TearDown() override { park(); }

  // Parks the scheduler with no alarm on, once its ringing is over, so that nothing of what it
  // rang or waited for meets the alarms that follow (a clock moved forward would ring at once an
  // alarm it passed).
  static void park() {
    std::memset(glbAlarmCntl, 0, sizeof glbAlarmCntl);
    rearmAlarmScheduler();
    EXPECT_TRUE(pumpUntil([] { return !alarmRinging.load(); }));
  }

  // Parks the scheduler and moves the clock to `moment`, for the next case of a test.
  static void startCaseAt(int64_t moment) {
    park();
    PmClockSet(moment);
    rung().clear();
  }

  static tamzeltest::PrivateFolder &folder() { return tamzeltest::PrivateFolder::ofProcess(); }

  static void setAlarm(int index, uint16_t mode, uint32_t time, const char *message,
                       const char *sound = "") {
    AlarmEntry &entry = glbAlarmCntl[index];
    entry.alarmMode = mode;
    entry.alarmTime = time;
    snprintf(entry.alarmMessage, sizeof entry.alarmMessage, "%s", message);
    snprintf(entry.soundFile, sizeof entry.soundFile, "%s", sound);
    entry.soundGiven = *sound != '\0';
  }

  // Dispatches the test thread's messages (UM_ALARM, and the scheduler's requests to switch a
  // once-alarm off) until `done` holds; false after 10 s.
  static bool pumpUntil(const std::function<bool()> &done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      PmProcessPending(hab_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Waits until the scheduler has started the timer of a new cycle.
  static bool waitForTiming() {
    return pumpUntil([] { return alarmTimer.load() != NULLHANDLE; });
  }

  // Waits until the scheduler has started the timer of a cycle other than the one of `timer`,
  // as it does when the clock was set.
  static bool waitForCycleAfter(HTIMER timer) {
    return pumpUntil([timer] {
      HTIMER now = alarmTimer.load();
      return now != NULLHANDLE && now != timer;
    });
  }

  // Moves the clock to just before `moment`, when nothing has rung, and onto it, when one alarm
  // rings.
  static void expectOneRingAt(int64_t moment) {
    PmClockAdvance(moment - PmClockNowMs() - 1);
    PmProcessPending(hab_);
    EXPECT_TRUE(rung().empty());
    PmClockAdvance(1);
    ASSERT_TRUE(ringCount(1));
    EXPECT_EQ(rung()[0].atMs, moment);
  }

  static bool ringCount(size_t count) {
    return pumpUntil([count] { return rung().size() >= count; });
  }

  // Beeps in the log: 20 make one series.
  static size_t beepCount() {
    std::string log = folder().read("beep.log");
    size_t lines = 0;
    for (char c : log) lines += c == '\n';
    return lines;
  }

  // The mode of an alarm in the stored "AlarmData", or -1 when there is none.
  static int storedMode(int index) {
    AlarmControl stored{};
    ULONG size = sizeof stored;
    if (!PrfQueryProfileData(HINI_USERPROFILE, kTitle, "AlarmData", stored, &size)) return -1;
    return stored[index].alarmMode;
  }

  static MRESULT clockProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kUmAlarm) {
      const char *text = static_cast<const char *>(PVOIDFROMMP(mp1));
      rung().push_back({text != nullptr ? text : "(null)", PmClockNowMs()});
      return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }

  static inline HAB hab_ = NULLHANDLE;
  static inline HMQ hmq_ = NULLHANDLE;
  static inline HWND clock_ = NULLHANDLE;
};

}  // namespace alarmtest
