// The alarm scheduler: a thread that sleeps until the earliest alarm that is on is due, then
// has the clock window show each due alarm's message (UM_ALARM), plays its sound and switches
// a once-alarm off.  It works on a private copy of the three alarms, which the main thread
// hands over at start-up and after every use of the alarm setup dialog.
//
// Three event semaphores carry the hand-over.  It stops the scheduler before its next timing
// cycle (hevAlarmsOn reset), voids the cycle in progress (hevAlarmCycle reset, hevAlarmTimer
// posted, the cycle's timer stopped), copies glbAlarmCntl and lets the scheduler go on only
// when an alarm of the new copy is on.  Every access to the copy that may meet one from the
// other thread holds one private lock; once-alarms are switched off in glbAlarmCntl and the
// profile on the main thread, so that the alarm table is only ever touched there.
#pragma once

#include <atomic>

#include "commondata.h"
#include "pm/types.h"

// The scheduler's copy of the alarms.  The message texts handed to the clock window point
// into it, so it lives as long as the program.
extern AlarmControl schedulerAlarms;

extern HEV hevAlarmTimer;  // the wait for the due time is over (timer ran out, or a hand-over)
extern HEV hevAlarmsOn;    // posted while an alarm of the copy is on: a cycle may start
extern HEV hevAlarmCycle;  // posted at the start of a cycle; reset by a hand-over to void it

// The asynchronous timer of the latest timing cycle, started by the scheduler thread.  The
// hand-over stops it, so that the timer of a voided cycle cannot end a later cycle's wait.
extern std::atomic<HTIMER> alarmTimer;

// The wait in milliseconds that the latest timing cycle computed, for tests and benchmarks.
extern std::atomic<uint32_t> alarmWaitMs;

// Whether the scheduler is ringing (showing messages, playing sounds), for tests.
extern std::atomic<bool> alarmRinging;

// Creates the three semaphores (unnamed, shared, reset).  Called once at start-up, before the
// command line is read.
void initAlarmScheduler();

// Hands glbAlarmCntl to the scheduler.  Called on the main thread at start-up (after its
// message queue exists) and after every use of the alarm setup dialog.
void rearmAlarmScheduler();

// The scheduler loop; the argument is the clock window's handle.  Never returns.
void alarmSchedulerThread(ULONG clockWindow);

// One pass of the scheduler: waits for the alarms to be on, times the earliest and rings the
// alarms due then.  Answers after ringing, or after a hand-over voided the cycle.  The thread
// runs it for ever; tests run it pass by pass.
void runAlarmCycle(HAB hab, HWND clockWindow);
