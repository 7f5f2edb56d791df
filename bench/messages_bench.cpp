// The cost of a message (sent, and posted then dispatched), and how often an idle program wakes
// up in 10 s: with one 1000 ms timer, and with the timers of an idle clock (a 1000 ms tick and
// three 5000 ms timers of their own phases).  The aim is one wake-up per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/privatefolder.h"

namespace {

HAB g_hab = 0;
HWND g_window = 0;
ULONG g_timerTicks = 0;

MRESULT benchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) return mp1;
  if (msg == WM_TIMER) ++g_timerTicks;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void sendMessage(benchmark::State &state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(WinSendMsg(g_window, WM_USER, MPFROMLONG(1), MPVOID));
}
BENCHMARK(sendMessage);

void postAndDispatch(benchmark::State &state) {
  QMSG msg;
  for (auto _ : state) {
    WinPostMsg(g_window, WM_USER, MPFROMLONG(1), MPVOID);
    WinPeekMsg(g_hab, &msg, 0, 0, 0, PM_REMOVE);
    benchmark::DoNotOptimize(WinDispatchMsg(g_hab, &msg));
  }
}
BENCHMARK(postAndDispatch);

// Ten seconds of an idle loop with one timer; the counter is the number of wake-ups.
void idleWakeups(benchmark::State &state) {
  for (auto _ : state) {
    g_timerTicks = 0;
    WinStartTimer(g_hab, g_window, 1, 1000);
    ULONG before = PmQueryIdleWakeups();
    QMSG msg;
    while (g_timerTicks < 10 && WinGetMsg(g_hab, &msg, 0, 0, 0)) WinDispatchMsg(g_hab, &msg);
    WinStopTimer(g_hab, g_window, 1);
    state.counters["wakeups"] = PmQueryIdleWakeups() - before;
    state.counters["ticks"] = g_timerTicks;
  }
}
BENCHMARK(idleWakeups)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The timers of an idle clock, each started at its own moment as the windows open: the
// one-second tick, the clock's 5000 ms coverage check and the two helper windows' 5000 ms
// ticks.  Ten seconds; the aim is one wake-up per second, not one per timer.
void idleClockWakeups(benchmark::State &state) {
  struct Start {
    ULONG id, interval, delayMs;
  };
  const Start starts[] = {{1, 1000, 0}, {2, 5000, 120}, {3, 5000, 370}, {4, 5000, 810}};
  for (auto _ : state) {
    for (const Start &s : starts) {
      DosSleep(s.delayMs);
      WinStartTimer(g_hab, g_window, s.id, s.interval);
    }
    g_timerTicks = 0;
    ULONG before = PmQueryIdleWakeups();
    QMSG msg;
    // Ten ticks of the clock and the six of the 5000 ms timers.
    while (g_timerTicks < 16 && WinGetMsg(g_hab, &msg, 0, 0, 0)) WinDispatchMsg(g_hab, &msg);
    for (const Start &s : starts) WinStopTimer(g_hab, g_window, s.id);
    state.counters["wakeups"] = PmQueryIdleWakeups() - before;
    state.counters["ticks"] = g_timerTicks;
  }
}
BENCHMARK(idleClockWakeups)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  const tamzeltest::PrivateFolder folder("bench");
  setenv("TAMZEL_BACKEND", "headless", 0);
  g_hab = WinInitialize(0);
  WinCreateMsgQueue(g_hab, 0);
  WinRegisterClass(g_hab, "BenchWindow", benchProc, 0, sizeof(void *));
  g_window = WinCreateWindow(HWND_OBJECT, "BenchWindow", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr,
                             nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  WinDestroyWindow(g_window);
  return 0;
}
