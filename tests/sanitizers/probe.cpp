// A program that measures a text with pango and fontconfig, as every window does, and then
// leaks a block of its own (PROBE_LEAK) or races on a counter (PROBE_RACE).  Under the
// sanitizers with the suppression files it must fail: they excuse only those libraries.
#include <cstdio>
#include <cstring>
#include <thread>

#include "pm/graphics.h"
#include "pm/window.h"

namespace {

void measureText() {
  HAB hab = WinInitialize(0);
  HMQ queue = WinCreateMsgQueue(hab, 0);
  HPS ps = WinGetPS(HWND_DESKTOP);
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(ps, 5, "Probe", TXTBOX_COUNT, box) || box[TXTBOX_CONCAT].x <= 0) {
    std::fprintf(stderr, "the text was not measured\n");
  }
  WinReleasePS(ps);
  WinDestroyMsgQueue(queue);
  WinTerminate(hab);
}

}  // namespace

int main() {
  measureText();
#if defined(PROBE_LEAK)
  char *lost = new char[64];
  std::strcpy(lost, "lost");
  std::printf("%s\n", lost);
  lost = nullptr;
#elif defined(PROBE_RACE)
  int counter = 0;
  std::thread other([&counter] { ++counter; });
  ++counter;
  other.join();
  std::printf("%d\n", counter);
#endif
  return 0;
}
