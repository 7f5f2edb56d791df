// Event semaphores with post counts, private to the process.
//
// Handles are numbered from 1 and never reused, so a closed handle stays invalid.  Names are
// accepted and ignored: every semaphore of the program is used inside this one process, and
// DC_SEM_SHARED needs nothing more.  Timed waits run on the layer's clock.
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "pm/dos.h"
#include "services/clockwait.h"

namespace pm {
namespace {

constexpr ULONG kMaxPostCount = 65535;

struct EventSemaphore {
  ULONG postCount = 0;
  ULONG waiters = 0;
};

struct SemaphoreTable {
  std::mutex mutex;
  ClockCondition changed{mutex};
  std::unordered_map<HEV, EventSemaphore> semaphores;
  HEV nextHandle = 1;

  EventSemaphore *find(HEV hev) {
    auto it = semaphores.find(hev);
    return it == semaphores.end() ? nullptr : &it->second;
  }
};

// Never destroyed: timer threads may post while the process exits.
SemaphoreTable &table() {
  static SemaphoreTable *semaphores = new SemaphoreTable;
  return *semaphores;
}

}  // namespace
}  // namespace pm

APIRET DosCreateEventSem(PCSZ /*pszName*/, PHEV phev, ULONG flAttr, BOOL fState) {
  if (phev == nullptr || (flAttr & ~static_cast<ULONG>(DC_SEM_SHARED)) != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  pm::SemaphoreTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  HEV hev = table.nextHandle++;
  table.semaphores[hev].postCount = fState ? 1 : 0;
  *phev = hev;
  return NO_ERROR;
}

APIRET DosCloseEventSem(HEV hev) {
  pm::SemaphoreTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  pm::EventSemaphore *sem = table.find(hev);
  if (sem == nullptr) return ERROR_INVALID_HANDLE;
  if (sem->waiters > 0) return ERROR_SEM_BUSY;
  table.semaphores.erase(hev);
  return NO_ERROR;
}

APIRET DosPostEventSem(HEV hev) {
  pm::SemaphoreTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  pm::EventSemaphore *sem = table.find(hev);
  if (sem == nullptr) return ERROR_INVALID_HANDLE;
  if (sem->postCount >= pm::kMaxPostCount) return ERROR_TOO_MANY_POSTS;
  ++sem->postCount;
  table.changed.notifyAll();
  return sem->postCount > 1 ? ERROR_ALREADY_POSTED : NO_ERROR;
}

APIRET DosResetEventSem(HEV hev, PULONG pulPostCt) {
  pm::SemaphoreTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  pm::EventSemaphore *sem = table.find(hev);
  if (sem == nullptr) return ERROR_INVALID_HANDLE;
  ULONG count = sem->postCount;
  sem->postCount = 0;
  if (pulPostCt != nullptr) *pulPostCt = count;
  return count == 0 ? ERROR_ALREADY_RESET : NO_ERROR;
}

APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  pm::SemaphoreTable &table = pm::table();
  std::unique_lock lock(table.mutex);
  pm::EventSemaphore *sem = table.find(hev);
  if (sem == nullptr) return ERROR_INVALID_HANDLE;
  int64_t deadline = ulTimeout == SEM_INDEFINITE_WAIT
                         ? pm::kNoDeadline
                         : pm::clockMonotonicMs() + static_cast<int64_t>(ulTimeout);
  // Closing refuses while there are waiters, so the record outlives this wait.
  ++sem->waiters;
  bool posted = table.changed.waitUntil(lock, deadline, [sem] { return sem->postCount > 0; });
  --sem->waiters;
  return posted ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt) {
  if (pulPostCt == nullptr) return ERROR_INVALID_PARAMETER;
  pm::SemaphoreTable &table = pm::table();
  std::lock_guard lock(table.mutex);
  pm::EventSemaphore *sem = table.find(hev);
  if (sem == nullptr) return ERROR_INVALID_HANDLE;
  *pulPostCt = sem->postCount;
  return NO_ERROR;
}
