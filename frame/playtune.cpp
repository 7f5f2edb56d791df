// The multimedia library is loaded by name only when the first sound plays, and its entry
// point is kept for every later sound; the library is never freed.  A failed lookup is tried
// again at the next sound, so a library installed meanwhile is found.
#include "playtune.h"

#include <atomic>
#include <cstdio>

#include "errorreport.h"
#include "mdm.h"
#include "pm/dos.h"
#include "pm/window.h"

namespace {

constexpr const char kModule[] = "playtune";
constexpr LONG kFileLine = 93;
constexpr LONG kLibraryLine = 117;
constexpr LONG kPlayLine = 151;

constexpr ULONG kBeepCount = 20;
constexpr ULONG kFirstPitch = 300;
constexpr ULONG kPitchStep = 100;
constexpr ULONG kBeepMs = 50;

// The entry point once found; only the scheduler thread plays, but tests play from several.
std::atomic<PFNMCISENDCOMMAND> sendCommand{nullptr};

bool canOpenForReading(const char *path) {
  FILE *file = std::fopen(path, "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// Looks the entry point up; answers false after a failed lookup (already reported).
bool findEntryPoint(HAB hab) {
  if (sendCommand.load() != nullptr) return true;
  char failedModule[64] = "";
  HMODULE library = NULLHANDLE;
  PFN entry = nullptr;
  APIRET rc = DosLoadModule(failedModule, sizeof failedModule, "MDM", &library);
  if (rc == NO_ERROR) rc = DosQueryProcAddr(library, 0, "mciSendCommand", &entry);
  if (rc != NO_ERROR) {
    reportInternalError(hab, "Multimedia DLL could not be loaded!", kModule, kLibraryLine);
    return false;
  }
  if (entry == nullptr) return false;
  // The detour through a function type without parameters keeps the cast warning-free.
  sendCommand.store(reinterpret_cast<PFNMCISENDCOMMAND>(reinterpret_cast<void (*)()>(entry)));
  return true;
}

}  // namespace

void playBeepSeries() {
  for (ULONG k = 0; k < kBeepCount; ++k) DosBeep(kFirstPitch + kPitchStep * k, kBeepMs);
}

void playTune(const char *path) {
  HAB hab = WinInitialize(0);
  if (path == nullptr || *path == '\0') {
    playBeepSeries();
    return;
  }
  if (!canOpenForReading(path)) {
    reportInternalError(hab, "Multimedia File could not be loaded!", kModule, kFileLine);
    playBeepSeries();
    return;
  }
  if (!findEntryPoint(hab)) {
    playBeepSeries();
    return;
  }
  PFNMCISENDCOMMAND mci = sendCommand.load();

  // The device is chosen from the file; the open's answer is not needed, as a failed open
  // leaves device id 0, on which the play fails.
  MCI_OPEN_PARMS open{};
  open.pszElementName = const_cast<char *>(path);
  mci(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE, &open, 0);
  MCI_GENERIC_PARMS play{};
  ULONG played = mci(open.usDeviceID, MCI_PLAY, MCI_WAIT, &play, 0);
  mci(open.usDeviceID, MCI_CLOSE, MCI_WAIT, nullptr, 0);
  if (played != MCIERR_SUCCESS) {
    reportInternalError(hab, "Multimedia file could not be played!", kModule, kPlayLine);
    playBeepSeries();
  }
}
