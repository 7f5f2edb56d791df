// The clock engine on the clock window's seconds field (control 111); the world map painter on
// its hours-and-minutes field is worldmap.h's.
//
// The engine ticks once a second: it works out the shown zone's time from the system clock and
// the zones' offsets in force, and rewrites each field of the clock window only when its text
// changes (hours and minutes and the zone label once a minute, the date once a day, the
// seconds every second).  It learns the shown zone from UM_INIT (the -ainit zone),
// UM_SELECTZONE (the zone menu) and UM_REFRESH (new options or national settings).
//
// The offsets in force are taken when the shown or the local zone changes, and again only when
// one of them changes its offset: at the next change that the zone database gives for a named
// zone, or at the first tick whose system time comes with another offset of the system's zone.
#pragma once

#include <cstdint>

#include "commondata.h"
#include "pm/window.h"

// The engine's record, window word 0 of control 111.
struct ClockFaceData {
  int32_t zone;        // shown zone of glbTimeZone (1..count); 0 = local time
  int64_t zoneOffset;  // offset in force of the shown zone less the local zone's, in seconds
  int64_t nextChange;  // UTC seconds of the next change of a table zone's offset in force
  int32_t systemWest;  // minutes west of UTC of the system's zone when the offsets were taken
  char zoneLabel[TIMEZONE_ABBREV_SIZE];   // abbreviation in force of the shown zone
  char localLabel[TIMEZONE_ABBREV_SIZE];  // abbreviation in force of the local zone
  uint8_t lastHour;                       // zone hour last shown; 255 = nothing shown yet
  uint8_t lastMinute;                     // zone minute last shown; 255 = nothing shown yet
  int32_t lastDay;  // system day of month plus day change last shown; 255 = nothing yet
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

// Whether the local zone's offset is known, so that a table zone's time can be worked out:
// always when the local zone is the system's own, else when the table holds it.
bool localZoneKnown();

// The subclass procedure; the clock window installs it on its set-up.
MRESULT clockFaceProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// Subclasses control 111 with the engine; FALSE when it cannot be subclassed.
BOOL installClockFace(HWND seconds);
