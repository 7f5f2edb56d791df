/* The exported entry points of libtamzelcl, the calendar library.  Plain C, bound by name. */
#ifndef TAMZEL_CALENDARINSTALLATION_H
#define TAMZEL_CALENDARINSTALLATION_H

#include <stdint.h>

#include "pm/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CALENDAR_API __attribute__((visibility("default")))

/* Opens one more calendar window at today's month, owned by owner (the clock window), with
 * helpInstance (0 = none) for its help and its position kept in the user profile under
 * appName (the program title; the clock window passes its own SmartWinData, whose appName
 * comes first).  The window runs by itself.  Answers 0, or the platform's error code when the
 * library's own module cannot be found (ERROR_NOT_ENOUGH_MEMORY when memory is short). */
CALENDAR_API uint32_t showCalendarDialog(HWND owner, HWND helpInstance, const char *appName);

/* Reads the calendar's options ("-cwm[+-]", "-cwn[+-]", "-glng", "-gter", "-gdiag[+-]", "-?")
 * from argv[1] on.  Answers 1 when all arguments were read, 0 when reading stopped at an
 * argument that the calendar does not accept. */
CALENDAR_API int32_t configureCalendarParam(int argc, char *const argv[]);

/* Records the program directory (ending with "/"), notes which of the macro files
 * "weeknum.trx" and "runagend.trx" exist in the current folder, where the REXX interpreter
 * loads them from, and takes the day-of-year option from the configuration library.  Answers
 * the address of that option. */
CALENDAR_API int32_t *initGlobalCalendarEnv(const char *programDirectory);

#ifdef __cplusplus
}
#endif

#endif
