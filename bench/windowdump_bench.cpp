// The window-tree dump of many windows on the headless backend: the statics of one dialog, and
// as many top-level windows.  The time per window must stay flat as the count grows.  The
// headless backend unless TAMZEL_BACKEND says otherwise (x11 with DISPLAY set).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"
#include "pm/windowdump.h"
#include "support/privatefolder.h"

namespace {

HAB g_hab = 0;

std::string dumpFile() {
  return tamzeltest::PrivateFolder::ofProcess().file("windows.json").string();
}

// Windows of one kind, made before the timing and destroyed after it.
void dumpOf(benchmark::State &state, bool topLevel) {
  const LONG count = static_cast<LONG>(state.range(0));
  HWND parent = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "dialog", WS_VISIBLE, 0, 0, 400, 300, 0,
                                HWND_TOP, 1, nullptr, nullptr);
  std::vector<HWND> windows;
  for (LONG i = 0; i < count; ++i) {
    windows.push_back(WinCreateWindow(
        topLevel ? HWND_DESKTOP : parent, WC_STATIC, "text", WS_VISIBLE | SS_TEXT, (i % 40) * 10,
        (i / 40) % 30 * 10, 10, 10, 0, HWND_TOP, static_cast<ULONG>(i + 2), nullptr, nullptr));
  }
  const std::string path = dumpFile();
  for (auto _ : state) benchmark::DoNotOptimize(PmWriteWindowDump(path.c_str()));
  state.counters["perWindow"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  for (HWND w : windows) WinDestroyWindow(w);
  WinDestroyWindow(parent);
}

void childWindows(benchmark::State &state) { dumpOf(state, false); }
BENCHMARK(childWindows)->RangeMultiplier(4)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

void topLevelWindows(benchmark::State &state) { dumpOf(state, true); }
BENCHMARK(topLevelWindows)->RangeMultiplier(4)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  setenv("TAMZEL_BACKEND", "headless", 0);  // TAMZEL_BACKEND=x11 measures the X11 backend
  tamzeltest::PrivateFolder::ofProcess();
  g_hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(g_hab, 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  WinDestroyMsgQueue(hmq);
  WinTerminate(g_hab);
  return 0;
}
