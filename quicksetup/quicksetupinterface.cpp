// The entry points of the alarm setup library: loading the stored alarms ("AlarmData", the
// 1008 bytes of glbAlarmCntl), this library's command line options, reading one alarm and
// switching a once-alarm off after it has rung (only where the entry still holds that alarm).
// The alarm setup dialog's entry point is in quicksetup.cpp.
#include "quicksetupinterface.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "alarmstorage.h"
#include "commondata.h"
#include "errorreport.h"
#include "optionscan.h"
#include "pm/window.h"
#include "quicksetup.h"

namespace {

// The title under which resetOneTimeAlarm, which is called without one, writes the alarms.
char programTitle[64];

void copyText(char *destination, size_t size, const char *text) {
  std::snprintf(destination, size, "%.*s", static_cast<int>(size - 1), text);
}

}  // namespace

int32_t installQuickSetupSubsystem(const char *title) {
  WinInitialize(0);
  copyText(programTitle, sizeof programTitle, title);

  std::memset(glbAlarmCntl, 0, sizeof glbAlarmCntl);
  return readStoredAlarms(title, glbAlarmCntl) ? 1 : 0;
}

int32_t configureQuickSetupParam(int argc, char *const argv[]) {
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (isOptionOfGroup(arg, 'q')) return 0;
    if (isOptionOfGroup(arg, 'g')) {
      takeDiagnosticsOption(arg);
    } else if (std::strcmp(arg, "-?") != 0) {
      return 0;
    }
  }
  return 1;
}

char *configureAlarm(uint32_t alarmIndex, uint32_t *alarmTime, uint16_t *alarmMode, char *message,
                     int32_t *soundGiven, char *sound) {
  static const AlarmEntry kNoAlarm = {};
  const AlarmEntry &entry = alarmIndex < ALARM_COUNT ? glbAlarmCntl[alarmIndex] : kNoAlarm;
  *alarmTime = entry.alarmTime;
  *alarmMode = entry.alarmMode;
  copyText(message, ALARM_MESSAGE_SIZE, entry.alarmMessage);
  *soundGiven = entry.soundGiven;
  copyText(sound, ALARM_SOUND_FILE_SIZE, entry.soundGiven == 1 ? entry.soundFile : "");
  return sound;
}

int32_t resetOneTimeAlarm(uint32_t alarmIndex) {
  if (alarmIndex >= ALARM_COUNT) return 0;
  return resetOneTimeAlarmAt(alarmIndex, glbAlarmCntl[alarmIndex].alarmTime);
}

int32_t resetOneTimeAlarmAt(uint32_t alarmIndex, uint32_t alarmTime) {
  if (alarmIndex >= ALARM_COUNT) return 0;
  keepOnceAlarmOff(alarmIndex, alarmTime);
  AlarmEntry &entry = glbAlarmCntl[alarmIndex];
  if (entry.alarmMode != ALARM_ONCE || entry.alarmTime != alarmTime) return 0;
  entry.alarmMode = ALARM_OFF;
  const std::string failure =
      writeSwitchedOffAlarm(programTitle, glbAlarmCntl, alarmIndex, alarmTime);
  if (failure.empty()) return 1;
  noticeSwitchOffNotStored(alarmIndex, failure);
  return 0;
}
