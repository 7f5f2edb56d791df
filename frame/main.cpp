// The entry point of the clock program.
#include <malloc.h>

#include "endsignal.h"
#include "pm/dos.h"
#include "tamzel.h"

namespace {

// Runs before any library starts (the executable's pre-initialisers come first).
void beforeLibrariesStart(int, char **, char **) { PmBeforeLibrariesStart(); }

[[gnu::section(".preinit_array"),
  gnu::used]] void (*const kBeforeLibrariesStart)(int, char **, char **) = beforeLibrariesStart;

}  // namespace

int main(int argc, char *argv[]) {
  // One heap for all threads: the helper threads (the alarm scheduler, the profile watcher,
  // pango's font-sorting threads) allocate little and seldom, and a heap of its own for each
  // would keep its pages resident for the rest of the run.
  mallopt(M_ARENA_MAX, 1);
  // Large blocks (the buffers of dialogs and menus, decoded pictures) get mappings of their
  // own, which go back to the system when they are freed: left to itself, malloc raises this
  // threshold to the size of each such block freed, and the next ones stay in the heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  blockEndSignals();
  return runTamzel(argc, argv);
}
