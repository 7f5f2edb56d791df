// Threads of the program.
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <climits>

#include "pm/dos.h"

namespace pm {
namespace {

// The stack a thread gets at least, whatever it asks for: callers size stacks for a platform
// whose calls need far less (8192 bytes is below the C library's minimum, and the sanitizers
// need much more).
constexpr size_t kMinimumStack = 1024 * 1024;

struct ThreadStart {
  PFNTHREAD function;
  ULONG argument;
};

void *runThread(void *context) {
  ThreadStart start = *static_cast<ThreadStart *>(context);
  delete static_cast<ThreadStart *>(context);
  start.function(start.argument);
  return nullptr;
}

std::atomic<TID> nextThreadId{2};  // thread 1 is the program's main thread

}  // namespace
}  // namespace pm

// Threads are detached: they end with their function or with the process.  Suspended
// creation is not offered.
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack) {
  if (ptid == nullptr || pfn == nullptr || (flag & CREATE_SUSPENDED) != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // PTHREAD_STACK_MIN is a long on this C library, a call to sysconf on others.
  const size_t systemMinimum = static_cast<size_t>(PTHREAD_STACK_MIN);
  size_t stack = std::max<size_t>({cbStack, systemMinimum, pm::kMinimumStack});
  pthread_attr_setstacksize(&attributes, stack);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto *start = new pm::ThreadStart{pfn, param};
  pthread_t thread;
  int rc = pthread_create(&thread, &attributes, &pm::runThread, start);
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    delete start;
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  *ptid = pm::nextThreadId++;
  return NO_ERROR;
}
