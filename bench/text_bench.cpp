// Text drawing of statics: what a repaint and a rewrite of an unchanged text cost, for the
// static class (WinDrawText) and for a transparent text drawn with GpiQueryTextBox and
// GpiCharStringAt (the clock's own fields), against a text that changes every time.
//
//   build/bin/bench_text
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>

#include "pm/pm.h"
#include "pm/testing.h"
#include "support/privatefolder.h"

namespace {

HAB g_hab = 0;
HWND g_frame = 0;
HWND g_static = 0;       // SS_TEXT, centred
HWND g_wrapped = 0;      // SS_TEXT with DT_WORDBREAK
HWND g_transparent = 0;  // a static whose paint draws the text alone, as the clock's fields do
// Holds the static class's own procedure, as WinSubclassWindow returns it in main; transparentProc
// needs it for every message except WM_PAINT.
PFNWP g_staticProc = nullptr;

MRESULT transparentProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return g_staticProc(hwnd, msg, mp1, mp2);
  // Up to 80 characters and the terminating zero; a longer window text is drawn cut off.
  char text[81] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  LONG length = static_cast<LONG>(std::strlen(text));
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, length, text, TXTBOX_COUNT, box);
  // The x of the box's top right corner serves as the text's width: in a window 120 wide, a text
  // 50 wide starts at x = 35. The 4 counts up from the bottom edge, since the origin is at the
  // bottom left.
  POINTL at{(rect.xRight - box[TXTBOX_TOPRIGHT].x) / 2, 4};
  GpiSetBackMix(hps, BM_LEAVEALONE);
  GpiCharStringAt(hps, &at, length, text);
  WinEndPaint(hps);
  return 0;
}

void repaint(HWND hwnd) {
  // Invalidating alone only marks the area, and repeated marks merge into one paint, so the
  // pending messages are processed within each iteration to put the painting into the measured
  // time.
  WinInvalidateRect(hwnd, nullptr, FALSE);
  PmProcessPending(g_hab);
}

void repaintUnchanged(benchmark::State &state, HWND hwnd) {
  for (auto _ : state) repaint(hwnd);
}

void rewriteSameText(benchmark::State &state, HWND hwnd) {
  char text[256];
  // Read once before the timed loop, so that an iteration holds only the setting of the text and
  // what follows from it.
  WinQueryWindowText(hwnd, sizeof text, text);
  for (auto _ : state) {
    WinSetWindowText(hwnd, text);
    PmProcessPending(g_hab);
  }
}

// The seconds of a clock: a new text on every tick.
void writeNewText(benchmark::State &state, HWND hwnd) {
  int tick = 0;
  char text[32];
  for (auto _ : state) {
    // Tick 75 gives "12:01:15". The text starts again at "12:00:00" after 3600 ticks, yet two
    // successive ticks never give the same one.
    std::snprintf(text, sizeof text, "12:%02d:%02d", (tick / 60) % 60, tick % 60);
    ++tick;
    WinSetWindowText(hwnd, text);
    PmProcessPending(g_hab);
  }
}

void staticRepaint(benchmark::State &s) { repaintUnchanged(s, g_static); }
void staticRewrite(benchmark::State &s) { rewriteSameText(s, g_static); }
void staticNewText(benchmark::State &s) { writeNewText(s, g_static); }
void wrappedRepaint(benchmark::State &s) { repaintUnchanged(s, g_wrapped); }
void wrappedRewrite(benchmark::State &s) { rewriteSameText(s, g_wrapped); }
void transparentRepaint(benchmark::State &s) { repaintUnchanged(s, g_transparent); }
void transparentRewrite(benchmark::State &s) { rewriteSameText(s, g_transparent); }
void transparentNewText(benchmark::State &s) { writeNewText(s, g_transparent); }

// In order of registration, the new-text run comes last for its window, because it leaves a time
// of day there in place of the text that the repaint and rewrite runs use.
BENCHMARK(staticRepaint);
BENCHMARK(staticRewrite);
BENCHMARK(staticNewText);
BENCHMARK(wrappedRepaint);
BENCHMARK(wrappedRewrite);
BENCHMARK(transparentRepaint);
BENCHMARK(transparentRewrite);
BENCHMARK(transparentNewText);

}  // namespace

int main(int argc, char **argv) {
  const tamzeltest::PrivateFolder folder("bench");
  // The final 0 lets a backend already set in the environment win, while the scale below is forced
  // to 1.
  setenv("TAMZEL_BACKEND", "headless", 0);
  setenv("TAMZEL_SCALE", "1", 1);
  g_hab = WinInitialize(0);
  WinCreateMsgQueue(g_hab, 0);
  g_frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 100, 100, 300, 200, 0, HWND_TOP,
                            1, nullptr, nullptr);
  g_static = WinCreateWindow(g_frame, WC_STATIC, "Wednesday, 24 December 2026",
                             WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER, 10, 150, 280, 20,
                             g_frame, HWND_TOP, 2, nullptr, nullptr);
  g_wrapped = WinCreateWindow(g_frame, WC_STATIC,
                              "Central European Time: Berlin, Paris, Rome, Madrid, Warsaw, Vienna",
                              WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, 10, 80, 180,
                              60, g_frame, HWND_TOP, 3, nullptr, nullptr);
  g_transparent = WinCreateWindow(g_frame, WC_STATIC, "12:34:56", WS_VISIBLE | SS_TEXT, 10, 20, 120,
                                  30, g_frame, HWND_TOP, 4, nullptr, nullptr);
  // The old procedure must be stored before the next line processes messages, or transparentProc
  // would call a null pointer.
  g_staticProc = WinSubclassWindow(g_transparent, transparentProc);
  // Gets the first painting of the new windows done before any timing starts.
  PmProcessPending(g_hab);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The three statics are children of the frame and go with it.
  WinDestroyWindow(g_frame);
  return 0;
}
