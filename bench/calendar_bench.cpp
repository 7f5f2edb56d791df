// The calendar window's month change: the whole redraw of a month with six rows, with its six
// calls of the REXX week-number function (the shipped "weeknum.trx"), and the parts the time
// goes to: one call of the function, the drawing of the window's controls without painting,
// the painting, a month change with the C library's week numbers, and a day change; one run
// of the shipped agenda macro ("runagend.trx") over a small "agenda.txt"; and the first call
// of the function in a macro worker started for it.
//
//   build/bin/bench_calendar
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "calendarinstallation.h"
#include "calendarrexx.h"
#include "calendarsettings.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/privatefolder.h"
#include "tamzelclrc.h"

namespace {

HAB g_hab = 0;
HWND g_calendar = 0;

// March and June 1997 both need six rows with Monday first.
constexpr int kMarch = 3;
constexpr int kJune = 6;

void setArm(int position) {
  WinSendDlgItemMsg(g_calendar, IDC_CAL_SLIDER, SLM_SETSLIDERINFO,
                    MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPFROMLONG(position));
}

// The whole month change as the user sees it: the month drawn and painted.
void monthChange(benchmark::State &state, int32_t posix) {
  posixWeekNumbers = posix;
  int position = kMarch;
  for (auto _ : state) {
    position = position == kMarch ? kJune : kMarch;
    setArm(position);
    WinUpdateWindow(g_calendar);
  }
  posixWeekNumbers = 0;
}
void monthChangeRexx(benchmark::State &state) { monthChange(state, 0); }
void monthChangePosix(benchmark::State &state) { monthChange(state, 1); }

// The controls' texts, visibility and the six macro calls, without painting.
void monthChangeUnpainted(benchmark::State &state) {
  int position = kMarch;
  for (auto _ : state) {
    position = position == kMarch ? kJune : kMarch;
    setArm(position);
  }
  WinUpdateWindow(g_calendar);
}

// Painting what a month change leaves invalid.
void monthChangePainting(benchmark::State &state) {
  int position = kMarch;
  for (auto _ : state) {
    state.PauseTiming();
    position = position == kMarch ? kJune : kMarch;
    setArm(position);
    state.ResumeTiming();
    WinUpdateWindow(g_calendar);
  }
}

// Noon of a day of 1997, normalised.
struct tm dayOf1997(int month, int day) {
  struct tm noon {};
  noon.tm_year = 97;
  noon.tm_mon = month - 1;
  noon.tm_mday = day;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  mktime(&noon);
  return noon;
}

// One call of the REXX function with its tokenised image reused.
void weekNumberCall(benchmark::State &state) {
  const struct tm day = dayOf1997(kJune, 15);
  for (auto _ : state) benchmark::DoNotOptimize(callWeekNumberMacro(day, 0));
}

// The first call after the macro worker went (when a calendar opens again, or after a failed
// call): the worker's start, the function's text handed over and tokenised, and the call.
void weekNumberCallOfANewWorker(benchmark::State &state) {
  const struct tm day = dayOf1997(kJune, 15);
  for (auto _ : state) {
    endMacroRuns();
    benchmark::DoNotOptimize(callWeekNumberMacro(day, 0));
  }
}

// One run of the agenda for a day with an entry, from the file as the calendar's menu runs it.
void agendaCall(benchmark::State &state) {
  const struct tm day = dayOf1997(kMarch, 1);
  std::string said;
  for (auto _ : state) {
    said.clear();
    benchmark::DoNotOptimize(runAgenda(day, &said));
  }
  if (said != "Dentist at 10:30\n") state.SkipWithError("the agenda said something else");
}

// A day change: the marker moves, the statistics change, the grid stays.
void dayChange(benchmark::State &state) {
  setArm(kMarch);
  WinUpdateWindow(g_calendar);
  int index = 10;
  for (auto _ : state) {
    index = index == 10 ? 20 : 10;
    WinSendMsg(WinWindowFromID(g_calendar, IDC_CAL_DAY + index), WM_BUTTON1DBLCLK, MPVOID, MPVOID);
    WinUpdateWindow(g_calendar);
  }
}

BENCHMARK(monthChangeRexx)->Unit(benchmark::kMicrosecond);
BENCHMARK(monthChangePosix)->Unit(benchmark::kMicrosecond);
BENCHMARK(monthChangeUnpainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(monthChangePainting)->Unit(benchmark::kMicrosecond);
BENCHMARK(weekNumberCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(weekNumberCallOfANewWorker)->Unit(benchmark::kMicrosecond);
BENCHMARK(agendaCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(dayChange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  const tamzeltest::PrivateFolder folder("bench");
  folder.enter();
  for (const char *macro : {"weeknum.trx", "runagend.trx"}) {
    std::filesystem::copy_file(std::filesystem::path(TAMZEL_SOURCE_DIR) / "data" / macro,
                               folder.file(macro));
  }
  folder.write("agenda.txt", "1997-03-01 Dentist at 10:30\n03-14 Anna's birthday\n");
  setenv("TAMZEL_BACKEND", "headless", 0);
  setenv("TAMZEL_SCALE", "1", 1);
  g_hab = WinInitialize(0);
  WinCreateMsgQueue(g_hab, 0);
  const HWND owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 20, 20, 120, 40, 0,
                                     HWND_TOP, 100, nullptr, nullptr);
  initGlobalCalendarEnv("/");
  struct tm day = dayOf1997(kMarch, 15);
  PmClockSet(static_cast<int64_t>(mktime(&day)) * 1000);
  if (posixWeekNumbers != 0 || showCalendarDialog(owner, 0, "Tamzel Bench") != 0) {
    std::fprintf(stderr, "bench_calendar: no calendar with the REXX week numbers\n");
    return 1;
  }
  PmProcessPending(g_hab);
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT)) {
    if (WinQueryWindowUShort(w, QWS_ID) == ID_CALENDARWINDOW) g_calendar = w;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  WinDestroyWindow(owner);
  return 0;
}
