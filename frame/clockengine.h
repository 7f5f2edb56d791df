// The clock engine on the clock window's seconds field (control 111); the world map painter on
// its hours-and-minutes field is worldmap.h's.
//
// The engine ticks once a second: it works out the shown zone's time from the system clock and
// the zones' offsets, and rewrites each field of the clock window only when its text changes
// (hours and minutes and the zone label once a minute, the date once a day, the seconds every
// second).  It learns the shown zone from UM_INIT (the -ainit zone), UM_SELECTZONE (the zone
// menu) and UM_REFRESH (new options or national settings).
#pragma once

#include <cstdint>

#include "pm/window.h"

// The engine's record, window word 0 of control 111.
struct ClockFaceData {
  int32_t zone;         // shown zone of glbTimeZone (1..count); 0 = local time
  int32_t localOffset;  // utcOffset of the local zone, in minutes
  uint8_t lastHour;     // zone hour last shown; 255 = nothing shown yet
  uint8_t lastMinute;   // zone minute last shown; 255 = nothing shown yet
  int32_t lastDay;      // system day of month plus day change last shown; 255 = nothing yet
};

// The time of a zone `offsetSeconds` east of the local zone at the local hours and minutes:
// its hour, minute and its day relative to the local day (-1 the day before, 1 the day after).
// Offsets of more than a day give the right day too.
struct ZoneTime {
  int dayChange;
  int hour;
  int minute;
};
ZoneTime zoneTimeOf(int64_t offsetSeconds, int hours, int minutes);

// The number of the first zone of glbTimeZone whose abbreviation equals the program's local
// zone abbreviation (nationalSettings.tzAbbrev), exactly; 0 when there is none.
int32_t findLocalZone();

// The subclass procedure; the clock window installs it on its set-up.
MRESULT clockFaceProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// Subclasses control 111 with the engine; FALSE when it cannot be subclassed.
BOOL installClockFace(HWND seconds);
