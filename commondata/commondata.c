/* The three shared records.  They are zero when the library is loaded; each process has its
 * own instance, and every deliverable of the process binds this one by name. */
#include "commondata.h"

ConfigEnvironment configEnvironment;
AlarmControl glbAlarmCntl;
TimeZoneTable glbTimeZone;
