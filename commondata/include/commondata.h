/* The records that the Tamzel deliverables share through libtamzelcd.
 *
 * libtamzelcd holds no code: it exports the three records below as data, and every
 * deliverable of a process works on the same instance in place.  Two of them are also
 * storage formats (the profile values "OptionData" and "AlarmData"), so their byte layouts
 * are fixed and checked at compile time.  The header is plain C so that any C program can
 * bind the records by name. */
#ifndef TAMZEL_COMMONDATA_H
#define TAMZEL_COMMONDATA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define COMMONDATA_STATIC_ASSERT(condition, text) static_assert(condition, text)
extern "C" {
#else
#define COMMONDATA_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

/* ---- Time zone table ---- */

#define TIMEZONE_MAX_ZONES 63        /* zones are numbered 1 to 63 */
#define TIMEZONE_TABLE_PLACES 64     /* the place of zone 0 holds the count */
#define TIMEZONE_ABBREV_SIZE 24      /* at most 23 characters and a NUL */
#define TIMEZONE_NAME_CITIES_MAX 259 /* characters of a "Name & Cities" text */

typedef struct TimeZoneEntry {
  int32_t utcOffset;                 /* minutes east of UTC */
  char abbrev[TIMEZONE_ABBREV_SIZE]; /* the zone's key, compared exactly */
  char *nameCities;                  /* allocated copy, never freed; null when unused */
} TimeZoneEntry;

/* The count occupies the place that zone 0 would occupy, so zone n is zone[n] and zone 0
 * never names a zone: a zone number 0 means the local time everywhere. */
typedef union TimeZoneTable {
  int32_t count; /* zones loaded, 0 to 63 */
  TimeZoneEntry zone[TIMEZONE_TABLE_PLACES];
} TimeZoneTable;

/* ---- Configuration environment (profile value "OptionData") ---- */

#define LOCAL_ZONE_NONE 0  /* "Deactive" */
#define LOCAL_ZONE_TZ 1    /* "TZ Environ. Var." */
#define LOCAL_ZONE_TABLE 2 /* "TZ - Table" */

typedef struct ConfigEnvironment {
  int32_t beepHourly;                         /* bytes 0-3 */
  int32_t showWorldMap;                       /* bytes 4-7 */
  int32_t helperWindowMode;                   /* bytes 8-11: 0, 1 or 2 */
  uint8_t reserved12[4];                      /* bytes 12-15 */
  int32_t localZoneSource;                    /* bytes 16-19: LOCAL_ZONE_* */
  char localZoneAbbrev[TIMEZONE_ABBREV_SIZE]; /* bytes 20-43 */
  int32_t dayOfYearEveryDay;                  /* bytes 44-47 */
  uint8_t reserved48[40];                     /* bytes 48-87 */
  int32_t suppressLogo;                       /* bytes 88-91 */
  uint8_t reserved92[64];                     /* bytes 92-155 */
} ConfigEnvironment;

/* ---- Alarm control table (profile value "AlarmData") ---- */

#define ALARM_OFF 0
#define ALARM_DAILY 1
#define ALARM_ONCE 2
#define ALARM_COUNT 3
#define ALARM_MESSAGE_SIZE 66
#define ALARM_SOUND_FILE_SIZE 260

/* The fields fall on their natural boundaries, so the entry has no padding and three entries
 * follow each other without gaps: the layout is the packed one of the stored record. */
typedef struct AlarmEntry {
  uint32_t alarmTime;                    /* bytes 0-3: ms after midnight */
  uint16_t alarmMode;                    /* bytes 4-5: ALARM_* */
  char alarmMessage[ALARM_MESSAGE_SIZE]; /* bytes 6-71 */
  int32_t soundGiven;                    /* bytes 72-75 */
  char soundFile[ALARM_SOUND_FILE_SIZE]; /* bytes 76-335 */
} AlarmEntry;

typedef AlarmEntry AlarmControl[ALARM_COUNT];

/* ---- The exported records ---- */

/* Bound by name; the deliverables that use them find them in libtamzelcd when loaded. */
#define COMMONDATA_API __attribute__((visibility("default")))

extern COMMONDATA_API ConfigEnvironment configEnvironment;
extern COMMONDATA_API AlarmControl glbAlarmCntl;
extern COMMONDATA_API TimeZoneTable glbTimeZone;

/* ---- Layout checks ---- */

/* The stored records hold their integers little-endian, as the machine does. */
COMMONDATA_STATIC_ASSERT(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian records");

COMMONDATA_STATIC_ASSERT(sizeof(ConfigEnvironment) == 156, "ConfigEnvironment is 156 bytes");
COMMONDATA_STATIC_ASSERT(offsetof(ConfigEnvironment, localZoneSource) == 16, "localZoneSource");
COMMONDATA_STATIC_ASSERT(offsetof(ConfigEnvironment, localZoneAbbrev) == 20, "localZoneAbbrev");
COMMONDATA_STATIC_ASSERT(offsetof(ConfigEnvironment, dayOfYearEveryDay) == 44, "dayOfYearEveryDay");
COMMONDATA_STATIC_ASSERT(offsetof(ConfigEnvironment, suppressLogo) == 88, "suppressLogo");

COMMONDATA_STATIC_ASSERT(sizeof(AlarmEntry) == 336, "AlarmEntry is 336 bytes");
COMMONDATA_STATIC_ASSERT(offsetof(AlarmEntry, alarmMode) == 4, "alarmMode");
COMMONDATA_STATIC_ASSERT(offsetof(AlarmEntry, alarmMessage) == 6, "alarmMessage");
COMMONDATA_STATIC_ASSERT(offsetof(AlarmEntry, soundGiven) == 72, "soundGiven");
COMMONDATA_STATIC_ASSERT(offsetof(AlarmEntry, soundFile) == 76, "soundFile");
COMMONDATA_STATIC_ASSERT(sizeof(AlarmControl) == 1008, "AlarmControl is 1008 bytes");

COMMONDATA_STATIC_ASSERT(offsetof(TimeZoneEntry, abbrev) == 4, "abbrev");
COMMONDATA_STATIC_ASSERT(sizeof(TimeZoneTable) == TIMEZONE_TABLE_PLACES * sizeof(TimeZoneEntry),
                         "TimeZoneTable is 64 entry-sized places");
COMMONDATA_STATIC_ASSERT(offsetof(TimeZoneTable, count) == 0, "count in the place of zone 0");

#ifdef __cplusplus
}
#endif

#endif
