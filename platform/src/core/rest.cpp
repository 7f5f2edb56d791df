#include "core/rest.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "core/queue.h"
#include "gpi/font.h"
#include "services/sqlitelibrary.h"

namespace pm {
namespace {

using Clock = std::chrono::steady_clock;

// How long the windows' memory rests before the heap gives it back: a dialog that opens
// another, or a menu opened again at once, keeps its pages meanwhile.
constexpr std::chrono::milliseconds kRest{2000};

std::atomic<bool> g_trimWanted{false};
std::atomic<Clock::rep> g_goneAt{0};

// The C library keeps up to seven freed blocks of each small size (up to 1032 bytes) for the
// thread that freed them, outside the heap's free lists: they neither join the free blocks
// beside them nor go back with them, and a few such blocks keep pages all around the heap.
// Taking them out and freeing them on a short thread of its own, whose cache the C library
// empties into the heap when it ends, lets them join the rest.
constexpr std::size_t kCachedSizes = 64;
constexpr std::size_t kCachedPerSize = 7;

void emptyThreadCache() {
  std::vector<void *> blocks;
  blocks.reserve(kCachedSizes * kCachedPerSize);
  for (std::size_t size = 0; size < kCachedSizes; ++size)
    for (std::size_t i = 0; i < kCachedPerSize; ++i) blocks.push_back(std::malloc(24 + 16 * size));
  const auto freeAll = [&blocks] {
    for (void *block : blocks) std::free(block);
  };
  try {
    std::thread(freeAll).join();
  } catch (const std::system_error &) {
    freeAll();  // no thread to be had: they go back to this thread's cache, as before
  }
}

}  // namespace

void noteTopLevelGone() {
  g_goneAt.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  g_trimWanted.store(true, std::memory_order_release);
}

void releaseAtRest() {
  releaseSqliteAtRest();
  if (!g_trimWanted.load(std::memory_order_acquire)) return;
  const Clock::duration since =
      Clock::now().time_since_epoch() - Clock::duration(g_goneAt.load(std::memory_order_relaxed));
  if (since < kRest || !g_trimWanted.exchange(false)) return;
  // The windows' memory was the display thread's: its fonts and the small blocks it freed.
  if (onDisplayThread()) {
    releaseFontsAtRest();
    emptyThreadCache();
  }
  malloc_trim(0);
}

}  // namespace pm
