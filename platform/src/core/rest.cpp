#include "core/rest.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "core/queue.h"
#include "gpi/font.h"
#include "gpi/ps.h"
#include "services/sqlitelibrary.h"

namespace pm {
namespace {

using Clock = std::chrono::steady_clock;

// How long the windows' memory rests before the heap gives it back: a dialog that opens
// another, or a menu opened again at once, keeps its pages meanwhile.
constexpr std::chrono::milliseconds kRest{2000};

std::atomic<bool> g_trimWanted{false};
std::atomic<Clock::rep> g_goneAt{0};
// The lines laid out when the rest last looked: new ones load fonts, which then rest too.
std::atomic<unsigned long> g_linesSeen{0};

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

// A thread's stack keeps every page its deepest call wrote: loading a font runs FreeType's
// rasteriser and hinter some 40 kB deep on the display thread.  The pages below the caller's
// frame (less a margin for the call that gives them back) hold nothing alive, and go back;
// a deeper call later takes fresh pages.
void releaseStackBelowCaller() {
  // The lowest address of this thread's stack, asked once per thread.
  thread_local const uintptr_t lowest = [] {
    pthread_attr_t attributes;
    void *address = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstack(&attributes, &address, &size);
      pthread_attr_destroy(&attributes);
    }
    return reinterpret_cast<uintptr_t>(address);
  }();
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  constexpr uintptr_t kMargin = 16 * 1024;
  // At most 256 kB below the frame, deeper than the program's calls go: the limit of a stack
  // that grows on demand (the main thread's) lies further down than the stack has grown, and
  // below the stack the kernel keeps a guard gap (1 MB by default) where no other mapping lies.
  constexpr uintptr_t kReach = 256 * 1024;
  const uintptr_t frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (lowest == 0 || frame < lowest + kMargin + page) return;
  const uintptr_t from =
      (std::max(lowest, frame - std::min(frame, kReach)) + page - 1) & ~(page - 1);
  const uintptr_t to = (frame - kMargin) & ~(page - 1);
  // The part of the range not mapped (below a stack that grows on demand) answers ENOMEM; the
  // mapped part is given back all the same.
  if (to > from) madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
}

// Something was let go or loaded that the rest gives back: it starts (again) from now.
void restFromNow() {
  g_goneAt.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  g_trimWanted.store(true, std::memory_order_release);
}

}  // namespace

void noteTopLevelGone() { restFromNow(); }

void releaseAtRest() {
  releaseSqliteAtRest();
  const unsigned long lines = textShapesMade();
  if (g_linesSeen.exchange(lines, std::memory_order_relaxed) != lines) restFromNow();
  if (!g_trimWanted.load(std::memory_order_acquire)) return;
  const Clock::duration since =
      Clock::now().time_since_epoch() - Clock::duration(g_goneAt.load(std::memory_order_relaxed));
  if (since < kRest || !g_trimWanted.exchange(false)) return;
  // The windows' memory was the display thread's: its fonts and the small blocks it freed.
  if (onDisplayThread()) {
    // Only the display thread draws on the screen: with no other queue and no space open,
    // nothing else draws.
    releaseFontsAtRest(displayQueueAlone() && openPresentationSpaces() == 0);
    emptyThreadCache();
    releaseStackBelowCaller();
  }
  malloc_trim(0);
}

}  // namespace pm
