#include "alarmscheduler.h"

#include <cstring>

#include "pm/dos.h"

AlarmControl schedulerAlarms;
HEV hevAlarmTimer = NULLHANDLE;
HEV hevAlarmsOn = NULLHANDLE;
HEV hevAlarmCycle = NULLHANDLE;
std::atomic<HTIMER> alarmTimer{NULLHANDLE};

namespace {

bool anyAlarmOn(const AlarmControl &alarms) {
  for (const AlarmEntry &alarm : alarms) {
    if (alarm.alarmMode != ALARM_OFF) return true;
  }
  return false;
}

void resetSemaphore(HEV hev) {
  ULONG postCount = 0;
  DosResetEventSem(hev, &postCount);
}

}  // namespace

void initAlarmScheduler() {
  DosCreateEventSem(nullptr, &hevAlarmTimer, DC_SEM_SHARED, FALSE);
  DosCreateEventSem(nullptr, &hevAlarmsOn, DC_SEM_SHARED, FALSE);
  DosCreateEventSem(nullptr, &hevAlarmCycle, DC_SEM_SHARED, FALSE);
  resetSemaphore(hevAlarmsOn);
}

void rearmAlarmScheduler() {
  resetSemaphore(hevAlarmsOn);
  resetSemaphore(hevAlarmCycle);
  DosPostEventSem(hevAlarmTimer);
  if (HTIMER running = alarmTimer.exchange(NULLHANDLE)) DosStopTimer(running);
  std::memcpy(schedulerAlarms, glbAlarmCntl, sizeof schedulerAlarms);
  resetSemaphore(hevAlarmTimer);
  if (anyAlarmOn(schedulerAlarms)) DosPostEventSem(hevAlarmsOn);
}
