#include "base/errorstate.h"

namespace pm {

ErrorRecord &threadError() {
  thread_local ErrorRecord state;
  return state;
}

void setError(ERRORID id, const char *message) {
  ErrorRecord &state = threadError();
  state.id = id;
  state.message = message ? message : "";
}

ErrorRecord currentError() { return threadError(); }

void restoreError(const ErrorRecord &error) { threadError() = error; }

}  // namespace pm
