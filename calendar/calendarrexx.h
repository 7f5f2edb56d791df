// The calendar's two REXX programs: the week-number function "weeknum" from "weeknum.trx",
// kept in the macro space and called for every row of the grid, and the agenda
// "runagend.trx", run for the selected day.  Both files are looked for in the current folder;
// both run in the macro worker, a process of their own (rexxclient).
#pragma once

#include <ctime>
#include <string>

// How long a program may run before the interpreter halts it (and shortly after which the
// worker running it is killed).
constexpr unsigned kWeekNumberLimitMs = 250;
constexpr unsigned kAgendaLimitMs = 3000;

// Adds "weeknum" from "weeknum.trx" to the macro space (again each time, so that an edited
// file takes effect); a failure is reported as "Function notadded to macro space!".
void addWeekNumberMacro();

// The week number that "weeknum" returns for the normalised `date` (arguments: its weekday,
// its day of the year from 0, `sundayFirst` and its year), or a negative REXX error number:
// the interpreter's own when the call fails, -4 when the function ran out of time, -5 when it
// ran out of memory or stack, -26 when it returned no whole number from -32768 to 32767 and
// -44 when it returned nothing.
int callWeekNumberMacro(const struct tm &date, int sundayFirst);

// Runs "runagend.trx" for `date` (arguments: day of the month, month from 0, year) and answers
// its result when that is a whole number, 0 for any other result, or the interpreter's negative
// error number when it could not be run to its end.  What the program says is appended to
// `*said`.
int runAgenda(const struct tm &date, std::string *said);

// Ends the process that runs the macros, once no calendar window needs it; the next call starts
// it again.
void endMacroRuns();
