// The entry points of the configuration library: the option record's profile storage and
// first-run values, this library's command line options, and the hand-over of the options to
// the clock program and the calendar.
#include "configureinterface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commondata.h"
#include "configuresettings.h"
#include "errorreport.h"
#include "national.h"
#include "optionscan.h"
#include "pm/dos.h"
#include "pm/profile.h"
#include "systemzone.h"
#include "timezone.h"
#include "zonedatabase.h"

namespace {

constexpr const char *kModule = "configureinterface";
constexpr const char *kTimeZoneFile = "timezone.ttx";
constexpr const char *kOptionKey = "OptionData";
constexpr const char *kVersionKey = "Version";
constexpr const char *kSetupKey = "SetupData";
constexpr ULONG kVersionSize = 32;

bool queryProfile(const char *title, const char *key, void *buffer, ULONG size) {
  return PrfQueryProfileData(HINI_USERPROFILE, title, key, buffer, &size) != FALSE;
}

// A stored record from elsewhere may lack the terminator that the field promises.
void terminateAbbrev() {
  configEnvironment.localZoneAbbrev[sizeof configEnvironment.localZoneAbbrev - 1] = '\0';
}

void setFirstRunValues() {
  std::memset(&configEnvironment, 0, sizeof configEnvironment);
  configEnvironment.beepHourly = 1;
  configEnvironment.showWorldMap = 1;
  configEnvironment.localZoneSource = LOCAL_ZONE_TZ;
  configEnvironment.dayOfYearEveryDay = 1;
}

// Keeps the options and the version entry, drops every other entry of the program.  It is one
// batch of writes, so that a crash on the way leaves the profile as it was: never without the
// options.  The stored record goes back byte for byte as it was read; only the copy in memory
// is given its terminator.
void resetApplication(const char *title) {
  unsigned char options[sizeof configEnvironment];
  std::memcpy(options, &configEnvironment, sizeof options);
  queryProfile(title, kOptionKey, options, sizeof options);
  std::memcpy(&configEnvironment, options, sizeof options);
  terminateAbbrev();
  char version[kVersionSize] = {};
  queryProfile(title, kVersionKey, version, sizeof version);

  const PRFWRITE writes[] = {
      {title, nullptr, nullptr, 0},
      {title, kOptionKey, options, sizeof options},
      {title, kVersionKey, version, sizeof version},
  };
  if (!PrfWriteProfileBatch(HINI_USERPROFILE, writes, 3)) {
    // Nothing of the batch happened: neither the removal nor the two writes.
    reportInternalError(NULLHANDLE, "could not reset configuration data ", kModule, __LINE__);
    reportInternalError(NULLHANDLE, "could not set configuration data ", kModule, __LINE__);
    reportInternalError(NULLHANDLE, "could not set configuration data ", kModule, __LINE__);
  }
}

// The zone database names of glbTimeZone's zones, and which unknown ones were reported.
TimeZoneNames zoneDatabaseNames;
bool unknownNameReported[TIMEZONE_TABLE_PLACES];

// The zone database's library, loaded at the first lookup; null when it cannot be loaded
// (reported once).
ZoneOfDatabaseLookUp zoneDatabase() {
  static const ZoneOfDatabaseLookUp lookUp = [] {
    char failed[64] = {};
    HMODULE module = NULLHANDLE;
    PFN entry = nullptr;
    if (DosLoadModule(failed, sizeof failed, "TAMZELTZ", &module) != NO_ERROR ||
        DosQueryProcAddr(module, 0, "lookUpZoneOfDatabase", &entry) != NO_ERROR) {
      reportInternalError(NULLHANDLE, "The zone database library could not be loaded", kModule,
                          __LINE__);
      return static_cast<ZoneOfDatabaseLookUp>(nullptr);
    }
    return reinterpret_cast<ZoneOfDatabaseLookUp>(reinterpret_cast<void (*)()>(entry));
  }();
  return lookUp;
}

void reportUnknownName(int32_t zone) {
  if (unknownNameReported[zone]) return;
  unknownNameReported[zone] = true;
  const ZoneDatabaseName &name = zoneDatabaseNames.zone[zone];
  char message[160];
  std::snprintf(message, sizeof message, "Zone %s: the zone database has no zone %s%s",
                glbTimeZone.zone[zone].abbrev, name.text, name.tooLong ? "..." : "");
  reportInternalError(NULLHANDLE, message, kModule, __LINE__);
}

void printUsage() {
  std::fputs("   -glogo[+-]       on    + : show logo on start up \n", stdout);
  std::fputs("   -xr                     : reset application \n", stdout);
}

}  // namespace

NationalSettings nationalSettings;

int32_t installConfigurationSubsystem(const char *programTitle) {
  loadTimeZoneTable(kTimeZoneFile, &glbTimeZone, &zoneDatabaseNames);
  std::memset(unknownNameReported, 0, sizeof unknownNameReported);

  char buffer[kVersionSize];
  const bool hasSetupData = queryProfile(programTitle, kSetupKey, buffer, sizeof buffer);
  const bool hasVersion = queryProfile(programTitle, kVersionKey, buffer, sizeof buffer);
  const int32_t result = hasVersion ? 2 : hasSetupData ? 1 : 0;

  std::memset(&configEnvironment, 0, sizeof configEnvironment);
  queryProfile(programTitle, kOptionKey, &configEnvironment, sizeof configEnvironment);
  terminateAbbrev();
  if (result != 2) setFirstRunValues();

  queryNationalSettings(&nationalSettings);
  return result;
}

int32_t configureConfigurationParam(const char *programTitle, int argc, char *const argv[]) {
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (isOptionOfGroup(arg, 'x')) {
      if (arg[2] == 'r') {
        resetApplication(programTitle);
        std::exit(0);
      }
    } else if (isOptionOfGroup(arg, 'g')) {
      if (hasOptionName(arg, "logo")) {
        configEnvironment.suppressLogo = arg[6] == '-' ? 1 : 0;
      } else {
        takeDiagnosticsOption(arg);
      }
    } else if (std::strcmp(arg, "-?") == 0) {
      printUsage();
    } else {
      return 0;
    }
  }
  return 1;
}

void configureFrame(int32_t *beepHourly, int32_t *suppressLogo, int32_t *showZoneAbbrev,
                    char *localZoneAbbrev, int32_t *localZoneOffset, int32_t *showWorldMap) {
  *beepHourly = configEnvironment.beepHourly;
  *showWorldMap = configEnvironment.showWorldMap;
  *suppressLogo = configEnvironment.suppressLogo;

  const char *zone = "";
  if (configEnvironment.localZoneSource == LOCAL_ZONE_TZ) {
    zone = nationalSettings.tzAbbrev;
  } else if (configEnvironment.localZoneSource == LOCAL_ZONE_TABLE) {
    zone = configEnvironment.localZoneAbbrev;
  }
  std::snprintf(localZoneAbbrev, TIMEZONE_ABBREV_SIZE, "%s", zone);

  const int number = findTimeZone(localZoneAbbrev, &glbTimeZone);
  *localZoneOffset = number != 0 ? glbTimeZone.zone[number].utcOffset : 0;
  *showZoneAbbrev = nationalSettings.iTime == 1 && localZoneAbbrev[0] != '\0' ? 1 : 0;
}

int32_t *configureCalendar(int32_t *dayOfYearEveryDay) {
  if (dayOfYearEveryDay != nullptr) *dayOfYearEveryDay = configEnvironment.dayOfYearEveryDay;
  return dayOfYearEveryDay;
}

void configureLocalZoneSource(int32_t *fromSystem) {
  *fromSystem = configEnvironment.localZoneSource == LOCAL_ZONE_TZ ? 1 : 0;
}

int32_t queryZoneInForce(int32_t zone, int64_t utcSeconds, ZoneInForce *inForce) {
  *inForce = ZoneInForce{};
  if (zone < 1 || zone > std::min<int32_t>(glbTimeZone.count, TIMEZONE_MAX_ZONES)) return 0;
  const TimeZoneEntry &entry = glbTimeZone.zone[zone];
  inForce->offsetSeconds = int64_t{entry.utcOffset} * 60;
  std::snprintf(inForce->abbrev, sizeof inForce->abbrev, "%s", entry.abbrev);
  inForce->nextChange = INT64_MAX;
  const ZoneDatabaseName &name = zoneDatabaseNames.zone[zone];
  if (name.text[0] == '\0') return 1;
  const ZoneOfDatabaseLookUp lookUp = name.tooLong ? nullptr : zoneDatabase();
  int32_t offset = 0;
  char abbrev[TIMEZONE_ABBREV_SIZE] = {};
  int64_t nextChange = INT64_MAX;
  if (lookUp == nullptr ||
      !lookUp(name.text, utcSeconds, &offset, abbrev, sizeof abbrev, &nextChange)) {
    reportUnknownName(zone);
    return 1;
  }
  inForce->offsetSeconds = offset;
  if (isLetterAbbrev(abbrev)) std::memcpy(inForce->abbrev, abbrev, sizeof abbrev);
  inForce->nextChange = nextChange;
  return 1;
}
