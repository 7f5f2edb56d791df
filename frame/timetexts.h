// The date and time texts of the clock program, in the user's national style.
//
// Separators, date order, 12- or 24-hour clock and noon texts come from the program's
// NationalSettings record; weekday names come from the C library's locale.  Every function
// writes at most `size` bytes (terminator included) at `out` and returns `out`; callers that
// append pass the end of their text and the room left behind it.
#pragma once

#include <cstddef>

#include "national.h"
#include "pm/dos.h"

// The numeric date, with a leading blank: " 06/19/1996", " 19.06.1996" or " 1996-06-19" by iDate
// (0 month first, 2 year first, any other value day first).  month 1..12, day 1..31.
char *formatDate(char *out, size_t size, const NationalSettings &national, int year, int month,
                 int day);

// Hours and minutes, with a leading blank: " 19:41" on the 24-hour clock (iTime 1), otherwise
// " 07:41 " followed by the noon text.  hour 0..23.
char *formatTime(char *out, size_t size, const NationalSettings &national, int hour, int minute);

// The noon text of an hour: s1159 before noon, s2359 from noon on.
const char *noonText(const NationalSettings &national, int hour);

// Weekday, date and time of `now`: "Wednesday  19.06.1996 , 22:06".
char *composeStartupText(char *out, size_t size, const NationalSettings &national,
                         const DATETIME &now);

// The start-up text of the current moment, in a static buffer of 80 bytes that stays valid
// until the next call.
const char *buildStartupText(const NationalSettings &national);

// The clock window's seconds field: the noon text of the zone hour when a table zone is shown
// on the 12-hour clock, otherwise ":%02d" of the seconds.
char *formatSecondsField(char *out, size_t size, const NationalSettings &national,
                         bool tableZoneShown, int zoneHour, int seconds);

// The clock window's zone label: the shown table zone's abbreviation (tableZoneAbbrev, null
// for local time); else the local zone's abbreviation (localZoneAbbrev) when showZoneAbbrev
// is set and it is not empty; else empty on the 24-hour clock; else the noon text of the zone
// hour.
char *formatZoneLabel(char *out, size_t size, const NationalSettings &national,
                      const char *tableZoneAbbrev, const char *localZoneAbbrev, bool showZoneAbbrev,
                      int zoneHour);

// The clock window's date button: abbreviated weekday and day of month ("Fri 29") of the date
// `now` with its day shifted by dayChange (-1, 0 or 1: the shown zone's day change), normalised
// across month and year ends; "-- --" when the date cannot be normalised.
char *formatDateButton(char *out, size_t size, const DATETIME &now, int dayChange);
