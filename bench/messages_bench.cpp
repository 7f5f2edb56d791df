// The cost of a message (sent, and posted then dispatched), and how often an idle program with
// one 1000 ms timer wakes up in 10 s: the aim is one wake-up per tick.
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
