// The wall-clock arithmetic of alarms: the moment, in milliseconds since the epoch (UTC), at
// which the local wall clock shows an alarm's time of day, with summer time as the C library
// decides it for the local zone.
#pragma once

#include <cstdint>

// The layer's wall clock now, in milliseconds since the epoch.
int64_t wallClockNowMs();

// The earliest moment at or after `fromMs`, other than `exceptMs`, at which the local wall
// clock shows the time of day `alarmTimeMs` (milliseconds after midnight, taken modulo a day).
// A time that the wall clock skips on a day (the forward change of summer time) is due at the
// change itself, the first moment the clock shows a later time; a time that it shows twice
// (the change back) is due once, the first time.
int64_t nextAlarmMoment(uint32_t alarmTimeMs, int64_t fromMs, int64_t exceptMs);
