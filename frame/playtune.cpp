// The multimedia library is loaded by name only when the first sound plays, and its entry
// point is kept for every later sound; the library is never freed.  A failed lookup is tried
// again at the next sound, so a library installed meanwhile is found.
//
// Nothing here waits for ever: the file is looked at without waiting (a FIFO as the sound has
// no writer), the multimedia library ends every play within the sound's length and a margin,
// and each beep within its length and a margin.
#include "playtune.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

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

// The sound playing, for stopTune.
std::mutex tuneMutex;
bool stopRequested = false;  // guarded by tuneMutex
USHORT playingDevice = 0;    // guarded by tuneMutex: the multimedia device playing, or 0
std::atomic<bool> tuneEnded{true};

bool stopWasRequested() {
  std::lock_guard lock(tuneMutex);
  return stopRequested;
}

// Opening for reading does not wait: a FIFO named as the sound would otherwise hold the alarm
// until some program writes into it.
bool canOpenForReading(const char *path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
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

void playBeepSeries() {
  for (ULONG k = 0; k < kBeepCount && !stopWasRequested(); ++k)
    DosBeep(kFirstPitch + kPitchStep * k, kBeepMs);
}

// Plays the file, or the beeps; stopTune ends either.
void playOrBeep(const char *path) {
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
  {
    std::lock_guard lock(tuneMutex);
    playingDevice = open.usDeviceID;
  }
  // A stop that comes before the play starts ends the play as it starts.
  if (stopWasRequested()) mci(open.usDeviceID, MCI_STOP, MCI_WAIT, nullptr, 0);
  MCI_GENERIC_PARMS play{};
  ULONG played = mci(open.usDeviceID, MCI_PLAY, MCI_WAIT, &play, 0);
  bool stopped = false;
  {
    std::lock_guard lock(tuneMutex);
    playingDevice = 0;
    stopped = stopRequested;
  }
  mci(open.usDeviceID, MCI_CLOSE, MCI_WAIT, nullptr, 0);
  if (played != MCIERR_SUCCESS && !stopped) {
    reportInternalError(hab, "Multimedia file could not be played!", kModule, kPlayLine);
    playBeepSeries();
  }
}

}  // namespace

void playTune(const char *path) {
  {
    std::lock_guard lock(tuneMutex);
    stopRequested = false;
  }
  playOrBeep(path);
}

void startTune(const char *path, HEV ended) {
  {
    std::lock_guard lock(tuneMutex);
    stopRequested = false;
  }
  tuneEnded.store(false);
  std::string sound = path != nullptr ? path : "";
  auto play = [sound, ended] {
    playOrBeep(sound.c_str());
    tuneEnded.store(true);
    DosPostEventSem(ended);
  };
  try {
    std::thread(play).detach();
  } catch (const std::system_error &) {
    play();  // no thread: the sound plays here, so that the alarm is still heard
  }
}

bool tuneHasEnded() { return tuneEnded.load(); }

void stopTune() {
  std::lock_guard lock(tuneMutex);
  stopRequested = true;
  if (playingDevice != 0) {
    if (PFNMCISENDCOMMAND mci = sendCommand.load())
      mci(playingDevice, MCI_STOP, MCI_WAIT, nullptr, 0);
  }
}
