/*
 * Keeps an error record and a call depth per thread, so no locking is needed; the record is wiped
 * only when an ApiCall finds the depth at zero.
 */
#include "base/errorstate.h"

namespace pm {
namespace {

thread_local int t_callDepth = 0;  // public calls of the layer running on this thread

}  // namespace

ErrorRecord &threadError() {
  thread_local ErrorRecord state;
  return state;
}

void setError(ERRORID id, const char *message) {
  ErrorRecord &state = threadError();
  state.id = id;
  state.message = message ? message : "";
}

bool missing(const void *p) {
  if (p) return false;
  setError(PMERR_INVALID_PARAMETER, "A required parameter is missing");
  return true;
}

ErrorRecord currentError() { return threadError(); }

void restoreError(const ErrorRecord &error) { threadError() = error; }

ApiCall::ApiCall() {
  if (t_callDepth++ == 0) threadError() = ErrorRecord{};
}

ApiCall::~ApiCall() { --t_callDepth; }

ProgramCall::ProgramCall() : outerDepth_(t_callDepth) { t_callDepth = 0; }

// Without this, an enclosing ApiCall at depth 1 would end at -1, and the thread's next outermost
// call would not clear the record.
ProgramCall::~ProgramCall() { t_callDepth = outerDepth_; }

}  // namespace pm
