// Per-thread error information: every failing Win or Gpi call records an error id and a
// message text of ours for the calling thread, which WinGetLastError and WinGetErrorInfo hand
// out.
#pragma once

#include "base/errorstate.h"
#include "pm/window.h"

namespace pm {

// Records PMERR_INVALID_HWND for a handle that names no window.
void setInvalidWindowError(HWND hwnd);

}  // namespace pm
