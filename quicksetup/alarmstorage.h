// The alarms' profile record "AlarmData": the 1008 bytes of an alarm table under the program
// title in the user profile, read and written whole.
#pragma once

#include "commondata.h"

// Reads the stored record into `alarms`.  A record shorter than the table fills it from its
// start and leaves the rest zero; an alarm whose stored mode is none of off, daily and once is
// taken as off, and each text is ended within its field.  Answers false, leaving `alarms` as
// it was, when there is no record or the profile cannot be read.
bool readStoredAlarms(const char *title, AlarmControl &alarms);

// Writes the whole table; answers whether the profile took it.
bool writeStoredAlarms(const char *title, const AlarmControl &alarms);
