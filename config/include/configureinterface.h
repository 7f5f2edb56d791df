/* The exported entry points of libtamzelcf, the configuration library.
 *
 * The library loads the option record configEnvironment and the time zone table glbTimeZone
 * (both in libtamzelcd) at start-up, reads its own command line options and hands the options
 * on to the clock program and the calendar, and shows the product information window and the
 * setup dialog.  Plain C, bound by name. */
#ifndef TAMZEL_CONFIGUREINTERFACE_H
#define TAMZEL_CONFIGUREINTERFACE_H

#include <stdint.h>

#include "commondata.h"
#include "pm/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CONFIGURE_API __attribute__((visibility("default")))

/* Shows the product information window, owned by owner.  With a time-out above 0 (in
 * milliseconds) it closes by itself as the start-up logo; "I Agree", Enter and the time-out
 * answer 1 (DID_OK), a window that cannot be created DID_ERROR.  "I Disagree" and Escape end
 * the process with exit code 9 and do not return. */
CONFIGURE_API uint32_t showProductInfoDialog(HWND owner, int32_t timeoutMs);

/* Shows the setup dialog, owned by owner, for the options stored under the program title.
 * Answers 1 (DID_OK) after Accept, which has stored the options, 2 (DID_CANCEL) after Cancel,
 * DID_ERROR when the dialog could not be shown.  The help instance is the caller's; F1 in the
 * dialog reaches it through the owner. */
CONFIGURE_API uint32_t showConfigureDialog(HWND owner, HWND helpInstance, const char *programTitle);

/* Loads "timezone.ttx" into glbTimeZone and the options from the user profile under the
 * program title, or gives them their first-run values.  Answers 2 when the profile holds the
 * "Version" entry, 1 when it holds only "SetupData", 0 when it holds neither. */
CONFIGURE_API int32_t installConfigurationSubsystem(const char *programTitle);

/* Reads this library's options ("-glogo[+-]", "-gdiag[+-]", "-xr", "-?") from argv[1] on.
 * "-xr" resets the stored data and ends the process with exit code 0.  Answers 1 when every
 * argument was looked at, 0 when the scan stopped at a foreign argument. */
CONFIGURE_API int32_t configureConfigurationParam(const char *programTitle, int argc,
                                                  char *const argv[]);

/* Hands the clock program its options.  localZoneAbbrev must hold at least 24 bytes; it
 * receives the local zone's abbreviation (empty when there is none) and localZoneOffset that
 * zone's offset in minutes from the time zone table (0 when the table has no such zone). */
CONFIGURE_API void configureFrame(int32_t *beepHourly, int32_t *suppressLogo,
                                  int32_t *showZoneAbbrev, char *localZoneAbbrev,
                                  int32_t *localZoneOffset, int32_t *showWorldMap);

/* Hands the clock program where its local zone comes from: fromSystem receives 1 when it is the
 * system's own zone (source "TZ Environ. Var."), whose offset in force the C library gives,
 * else 0 (a zone of the table, or none). */
CONFIGURE_API void configureLocalZoneSource(int32_t *fromSystem);

/* A table zone at one instant. */
typedef struct ZoneInForce {
  int64_t offsetSeconds;             /* east of UTC, summer time included */
  char abbrev[TIMEZONE_ABBREV_SIZE]; /* the zone database's abbreviation in force when it is
                                        made of letters ("CEST"), else the table's */
  int64_t nextChange;                /* UTC seconds of the next change of either; INT64_MAX
                                        when none will come */
} ZoneInForce;

/* The offset in force of table zone `zone` (1 to count of glbTimeZone) at utcSeconds (seconds
 * since the epoch, UTC).  A zone whose line names a zone of the system's zone database takes
 * its offset and abbreviation from the database; any other zone, and a named one that the
 * database does not know (reported once with diagnostics on), keeps its written offset and its
 * abbreviation, with no change to come.  Answers 1, or 0 for a number outside the table (then
 * inForce is all zero). */
CONFIGURE_API int32_t queryZoneInForce(int32_t zone, int64_t utcSeconds, ZoneInForce *inForce);

/* Stores the calendar's day-of-year option (1 = show with every day) and answers the pointer. */
CONFIGURE_API int32_t *configureCalendar(int32_t *dayOfYearEveryDay);

#ifdef __cplusplus
}
#endif

#endif
