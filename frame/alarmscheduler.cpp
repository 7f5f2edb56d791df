// The scheduler's timing: each cycle takes, for every alarm that is on, its next moment (the
// moment at which the local wall clock shows its time, alarmtime.h), starts a one-shot timer on
// the wall clock for the earliest and waits.  The timer runs out at that moment, and at once
// when the clock is set or the machine resumes from a suspend; a wake-up before the moment
// starts a new cycle, so that the wait always follows the wall clock.  An alarm whose moment
// a forward setting skipped is due at once.  Each alarm keeps the moment from which it counts
// (set to now at a hand-over, past its moment once it has rung) and the moment it last rang
// at, which it never rings at again, so that a setting back does not ring it twice in one day;
// a setting back before the moment it counts from brings that moment back to now.
//
// Ringing: each alarm due at the chosen moment, in entry order, shows its message and plays
// its sound on the sound player's thread (playtune.h) while the scheduler waits for the sound's
// end or the moment of the next alarm, whichever comes first; at that moment the sound stops,
// so that the next alarm rings at its time.  A hand-over meanwhile brings the entries of the
// new copy for the rest of the ringing.
//
// The lock: the hand-over and the part of a cycle from its start to its timer's start run
// under one lock, so that a hand-over finds the scheduler either outside a cycle or waiting
// for a timer that it can stop; reads of the copy during ringing take the same lock.
// Once-alarms are switched off in glbAlarmCntl and the profile by a small object window of the
// main thread, to which the scheduler sends the request and whose answer it waits for.  The
// main thread answers it in any message loop, also in the modal loop of the alarm setup
// dialog, so a once-alarm that rings while the dialog is open still writes the table with the
// edits the dialog has stored into it, without the two threads ever touching the table at
// once.
#include "alarmscheduler.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "alarmtime.h"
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
std::atomic<bool> alarmRinging{false};

namespace {

constexpr const char kModule[] = "alarmscheduler";
constexpr LONG kTimerLine = 259;

constexpr ULONG kUmResetOnce = WM_USER + 1;  // to the relay window: mp1 = index, mp2 = time
constexpr const char kRelayClass[] = "TamzelAlarmRelay";

constexpr int64_t kNoAlarmWaitMs = 172'800'000;  // two days
constexpr int64_t kNever = INT64_MAX;

std::mutex schedulerLock;
std::atomic<HWND> relayWindow{NULLHANDLE};

// What the scheduler keeps of each alarm: the moment from which its next moment is counted,
// and the moment it last rang at (forgotten when a hand-over changes the alarm's time or
// mode).  Read and written with the copy, under the lock.
struct AlarmRecord {
  int64_t from = 0;
  int64_t rungAt = INT64_MIN;
};
AlarmRecord records[ALARM_COUNT];
bool handedOver = true;  // under the lock: the next cycle counts every alarm from now
// Under the lock: the scheduler waits for its cycle's timer and has not woken yet (a hand-over
// that voided the cycle leaves it so until the scheduler has seen the wake-up).
bool awaitingWakeUp = false;
bool ringing = false;      // under the lock: the scheduler rings, and waits for a sound's end
int64_t chosenMoment = 0;  // the moment the last cycle waits for; scheduler thread only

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

void stopTimer(std::atomic<HTIMER> &timer) {
  if (HTIMER running = timer.exchange(NULLHANDLE)) DosStopTimer(running);
}

int64_t startOfSecond(int64_t ms) { return ms - ((ms % 1000) + 1000) % 1000; }

// The next moment of alarm `index`, or kNever when it is off; under the lock.
int64_t pendingMoment(ULONG index) {
  const AlarmEntry &alarm = schedulerAlarms[index];
  if (alarm.alarmMode == ALARM_OFF) return kNever;
  return nextAlarmMoment(alarm.alarmTime, records[index].from, records[index].rungAt);
}

// The earliest next moment after `after` of the alarms that are on; under the lock.
int64_t earliestMomentAfter(int64_t after) {
  int64_t earliest = kNever;
  for (ULONG i = 0; i < ALARM_COUNT; ++i) {
    const int64_t moment = pendingMoment(i);
    if (moment > after) earliest = std::min(earliest, moment);
  }
  return earliest;
}

// At the start of a cycle: after a hand-over every alarm counts from now (an alarm of the
// current second rings at once); after the clock was set back, no alarm counts from later than
// now.  Under the lock.
void countFrom(int64_t now) {
  const int64_t second = startOfSecond(now);
  for (AlarmRecord &record : records) {
    if (handedOver || record.from > second) record.from = second;
  }
  handedOver = false;
}

MRESULT relayProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kUmResetOnce) {
    return MRFROMLONG(resetOneTimeAlarmAt(ULONGFROMMP(mp1), ULONGFROMMP(mp2)));
  }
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

// Switches the once-alarm that rang at `time` off in glbAlarmCntl and the profile, on the main
// thread; an entry that no longer holds that alarm is left as the user set it.
void switchOffInTable(ULONG index, uint32_t time) {
  HWND relay = relayWindow.load();
  if (WinIsWindow(NULLHANDLE, relay)) {
    WinSendMsg(relay, kUmResetOnce, MPFROMLONG(index), MPFROMLONG(time));
  } else {
    // No relay (no message queue took the hand-over, or it has ended): no other thread
    // touches the table any more.
    resetOneTimeAlarmAt(index, time);
  }
}

// Starts a timing cycle unless the alarms went off meanwhile; answers false then.  Runs under
// the lock, so that a hand-over never meets a cycle between its start and its timer.
bool startCycle(HAB hab) {
  std::lock_guard lock(schedulerLock);
  if (postCount(hevAlarmsOn) == 0) return false;
  resetSemaphore(hevAlarmTimer);  // a wake-up meant for an earlier cycle ends nothing
  DosPostEventSem(hevAlarmCycle);

  const int64_t now = wallClockNowMs();
  countFrom(now);
  int64_t moment = earliestMomentAfter(INT64_MIN);
  if (moment == kNever) moment = now + kNoAlarmWaitMs;
  chosenMoment = moment;
  alarmWaitMs.store(static_cast<uint32_t>(std::clamp<int64_t>(moment - now, 0, kNoAlarmWaitMs)));

  HTIMER timer = NULLHANDLE;
  if (DosAsyncTimerAt(moment, hevAlarmTimer, &timer) != NO_ERROR) {
    reportInternalError(hab, "DosAsyncTimer failed", kModule, kTimerLine);
  } else {
    alarmTimer.store(timer);
  }
  awaitingWakeUp = true;
  return true;
}

// Plays `sound` and waits for its end; when the next alarm after `moment` falls due first,
// the sound stops then.
void playUntilNextAlarm(const char *sound, int64_t moment) {
  std::atomic<HTIMER> nextAlarmTimer{NULLHANDLE};
  startTune(sound, hevAlarmTimer);
  bool stopping = false;
  while (!tuneHasEnded()) {
    int64_t next = kNever;
    if (!stopping) {
      std::lock_guard lock(schedulerLock);
      next = earliestMomentAfter(moment);
      HTIMER timer = NULLHANDLE;
      if (next != kNever && DosAsyncTimerAt(next, hevAlarmTimer, &timer) == NO_ERROR) {
        nextAlarmTimer.store(timer);
      }
    }
    // Woken by the sound's end, the next alarm's moment, a setting of the clock or a hand-over.
    DosWaitEventSem(hevAlarmTimer, SEM_INDEFINITE_WAIT);
    resetSemaphore(hevAlarmTimer);
    stopTimer(nextAlarmTimer);
    if (!stopping && next != kNever && wallClockNowMs() >= next) {
      stopTune();
      stopping = true;
    }
  }
}

// Rings every alarm due at chosenMoment, in entry order, each after the previous one's sound.
void ringDueAlarms(HWND clockWindow) {
  const int64_t moment = chosenMoment;
  {
    std::lock_guard lock(schedulerLock);
    ringing = true;
    alarmRinging.store(true);
  }
  resetSemaphore(hevAlarmTimer);
  for (ULONG i = 0; i < ALARM_COUNT; ++i) {
    char sound[sizeof schedulerAlarms[i].soundFile];
    uint16_t mode = ALARM_OFF;
    uint32_t time = 0;
    {
      std::lock_guard lock(schedulerLock);
      if (pendingMoment(i) != moment) continue;
      const AlarmEntry &alarm = schedulerAlarms[i];
      mode = alarm.alarmMode;
      time = alarm.alarmTime;
      std::memcpy(sound, alarm.soundFile, sizeof sound);
      sound[sizeof sound - 1] = '\0';
      records[i].rungAt = moment;
      records[i].from = std::max(moment, startOfSecond(wallClockNowMs())) + 1;
    }
    WinPostMsg(clockWindow, UM_ALARM, MPFROMP(schedulerAlarms[i].alarmMessage), MPVOID);
    playUntilNextAlarm(sound, moment);
    if (mode == ALARM_ONCE) {
      switchOffInTable(i, time);
      std::lock_guard lock(schedulerLock);
      schedulerAlarms[i].alarmMode = ALARM_OFF;
    }
  }
  std::lock_guard lock(schedulerLock);
  ringing = false;
  alarmRinging.store(false);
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
  stopTimer(alarmTimer);
  // An alarm the hand-over changes is another alarm: it may ring at a moment the one before
  // rang at.
  for (ULONG i = 0; i < ALARM_COUNT; ++i) {
    if (glbAlarmCntl[i].alarmTime != schedulerAlarms[i].alarmTime ||
        glbAlarmCntl[i].alarmMode != schedulerAlarms[i].alarmMode) {
      records[i].rungAt = INT64_MIN;
    }
  }
  std::memcpy(schedulerAlarms, glbAlarmCntl, sizeof schedulerAlarms);
  handedOver = true;
  // A scheduler inside a cycle needs the wake-up: its timer has just been stopped; so does one
  // whose cycle an earlier hand-over voided and that has not woken yet, and one that waits for
  // a sound's end, to look at the new copy.  Outside a cycle the post must not end a later
  // wait (each cycle also clears it as it starts).
  if (!inCycle && !awaitingWakeUp && !ringing) resetSemaphore(hevAlarmTimer);
  if (anyAlarmOn(schedulerAlarms)) DosPostEventSem(hevAlarmsOn);
}

void runAlarmCycle(HAB hab, HWND clockWindow) {
  for (;;) {
    DosWaitEventSem(hevAlarmsOn, SEM_INDEFINITE_WAIT);
    if (!startCycle(hab)) continue;
    DosWaitEventSem(hevAlarmTimer, SEM_INDEFINITE_WAIT);
    {
      std::lock_guard lock(schedulerLock);
      awaitingWakeUp = false;
    }
    if (resetSemaphore(hevAlarmCycle) == 0) return;  // a hand-over voided the cycle
    stopTimer(alarmTimer);
    // Woken before the moment: the clock was set, and the next cycle looks at it again.
    if (wallClockNowMs() < chosenMoment) return;
    ringDueAlarms(clockWindow);
    return;
  }
}

void alarmSchedulerThread(ULONG clockWindow) {
  HAB hab = WinInitialize(0);
  for (;;) runAlarmCycle(hab, static_cast<HWND>(clockWindow));
}
