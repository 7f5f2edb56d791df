// The system's own zone and the layer's clock in UTC: the offset and abbreviation in force at
// a moment (the C library's tm_gmtoff and tm_zone for TZ or the machine's zone), and the UTC
// moment of the layer's date and time, which tests set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pm/dos.h"

// The UTC moment, in seconds since the epoch, of a date and time that DosGetDateTime gave: its
// local fields and the minutes west of UTC in force with them.
int64_t utcSecondsOf(const DATETIME &local);

// The offset of the system's zone in force at `utcSeconds`, in seconds east of UTC, and its
// abbreviation, copied into `abbrev` only when it is made of letters (not "-03") and fits.
int32_t systemZoneAt(int64_t utcSeconds, char *abbrev, size_t size);

// Whether an abbreviation is made of letters only (at least one): a zone label, not a number.
bool isLetterAbbrev(const char *text);
