// The scheduler's timing: each cycle computes the wait until the earliest alarm that is on
// (to the second, counted on the time of day; the part of the current second already gone is
// taken off, so that an alarm rings at the start of its second), starts a one-shot
// asynchronous timer and waits.  The timer counts real elapsed time, suspend included, so an
// alarm due while the machine slept rings on resume; a change of the system clock does not
// re-arm the wait.
//
// The lock: the hand-over and the part of a cycle from its start to its timer's start run
// under one lock, so that a hand-over finds the scheduler either outside a cycle or waiting
// for a timer that it can stop; reads of single entries during ringing take the same lock.
// Once-alarms are switched off in glbAlarmCntl and the profile by a small object window of the
// main thread, to which the scheduler sends the request and whose answer it waits for.  The
// main thread answers it in any message loop, also in the modal loop of the alarm setup
// dialog, so a once-alarm that rings while the dialog is open still writes the table with the
// edits the dialog has stored into it, without the two threads ever touching the table at
// once.
#include "alarmscheduler.h"

#include <cstring>
#include <mutex>

#include "errorreport.h"
#include "playtune.h"
#include "pm/dos.h"
#include "pm/window.h"
#include "programrc.h"
#include "quicksetupinterface.h"

AlarmControl schedulerAlarms;
HEV hevAlarmTimer = NULLHANDLE;
HEV hevAlarmsOn = NULLHANDLE;
HEV hevAlarmCycle = NULLHANDLE;
std::atomic<HTIMER> alarmTimer{NULLHANDLE};
std::atomic<uint32_t> alarmWaitMs{0};

namespace {

constexpr const char kModule[] = "alarmscheduler";
constexpr LONG kTimerLine = 259;

constexpr ULONG kUmResetOnce = WM_USER + 1;  // to the relay window: mp1 = the alarm's index
constexpr const char kRelayClass[] = "TamzelAlarmRelay";

constexpr uint32_t kDayMs = 86'400'000;
constexpr uint32_t kNoAlarmWaitMs = 172'800'000;  // two days
constexpr ULONG kAfterRingingMs = 1000;

std::mutex schedulerLock;
std::atomic<HWND> relayWindow{NULLHANDLE};
uint32_t chosenTime = 0;  // the alarmTime picked by the last cycle; scheduler thread only

bool anyAlarmOn(const AlarmControl &alarms) {
  for (const AlarmEntry &alarm : alarms) {
    if (alarm.alarmMode != ALARM_OFF) return true;
  }
  return false;
}

ULONG resetSemaphore(HEV hev) {
  ULONG postCount = 0;
  DosResetEventSem(hev, &postCount);
  return postCount;
}

ULONG postCount(HEV hev) {
  ULONG count = 0;
  DosQueryEventSem(hev, &count);
  return count;
}

MRESULT relayProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kUmResetOnce) return MRFROMLONG(resetOneTimeAlarm(ULONGFROMMP(mp1)));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The relay lives on the thread that first hands the alarms over, the main thread.
void createRelayWindow() {
  if (WinIsWindow(NULLHANDLE, relayWindow.load())) return;
  HAB hab = WinInitialize(0);
  if (!WinRegisterClass(hab, kRelayClass, relayProc, 0, 0)) return;
  relayWindow.store(WinCreateWindow(HWND_OBJECT, kRelayClass, "", 0, 0, 0, 0, 0, NULLHANDLE,
                                    HWND_BOTTOM, 0, nullptr, nullptr));
}

// Switches a once-alarm off in glbAlarmCntl and the profile, on the main thread.
void switchOffInTable(ULONG index) {
  HWND relay = relayWindow.load();
  if (WinIsWindow(NULLHANDLE, relay)) {
    WinSendMsg(relay, kUmResetOnce, MPFROMLONG(index), MPVOID);
  } else {
    // No relay (no message queue took the hand-over, or it has ended): no other thread
    // touches the table any more.
    resetOneTimeAlarm(index);
  }
}

// Milliseconds of the local time of day, to the hundredth of a second the clock gives.
void timeOfDay(uint32_t &secondMs, uint32_t &intoSecondMs) {
  DATETIME now{};
  DosGetDateTime(&now);
  secondMs = (now.hours * 3600u + now.minutes * 60u + now.seconds) * 1000u;
  intoSecondMs = now.hundredths * 10u;
}

// Starts a timing cycle unless the alarms went off meanwhile; answers false then.  Runs under
// the lock, so that a hand-over never meets a cycle between its start and its timer.
bool startCycle(HAB hab) {
  std::lock_guard lock(schedulerLock);
  if (postCount(hevAlarmsOn) == 0) return false;
  resetSemaphore(hevAlarmTimer);  // a wake-up meant for an earlier cycle ends nothing
  DosPostEventSem(hevAlarmCycle);

  uint32_t now = 0;
  uint32_t intoSecond = 0;
  timeOfDay(now, intoSecond);
  uint32_t wait = kNoAlarmWaitMs;
  for (const AlarmEntry &alarm : schedulerAlarms) {
    uint32_t delta = (alarm.alarmTime + kDayMs - now) % kDayMs;
    if (delta <= wait && alarm.alarmMode != ALARM_OFF) {
      wait = delta;
      chosenTime = alarm.alarmTime;
    }
  }
  if (wait >= intoSecond) wait -= intoSecond;
  alarmWaitMs.store(wait);

  HTIMER timer = NULLHANDLE;
  if (DosAsyncTimer(wait, hevAlarmTimer, &timer) != NO_ERROR) {
    reportInternalError(hab, "DosAsyncTimer failed", kModule, kTimerLine);
  } else {
    alarmTimer.store(timer);
  }
  return true;
}

// Rings every alarm on at chosenTime, in entry order, each after the previous one's sound.
void ringDueAlarms(HWND clockWindow) {
  resetSemaphore(hevAlarmTimer);
  for (ULONG i = 0; i < ALARM_COUNT; ++i) {
    char sound[sizeof schedulerAlarms[i].soundFile];
    uint16_t mode = ALARM_OFF;
    {
      std::lock_guard lock(schedulerLock);
      const AlarmEntry &alarm = schedulerAlarms[i];
      if (alarm.alarmTime != chosenTime || alarm.alarmMode == ALARM_OFF) continue;
      mode = alarm.alarmMode;
      std::memcpy(sound, alarm.soundFile, sizeof sound);
      sound[sizeof sound - 1] = '\0';
    }
    WinPostMsg(clockWindow, UM_ALARM, MPFROMP(schedulerAlarms[i].alarmMessage), MPVOID);
    playTune(sound);
    if (mode == ALARM_ONCE) {
      switchOffInTable(i);
      std::lock_guard lock(schedulerLock);
      schedulerAlarms[i].alarmMode = ALARM_OFF;
    }
  }
}

}  // namespace

void initAlarmScheduler() {
  DosCreateEventSem(nullptr, &hevAlarmTimer, DC_SEM_SHARED, FALSE);
  DosCreateEventSem(nullptr, &hevAlarmsOn, DC_SEM_SHARED, FALSE);
  DosCreateEventSem(nullptr, &hevAlarmCycle, DC_SEM_SHARED, FALSE);
  resetSemaphore(hevAlarmsOn);
}

void rearmAlarmScheduler() {
  createRelayWindow();
  std::lock_guard lock(schedulerLock);
  resetSemaphore(hevAlarmsOn);
  const bool inCycle = resetSemaphore(hevAlarmCycle) > 0;
  DosPostEventSem(hevAlarmTimer);
  if (HTIMER running = alarmTimer.exchange(NULLHANDLE)) DosStopTimer(running);
  std::memcpy(schedulerAlarms, glbAlarmCntl, sizeof schedulerAlarms);
  // A scheduler inside a cycle needs the wake-up: its timer has just been stopped.  Outside a
  // cycle the post must not end a later wait (each cycle also clears it as it starts).
  if (!inCycle) resetSemaphore(hevAlarmTimer);
  if (anyAlarmOn(schedulerAlarms)) DosPostEventSem(hevAlarmsOn);
}

void runAlarmCycle(HAB hab, HWND clockWindow) {
  for (;;) {
    DosWaitEventSem(hevAlarmsOn, SEM_INDEFINITE_WAIT);
    if (!startCycle(hab)) continue;
    DosWaitEventSem(hevAlarmTimer, SEM_INDEFINITE_WAIT);
    if (resetSemaphore(hevAlarmCycle) == 0) return;  // a hand-over voided the cycle
    alarmTimer.store(NULLHANDLE);
    ringDueAlarms(clockWindow);
    DosSleep(kAfterRingingMs);
    return;
  }
}

void alarmSchedulerThread(ULONG clockWindow) {
  HAB hab = WinInitialize(0);
  chosenTime = 0;
  for (;;) runAlarmCycle(hab, static_cast<HWND>(clockWindow));
}
