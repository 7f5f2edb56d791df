// Ringing delay: how long after an alarm's due second its UM_ALARM reaches the clock window's
// procedure, with the real scheduler thread on the system clock.  Each of the alarms is set
// two seconds ahead, on a whole second; the program prints the median and the worst delay.
//
//   build/bin/bench_alarmdelay [count]     (default 20 alarms, about two seconds each)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "alarmscheduler.h"
#include "pm/dos.h"
#include "pm/testing.h"
#include "pm/window.h"
#include "quicksetupinterface.h"

namespace {

constexpr ULONG kUmAlarm = WM_USER + 1;
int64_t rungAtMs = 0;

MRESULT clockProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kUmAlarm) {
    rungAtMs = PmClockNowMs();
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Milliseconds after local midnight of an epoch time in milliseconds.
uint32_t timeOfDayMs(int64_t epochMs) {
  time_t seconds = static_cast<time_t>(epochMs / 1000);
  tm local{};
  localtime_r(&seconds, &local);
  return static_cast<uint32_t>((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000);
}

}  // namespace

int main(int argc, char **argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 20;
  if (count < 1) count = 1;
  char folder[] = "/tmp/tamzel-bench-alarm-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  std::string profile = std::string(folder) + "/user.db";
  setenv("TAMZEL_USER_PROFILE", profile.c_str(), 1);
  setenv("TAMZEL_BACKEND", "headless", 1);
  // The beeps of an alarm without a sound go to a device that takes them at once.
  setenv("TAMZEL_AUDIO_DEVICE", "file:FILE=/dev/null,FORMAT=raw", 1);

  installQuickSetupSubsystem("TamzelBench");
  initAlarmScheduler();
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "bench.clock", clockProc, 0, 0);
  HWND clock = WinCreateWindow(HWND_OBJECT, "bench.clock", "", 0, 0, 0, 0, 0, NULLHANDLE,
                               HWND_BOTTOM, 100, nullptr, nullptr);
  std::memset(glbAlarmCntl, 0, sizeof glbAlarmCntl);
  rearmAlarmScheduler();
  TID thread = 0;
  DosCreateThread(&thread, alarmSchedulerThread, static_cast<ULONG>(clock), 0, 8192);

  std::vector<int64_t> delays;
  for (int i = 0; i < count; ++i) {
    int64_t dueMs = (PmClockNowMs() / 1000 + 2) * 1000;
    glbAlarmCntl[0].alarmMode = ALARM_DAILY;
    glbAlarmCntl[0].alarmTime = timeOfDayMs(dueMs);
    rearmAlarmScheduler();
    rungAtMs = 0;
    QMSG msg;
    while (rungAtMs == 0 && WinGetMsg(hab, &msg, 0, 0, 0)) WinDispatchMsg(hab, &msg);
    delays.push_back(rungAtMs - dueMs);
    std::printf("alarm %2d: %lld ms after its second\n", i + 1,
                static_cast<long long>(delays.back()));
  }
  std::sort(delays.begin(), delays.end());
  std::printf("alarms %d  median %lld ms  worst %lld ms\n", count,
              static_cast<long long>(delays[delays.size() / 2]),
              static_cast<long long>(delays.back()));
  std::string cleanup = std::string("rm -rf ") + folder;
  return std::system(cleanup.c_str()) == 0 ? 0 : 0;
}
