// Date, time and sleep on the layer's clock.
#include <sched.h>
#include <time.h>

#include <mutex>

#include "base/clock.h"
#include "pm/dos.h"
#include "services/clockwait.h"

APIRET DosGetDateTime(PDATETIME pdt) {
  if (pdt == nullptr) return ERROR_INVALID_PARAMETER;
  int64_t wallMs = pm::clockWallMs();
  int64_t seconds = wallMs / 1000;
  int64_t millis = wallMs % 1000;
  if (millis < 0) {  // moments before 1970 round towards the earlier second
    millis += 1000;
    --seconds;
  }
  time_t t = static_cast<time_t>(seconds);
  tm local{};
  if (localtime_r(&t, &local) == nullptr) return ERROR_INVALID_PARAMETER;
  pdt->hours = static_cast<UCHAR>(local.tm_hour);
  pdt->minutes = static_cast<UCHAR>(local.tm_min);
  pdt->seconds = static_cast<UCHAR>(local.tm_sec);
  pdt->hundredths = static_cast<UCHAR>(millis / 10);
  pdt->day = static_cast<UCHAR>(local.tm_mday);
  pdt->month = static_cast<UCHAR>(local.tm_mon + 1);
  pdt->year = static_cast<USHORT>(local.tm_year + 1900);
  pdt->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
  pdt->weekday = static_cast<UCHAR>(local.tm_wday);
  return NO_ERROR;
}

// Sleeps on the layer's clock: in virtual mode the sleep ends when PmClockAdvance has moved
// time past its end (or the clock returns to system time and the rest has passed), so that a
// thread pausing between two looks at the clock sees the time the test has set.
APIRET DosSleep(ULONG msec) {
  if (msec == 0) {
    sched_yield();
    return NO_ERROR;
  }
  static std::mutex *mutex = new std::mutex;
  static pm::ClockCondition *clockChanged = new pm::ClockCondition(*mutex);
  std::unique_lock lock(*mutex);
  int64_t end = pm::clockMonotonicMs() + static_cast<int64_t>(msec);
  clockChanged->waitUntil(lock, end, [] { return false; });
  return NO_ERROR;
}
