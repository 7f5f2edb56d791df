// Beeps: a square wave of the given pitch and length on the sound device.
//
// The tone goes to the ALSA device named by TAMZEL_AUDIO_DEVICE, else "default", and DosBeep
// returns when it has been played out.  Without a usable device the display's bell rings
// instead (when a window session runs), and the call still takes the tone's length, so that
// a series of beeps keeps its rhythm.  With TAMZEL_BEEP_LOG set, every
// beep also appends "FREQ MS" to that file, which lets tests hear without a sound card.
//
// The device is used on a thread of its own, and the caller waits for the tone's length and a
// margin at most: a device that stops taking samples, or whose open never ends, cannot hold
// the caller (the clock's main thread sounds the hourly beep).  Past the margin the device is
// given up: no tone is tried on it until that thread has come back from it, and the bell
// rings instead.
//
// ALSA is loaded for the tones that play and released after the last of them, not kept with
// the program: a clock that beeps hourly, or never, would otherwise keep the library and its
// set-up resident all the time.  PmStartBeep plays a tone without waiting for it: the clock's
// hourly beep, which must not hold the display thread; DosBeep's callers (the alarm's beep
// series) keep their rhythm.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/displaybell.h"
#include "pm/dos.h"
#include "pm/entrypoints.h"

namespace pm {
namespace {

constexpr unsigned kSampleRate = 44100;
constexpr int16_t kAmplitude = 8000;
constexpr unsigned kLatencyUs = 100000;
// What a tone may take beyond its length: the device's open and start, and its latency.
constexpr std::chrono::milliseconds kDeviceMargin{1000};
// The pitches a beep may have, in Hz.
constexpr ULONG kMinFrequency = 37;
constexpr ULONG kMaxFrequency = 32767;

void appendToBeepLog(ULONG frequency, ULONG duration) {
  const char *path = std::getenv("TAMZEL_BEEP_LOG");
  if (path == nullptr || *path == '\0') return;
  // A FIFO as the log is not waited for: without a reader the open fails at once.
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line = std::to_string(frequency) + " " + std::to_string(duration) + "\n";
  // One write with O_APPEND keeps lines of concurrent beeps whole.
  ssize_t written = write(fd, line.data(), line.size());
  (void)written;
  close(fd);
}

void quietAlsaError(const char *, int, const char *, int, const char *, ...) {}

// The ALSA calls a beep makes.
struct Alsa {
  decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_nonblock) nonblock = nullptr;
  decltype(&snd_pcm_set_params) setParams = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  decltype(&snd_config_update_free_global) freeConfiguration = nullptr;
};

// The library, loaded for the tones that play and released after the last of them: with its
// configuration, its plugins and its pages it would otherwise stay resident for the hour
// until the next beep.  A tone on a device that was given up still holds it.
class AlsaLibrary {
 public:
  // The calls, with the library held; null when it is not installed (then the bell rings).
  const Alsa *acquire() {
    std::lock_guard lock(mutex_);
    if (users_ == 0 && !load()) return nullptr;
    ++users_;
    return &calls_;
  }
  void release() {
    std::lock_guard lock(mutex_);
    if (--users_ > 0) return;
    // The configuration ALSA read (and the plugins it loaded for it) goes first; another
    // user of the library (the multimedia library's sounds) keeps its own hold on it.
    calls_.freeConfiguration();
    dlclose(library_);
    library_ = nullptr;
  }

 private:
  bool load() {
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return false;
    const PMENTRYPOINT entries[] = {
        {"snd_lib_error_set_handler", reinterpret_cast<void **>(&calls_.setErrorHandler)},
        {"snd_pcm_open", reinterpret_cast<void **>(&calls_.open)},
        {"snd_pcm_nonblock", reinterpret_cast<void **>(&calls_.nonblock)},
        {"snd_pcm_set_params", reinterpret_cast<void **>(&calls_.setParams)},
        {"snd_pcm_writei", reinterpret_cast<void **>(&calls_.writei)},
        {"snd_pcm_recover", reinterpret_cast<void **>(&calls_.recover)},
        {"snd_pcm_drain", reinterpret_cast<void **>(&calls_.drain)},
        {"snd_pcm_close", reinterpret_cast<void **>(&calls_.close)},
        {"snd_config_update_free_global", reinterpret_cast<void **>(&calls_.freeConfiguration)},
    };
    if (!PmBindEntryPoints(library_, entries, sizeof entries / sizeof entries[0])) {
      dlclose(library_);
      library_ = nullptr;
      return false;
    }
    calls_.setErrorHandler(&quietAlsaError);
    return true;
  }

  std::mutex mutex_;
  void *library_ = nullptr;
  int users_ = 0;
  Alsa calls_;
};

AlsaLibrary &alsaLibrary() {
  static AlsaLibrary *library = new AlsaLibrary;
  return *library;
}

constexpr size_t kChunkFrames = 4096;

// Sample `frame` of the tone: the sign changes at every half period, rate / (2 * frequency).
int16_t squareWaveSample(uint64_t frame, unsigned rate, ULONG frequency) {
  uint64_t halfPeriods = frame * frequency * 2 / rate;
  return halfPeriods % 2 == 0 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
}

// Plays the tone to its end on `device`; answers false when the device could not take it.  The
// tone is made chunk by chunk, so that a long beep needs no large buffer.
bool playOnDevice(const Alsa *snd, const std::string &device, ULONG frequency, ULONG duration) {
  snd_pcm_t *pcm = nullptr;
  // Opening without blocking: a device that another program holds answers at once instead of
  // holding the caller until it is free.  Writing then blocks as usual.
  if (snd->open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return false;
  }
  if (snd->nonblock(pcm, 0) < 0 ||
      snd->setParams(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                     kLatencyUs) < 0) {
    snd->close(pcm);
    return false;
  }
  uint64_t total = static_cast<uint64_t>(kSampleRate) * duration / 1000;
  std::vector<int16_t> chunk(kChunkFrames);
  uint64_t done = 0;
  while (done < total) {
    size_t count = static_cast<size_t>(std::min<uint64_t>(kChunkFrames, total - done));
    for (size_t i = 0; i < count; ++i)
      chunk[i] = squareWaveSample(done + i, kSampleRate, frequency);
    size_t offset = 0;
    while (offset < count) {
      snd_pcm_sframes_t written = snd->writei(pcm, chunk.data() + offset, count - offset);
      if (written < 0) written = snd->recover(pcm, static_cast<int>(written), 1);
      if (written < 0) {
        snd->close(pcm);
        return false;
      }
      offset += static_cast<size_t>(written);
    }
    done += count;
  }
  snd->drain(pcm);
  snd->close(pcm);
  return true;
}

// The devices given up: each still holds the thread of a tone that overran its deadline.
class GivenUpDevices {
 public:
  bool contains(const std::string &device) {
    std::lock_guard lock(mutex_);
    return names_.count(device) != 0;
  }
  void add(const std::string &device) {
    std::lock_guard lock(mutex_);
    names_.insert(device);
  }
  void remove(const std::string &device) {
    std::lock_guard lock(mutex_);
    names_.erase(device);
  }

 private:
  std::mutex mutex_;
  std::set<std::string> names_;
};

GivenUpDevices &givenUpDevices() {
  static GivenUpDevices *devices = new GivenUpDevices;
  return *devices;
}

// One tone on its thread, and its caller.
struct ToneSession {
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  bool played = false;
  bool abandoned = false;  // the caller stopped waiting; the device is given up
};

// Plays the tone on the sound device within its length and kDeviceMargin; answers false when
// no device took it in that time.  The device is used on a thread of its own, and one that
// overruns is given up until that thread comes back from it.  This is the one place that
// bounds a beep's hold on its caller.
bool playWithinDeadline(ULONG frequency, ULONG duration) {
  const char *name = std::getenv("TAMZEL_AUDIO_DEVICE");
  const std::string device = name != nullptr && *name != '\0' ? name : "default";
  if (givenUpDevices().contains(device)) return false;
  const Alsa *snd = alsaLibrary().acquire();
  if (snd == nullptr) return false;

  auto session = std::make_shared<ToneSession>();
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(duration) + kDeviceMargin;
  try {
    std::thread([snd, device, frequency, duration, session] {
      // No signal reaches this thread: a pipe device whose reader has gone answers the write
      // with an error instead of ending the program, and no handler interrupts a write half
      // done (ALSA's file device does not take a short write).
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
      const bool played = playOnDevice(snd, device, frequency, duration);
      bool abandoned = false;
      {
        std::lock_guard lock(session->mutex);
        session->finished = true;
        session->played = played;
        abandoned = session->abandoned;
      }
      session->ended.notify_all();
      if (abandoned) givenUpDevices().remove(device);
      alsaLibrary().release();
    }).detach();
  } catch (const std::system_error &) {
    alsaLibrary().release();
    return false;
  }
  std::unique_lock lock(session->mutex);
  if (session->ended.wait_until(lock, deadline, [&] { return session->finished; })) {
    return session->played;
  }
  session->abandoned = true;
  givenUpDevices().add(device);
  return false;
}

// The tone on the device, or the bell and the tone's length without one.
void soundTone(ULONG frequency, ULONG duration) {
  const auto start = std::chrono::steady_clock::now();
  if (!playWithinDeadline(frequency, duration)) {
    ringDisplayBell();
    std::this_thread::sleep_until(start + std::chrono::milliseconds(duration));
  }
}

}  // namespace
}  // namespace pm

APIRET DosBeep(ULONG frequency, ULONG duration) {
  if (frequency < pm::kMinFrequency || frequency > pm::kMaxFrequency) {
    return ERROR_INVALID_PARAMETER;
  }
  pm::appendToBeepLog(frequency, duration);
  if (duration > 0) pm::soundTone(frequency, duration);
  return NO_ERROR;
}

APIRET PmStartBeep(ULONG frequency, ULONG duration) {
  if (frequency < pm::kMinFrequency || frequency > pm::kMaxFrequency) {
    return ERROR_INVALID_PARAMETER;
  }
  pm::appendToBeepLog(frequency, duration);
  if (duration == 0) return NO_ERROR;
  try {
    std::thread([frequency, duration] {
      // The process's end signals belong to its own thread for them.
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
      // Whatever the display thread was doing when it started the tone (showing the window at
      // its first tick) comes first; so does loading the sound library, here.
      pm::awaitDisplayTurn();
      pm::soundTone(frequency, duration);
    }).detach();
  } catch (const std::system_error &) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return NO_ERROR;
}
