// The alarm scheduler: a private copy of the three alarms and the three event semaphores that
// hand a fresh copy from the main thread to the scheduler thread.
//
// The hand-over stops the scheduler before its next timing cycle (hevAlarmsOn reset), voids
// the cycle in progress (hevAlarmCycle reset, hevAlarmTimer posted), copies glbAlarmCntl and
// lets the scheduler go on only when an alarm of the new copy is on.  No lock guards the copy;
// the semaphores order every access to it.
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

// Creates the three semaphores (unnamed, shared, reset).  Called once at start-up, before the
// command line is read.
void initAlarmScheduler();

// Hands glbAlarmCntl to the scheduler.  Called on the main thread at start-up and after every
// use of the alarm setup dialog.
void rearmAlarmScheduler();
