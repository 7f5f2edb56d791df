// Per-thread error information: every failing Win or Gpi call records an error id and a
// message text of ours for the calling thread, which WinGetLastError and WinGetErrorInfo hand
// out.
#pragma once

#include <string>

#include "pm/window.h"

namespace pm {

// The error state of a thread: what the last failing call recorded (PMERR_OK: none).
struct ErrorRecord {
  ERRORID id = PMERR_OK;
  std::string message;
};

void setError(ERRORID id, const char *message);
ErrorRecord currentError();
// Replaces the calling thread's error state (an empty record clears it).
void restoreError(const ErrorRecord &error);
// Records PMERR_INVALID_HWND for a handle that names no window.
void setInvalidWindowError(HWND hwnd);
// True, recording PMERR_INVALID_PARAMETER, when a pointer parameter is missing.
bool missing(const void *p);

}  // namespace pm
