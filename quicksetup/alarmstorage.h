// The alarms' profile record "AlarmData": the 1008 bytes of an alarm table under the program
// title in the user profile, read and written whole.
#pragma once

#include <cstdint>
#include <string>

#include "commondata.h"
#include "pm/types.h"

// Reads the stored record into `alarms`.  A record shorter than the table fills it from its
// start and leaves the rest zero; an alarm whose stored mode is none of off, daily and once is
// taken as off, and each text is ended within its field.  Answers false, leaving `alarms` as
// it was, when there is no record or the profile cannot be read.  After a write that the
// profile did not take, the record it should hold stands in for the stored one until a write
// succeeds.
bool readStoredAlarms(const char *title, AlarmControl &alarms);

// Writes the whole table; answers why the profile did not take it ("The profile /path could not
// be written: ..."), "" when it did.
std::string writeStoredAlarms(const char *title, const AlarmControl &alarms);
// The same for the table in which once-alarm `index`, rung at `alarmTime`, has just been
// switched off.  Should the profile not take it, only that switch-off joins the record that
// stands in for the stored one (or the record the profile holds, when it can be read), where
// that alarm still holds the time in mode once: the dialog's edits that the table may hold are
// the user's to accept or cancel.
std::string writeSwitchedOffAlarm(const char *title, const AlarmControl &alarms, uint32_t index,
                                  uint32_t alarmTime);

// Tell the user, once in a run, that the profile did not take the alarms, with the reason of the
// failed write: after the dialog's Accept (the box is owned by the dialog, which waits for it),
// and after a once-alarm switched itself off (shown by the display thread, the scheduler goes
// on at once).
void noticeAlarmsNotStored(HWND dialog, const std::string &reason);
void noticeSwitchOffNotStored(uint32_t alarmIndex, const std::string &reason);
