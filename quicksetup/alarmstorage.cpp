// The alarms' profile record, read and written whole.  A record from elsewhere may lack the
// terminators that the text fields promise, or hold a mode that means nothing: such an alarm
// is taken as off, so that it never rings, and its texts are cut to their fields.
#include "alarmstorage.h"

#include <cstring>
#include <mutex>

#include "errorreport.h"
#include "pm/profile.h"
#include "pm/window.h"
#include "usernotice.h"

namespace {

constexpr const char *kAlarmKey = "AlarmData";

// The record that the profile should hold but did not take: until a write succeeds it stands in
// for the older one there, so that the alarms stay as set for the run.  The dialog's Accept and
// the switch-off of a once-alarm (on the main thread or, without the relay, the scheduler's)
// both change it.
std::mutex unstoredMutex;
bool haveUnstored = false;
AlarmControl unstored;

void mendAlarms(AlarmControl &alarms) {
  for (AlarmEntry &entry : alarms) {
    if (entry.alarmMode > ALARM_ONCE) entry.alarmMode = ALARM_OFF;
    entry.alarmMessage[sizeof entry.alarmMessage - 1] = '\0';
    entry.soundFile[sizeof entry.soundFile - 1] = '\0';
  }
}

bool readRecord(const char *title, AlarmControl &alarms) {
  AlarmControl stored{};
  ULONG size = sizeof stored;
  if (!PrfQueryProfileData(HINI_USERPROFILE, title, kAlarmKey, stored, &size)) return false;
  mendAlarms(stored);
  std::memcpy(alarms, stored, sizeof stored);
  return true;
}

// Writes the table; answers why the profile did not take it, "" when it did, which also ends
// the stand-in.
std::string writeRecord(const char *title, const AlarmControl &alarms) {
  if (PrfWriteProfileData(HINI_USERPROFILE, title, kAlarmKey, alarms, sizeof(AlarmControl))) {
    std::lock_guard lock(unstoredMutex);
    haveUnstored = false;
    return "";
  }
  const std::string failure = lastFailureText(NULLHANDLE);
  return failure.empty() ? "The profile could not be written" : failure;
}

}  // namespace

bool readStoredAlarms(const char *title, AlarmControl &alarms) {
  {
    std::lock_guard lock(unstoredMutex);
    if (haveUnstored) {
      std::memcpy(alarms, unstored, sizeof unstored);
      return true;
    }
  }
  return readRecord(title, alarms);
}

std::string writeStoredAlarms(const char *title, const AlarmControl &alarms) {
  const std::string failure = writeRecord(title, alarms);
  if (!failure.empty()) {
    std::lock_guard lock(unstoredMutex);
    std::memcpy(unstored, alarms, sizeof unstored);
    haveUnstored = true;
  }
  return failure;
}

std::string writeSwitchedOffAlarm(const char *title, const AlarmControl &alarms, uint32_t index,
                                  uint32_t alarmTime) {
  const std::string failure = writeRecord(title, alarms);
  if (failure.empty() || index >= ALARM_COUNT) return failure;
  std::lock_guard lock(unstoredMutex);
  if (!haveUnstored) haveUnstored = readRecord(title, unstored);
  AlarmEntry &entry = unstored[index];
  if (haveUnstored && entry.alarmMode == ALARM_ONCE && entry.alarmTime == alarmTime) {
    entry.alarmMode = ALARM_OFF;
  }
  return failure;
}

void noticeAlarmsNotStored(HWND dialog, const std::string &reason) {
  noticeSettingsNotStored(dialog, "alarms", "Your alarms could not be stored.", reason,
                          "They ring as set until Tamzel ends, but not after its next start.",
                          NoticeWait::UntilClosed);
}

void noticeSwitchOffNotStored(uint32_t alarmIndex, const std::string &reason) {
  const std::string alarm = "Alarm " + std::to_string(alarmIndex + 1);
  noticeSettingsNotStored(
      HWND_DESKTOP, "alarms",
      alarm + " rang and switched itself off, but this could not be stored.", reason,
      "It stays off until Tamzel ends; after its next start it is on again.", NoticeWait::No);
}
