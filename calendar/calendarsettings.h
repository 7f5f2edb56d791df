// The calendar library's settings, one set per process, filled by the library's entry points
// (calendarinstallation) and read by every calendar window.
#pragma once

#include <cstdint>

constexpr int kCalendarNameSize = 32;        // at most 31 characters
constexpr int kCalendarDirectorySize = 260;  // at most 259 characters

extern char languageName[kCalendarNameSize];           // "-glng": locale of the calendar windows
extern char territoryName[kCalendarNameSize];          // "-gter": stored, not used further
extern int32_t weekStartsMonday;                       // "-cwm[+-]": 1 Monday first, 0 Sunday first
extern int32_t posixWeekNumbers;                       // 1 when "weeknum.trx" is missing
extern int32_t agendaAvailable;                        // 1 when "runagend.trx" exists
extern int32_t showDayOfYear;                          // the configuration's day-of-year option
extern char programDirectory[kCalendarDirectorySize];  // the program's folder, recorded only
