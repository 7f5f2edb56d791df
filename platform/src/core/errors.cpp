/*
 * Reads the calling thread's error record out to the program, either as a bare id or as a heap
 * block holding id and text. Each block's address stays in a shared, locked set until it is freed.
 */
#include "core/errors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "pm/window.h"

namespace pm {
namespace {

// Blocks handed out by WinGetErrorInfo, so that WinFreeErrorInfo frees only those.
std::mutex g_infoMutex;
std::set<PERRINFO> g_infos;

}  // namespace

void setInvalidWindowError(HWND hwnd) {
  char text[96];
  std::snprintf(text, sizeof text, "Invalid window handle 0x%lx", static_cast<unsigned long>(hwnd));
  setError(PMERR_INVALID_HWND, text);
}

}  // namespace pm

// Reading clears the id, so a second call gives PMERR_OK and WinGetErrorInfo then returns null;
// fetch the block first if both are wanted.
PMAPI ERRORID WinGetLastError(HAB) {
  pm::ErrorRecord &state = pm::threadError();
  ERRORID id = state.id;
  state.id = PMERR_OK;
  return id;
}

PMAPI PERRINFO WinGetErrorInfo(HAB) {
  const pm::ErrorRecord &state = pm::threadError();
  if (state.id == PMERR_OK) return nullptr;
  // One block: the record followed by its message text.
  size_t textSize = state.message.size() + 1;
  auto *info = static_cast<PERRINFO>(std::calloc(1, sizeof(ERRINFO) + textSize));
  if (!info) return nullptr;
  // The text starts right behind the record, so one free releases both.
  char *text = reinterpret_cast<char *>(info + 1);
  std::memcpy(text, state.message.c_str(), textSize);
  info->cbFixedErrInfo = sizeof(ERRINFO);
  info->idError = state.id;
  info->cMessages = 1;
  info->apszMessages[0] = text;
  std::lock_guard<std::mutex> lock(pm::g_infoMutex);
  pm::g_infos.insert(info);
  return info;
}

PMAPI BOOL WinFreeErrorInfo(PERRINFO perrinfo) {
  {
    std::lock_guard<std::mutex> lock(pm::g_infoMutex);
    // Erasing first makes a second free of the same block fail here instead of reaching std::free.
    if (!perrinfo || pm::g_infos.erase(perrinfo) == 0) {
      pm::setError(PMERR_INVALID_PARAMETER, "Not an error information block of this layer");
      return FALSE;
    }
  }
  std::free(perrinfo);
  return TRUE;
}
