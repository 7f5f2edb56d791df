// The alarms' profile record, read and written whole.  A record from elsewhere may lack the
// terminators that the text fields promise, or hold a mode that means nothing: such an alarm
// is taken as off, so that it never rings, and its texts are cut to their fields.
#include "alarmstorage.h"

#include <cstring>

#include "pm/profile.h"

namespace {

constexpr const char *kAlarmKey = "AlarmData";

void mendAlarms(AlarmControl &alarms) {
  for (AlarmEntry &entry : alarms) {
    if (entry.alarmMode > ALARM_ONCE) entry.alarmMode = ALARM_OFF;
    entry.alarmMessage[sizeof entry.alarmMessage - 1] = '\0';
    entry.soundFile[sizeof entry.soundFile - 1] = '\0';
  }
}

}  // namespace

bool readStoredAlarms(const char *title, AlarmControl &alarms) {
  AlarmControl stored{};
  ULONG size = sizeof stored;
  if (!PrfQueryProfileData(HINI_USERPROFILE, title, kAlarmKey, stored, &size)) return false;
  mendAlarms(stored);
  std::memcpy(alarms, stored, sizeof stored);
  return true;
}

bool writeStoredAlarms(const char *title, const AlarmControl &alarms) {
  return PrfWriteProfileData(HINI_USERPROFILE, title, kAlarmKey, alarms, sizeof(AlarmControl)) !=
         FALSE;
}
