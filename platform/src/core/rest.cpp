#include "core/rest.h"

#include <malloc.h>

#include <atomic>
#include <chrono>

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
  if (onDisplayThread()) releaseFontsAtRest();
  malloc_trim(0);
}

}  // namespace pm
