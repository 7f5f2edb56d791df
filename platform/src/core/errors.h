// Per-thread error information: every failing Win or Gpi call records an error id and a
// message text of ours for the calling thread, which WinGetLastError and WinGetErrorInfo hand
// out.
#pragma once

#include "pm/types.h"

namespace pm {

void setError(ERRORID id, const char *message);
// Records PMERR_INVALID_HWND for a handle that names no window.
void setInvalidWindowError(HWND hwnd);
// True, recording PMERR_INVALID_PARAMETER, when a pointer parameter is missing.
bool missing(const void *p);

}  // namespace pm
