// The setup dialog's controls and the option record: what each control shows of the record,
// the zone list of each source, and the record's profile entries.
#include "configurelogic.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "configureinterface.h"
#include "configuresettings.h"
#include "errorreport.h"
#include "pm/pm.h"
#include "systemzone.h"
#include "tamzelcfrc.h"
#include "timezone.h"

namespace {

constexpr const char *kModule = "configure";
constexpr const char *kOptionKey = "OptionData";
constexpr const char *kVersionKey = "Version";
constexpr char kVersionText[] = "C 2.0";
constexpr ULONG kVersionSize = 32;

// The options of the last Accept while the profile could not take them: for the rest of the run
// they stand in for the older record that the profile still holds.
std::optional<ConfigEnvironment> unstoredOptions;

// A list line: the abbreviation, two numbers and the longest "Name & Cities" text.
constexpr size_t kZoneLineSize = TIMEZONE_ABBREV_SIZE + 32 + TIMEZONE_NAME_CITIES_MAX + 1;

// Any answer other than 1 counts as unchecked.
bool isChecked(HWND dialog, ULONG id) {
  return LONGFROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
}

// For a source button, setting the check also runs sourceButtonProc, so the zone list has been
// refilled by the time this returns.
void check(HWND dialog, ULONG id, bool on) {
  WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(on ? 1 : 0), MPVOID);
}

// The index (0, 1, 2) of the checked button of three consecutive ids, -1 when none is.
int checkedOf(HWND dialog, ULONG firstId) {
  // The result doubles as the stored option value, so the buttons' ids must be consecutive and in
  // the order of those values.
  for (int i = 0; i < 3; ++i)
    if (isChecked(dialog, firstId + static_cast<ULONG>(i))) return i;
  return -1;
}

// A stored value outside 0 to 2 (written elsewhere) shows as the first choice.
int choiceOf(int32_t value) { return value >= 0 && value <= 2 ? value : 0; }

// Cuts an abbreviation that is too long and keeps the terminator; an empty text clears the field.
void copyAbbrev(const char *text) {
  std::snprintf(configEnvironment.localZoneAbbrev, sizeof configEnvironment.localZoneAbbrev, "%s",
                text);
}

}  // namespace

void formatZoneLine(char *line, size_t size, const TimeZoneEntry &zone, int64_t seconds) {
  const int hours = static_cast<int>((seconds % 86400) / 3600);
  const int minutes = static_cast<int>((seconds % 3600) / 60);
  std::snprintf(line, size, "%s, %d:%02d, %s", zone.abbrev, hours, minutes,
                zone.nameCities != nullptr ? zone.nameCities : "");
}

void reloadOptions(const char *title) {
  if (unstoredOptions) {
    configEnvironment = *unstoredOptions;
    return;
  }
  ULONG size = sizeof configEnvironment;
  if (!PrfQueryProfileData(HINI_USERPROFILE, title, kOptionKey, &configEnvironment, &size)) {
    reportInternalError(NULLHANDLE, "could not get profile data ", kModule, __LINE__);
  }
  // A stored record from elsewhere may lack the terminator that the field promises.
  configEnvironment.localZoneAbbrev[sizeof configEnvironment.localZoneAbbrev - 1] = '\0';
}

std::string storeOptions(const char *title) {
  std::string failure;
  // The reason is taken before the report, which makes calls of its own.
  const auto write = [&](const char *key, const void *data, ULONG size) {
    if (PrfWriteProfileData(HINI_USERPROFILE, title, key, data, size)) return;
    if (failure.empty()) failure = lastFailureText(NULLHANDLE);
    if (failure.empty()) failure = "The profile could not be written";
    reportInternalError(NULLHANDLE, "could not set configuration data ", kModule, __LINE__);
  };
  write(kOptionKey, &configEnvironment, sizeof configEnvironment);
  char version[kVersionSize] = {};
  std::memcpy(version, kVersionText, sizeof kVersionText);
  write(kVersionKey, version, sizeof version);
  if (failure.empty()) {
    unstoredOptions.reset();
  } else {
    unstoredOptions = configEnvironment;
  }
  return failure;
}

void setControlsFromOptions(HWND dialog) {
  check(dialog, IDC_SETUP_BEEPHOURLY, configEnvironment.beepHourly != 0);
  check(dialog, IDC_SETUP_SHOWWORLDMAP, configEnvironment.showWorldMap != 0);
  check(dialog, IDC_SETUP_DAYOFYEAR, configEnvironment.dayOfYearEveryDay != 0);
  check(dialog, IDC_SETUP_TIMEZONEINFO + choiceOf(configEnvironment.helperWindowMode), true);
  // This check triggers the refill, which selects the zone by the record's abbreviation, so the
  // record must be loaded and the controls subclassed before it.
  check(dialog, IDC_SETUP_DEACTIVE + choiceOf(configEnvironment.localZoneSource), true);
}

void readControlsIntoOptions(HWND dialog) {
  configEnvironment.beepHourly = isChecked(dialog, IDC_SETUP_BEEPHOURLY) ? 1 : 0;
  configEnvironment.showWorldMap = isChecked(dialog, IDC_SETUP_SHOWWORLDMAP) ? 1 : 0;
  configEnvironment.dayOfYearEveryDay = isChecked(dialog, IDC_SETUP_DAYOFYEAR) ? 1 : 0;
  // With no button checked, checkedOf gives -1, which choiceOf turns into 0.
  configEnvironment.helperWindowMode = choiceOf(checkedOf(dialog, IDC_SETUP_TIMEZONEINFO));
  configEnvironment.localZoneSource = choiceOf(checkedOf(dialog, IDC_SETUP_DEACTIVE));

  switch (configEnvironment.localZoneSource) {
    case LOCAL_ZONE_TZ:
      copyAbbrev(nationalSettings.tzAbbrev);
      break;
    case LOCAL_ZONE_TABLE: {
      const LONG line = LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_SETUP_ZONELIST, LM_QUERYSELECTION,
                                                     MPFROMSHORT(LIT_FIRST), MPVOID));
      if (line >= 0 && line < glbTimeZone.count) {
        copyAbbrev(glbTimeZone.zone[line + 1].abbrev);
      } else {
        configEnvironment.localZoneSource = LOCAL_ZONE_NONE;
        copyAbbrev("");
      }
      break;
    }
    default:
      copyAbbrev("");
      break;
  }
}

void refillZoneList(HWND list) {
  const HWND dialog = WinQueryWindow(list, QW_PARENT);
  const int source = checkedOf(dialog, IDC_SETUP_DEACTIVE);
  WinEnableWindowUpdate(list, FALSE);
  WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
  DATETIME now{};
  DosGetDateTime(&now);
  const int64_t utc = utcSecondsOf(now);
  if (source == LOCAL_ZONE_TZ) {
    char abbrev[TIMEZONE_ABBREV_SIZE];
    std::snprintf(abbrev, sizeof abbrev, "%s", nationalSettings.tzAbbrev);
    if (abbrev[0] != '\0') systemZoneAt(utc, abbrev, sizeof abbrev);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(abbrev));
  } else if (source == LOCAL_ZONE_TABLE) {
    char line[kZoneLineSize];
    for (int zone = 1; zone <= glbTimeZone.count; ++zone) {
      ZoneInForce inForce;
      queryZoneInForce(zone, utc, &inForce);
      formatZoneLine(line, sizeof line, glbTimeZone.zone[zone], inForce.offsetSeconds);
      WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    }
    const int local = findTimeZone(configEnvironment.localZoneAbbrev, &glbTimeZone);
    if (local != 0) {
      WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(local - 1), MPFROMLONG(TRUE));
    }
  }
  WinEnableWindowUpdate(list, TRUE);
  WinShowWindow(list, TRUE);
}
