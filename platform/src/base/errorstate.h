// The error state of a thread: the id and message text that the last failing call of any layer
// (window, graphics, profile) recorded, which WinGetLastError and WinGetErrorInfo hand out
// (core/errors.cpp).
#pragma once

#include <string>

#include "pm/window.h"

namespace pm {

// What the last failing call recorded (PMERR_OK: none).
struct ErrorRecord {
  ERRORID id = PMERR_OK;
  std::string message;
};

void setError(ERRORID id, const char *message);
ErrorRecord currentError();
// Replaces the calling thread's error state (an empty record clears it).
void restoreError(const ErrorRecord &error);
// The calling thread's error state itself, for the calls that hand it out.
ErrorRecord &threadError();

}  // namespace pm
