// The device's thread opens the device, writes the blocks the caller queues (at most two wait
// at a time, so memory stays bounded), drains at the end and closes.  It writes in blocking
// mode: the deadlines are the caller's, which also covers devices that block inside ALSA (a
// file or pipe device whose reader stops reading blocks in write()).  A thread given up keeps
// its state alive through its own reference and drops the device when it comes back.
//
// The device is set up for the file's own rate and channel count where it can take them.
// Resampling inside ALSA is switched off, so that a device that cannot take the rate answers
// with the nearest one it can, and the frames are resampled by the caller.  Samples reach the
// device as signed 16-bit values; ALSA's plug layer of "default" converts them further where
// needed.
#include "devicewriter.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace mdm {
namespace {

constexpr unsigned kBufferUs = 200000;
constexpr unsigned kPeriodUs = 50000;
constexpr size_t kQueuedBlocks = 2;

using Clock = std::chrono::steady_clock;

void quietAlsaError(const char *, int, const char *, int, const char *, ...) {}

// Opens and sets up the device; answers null when it cannot be had.
snd_pcm_t *openDevice(const std::string &name, unsigned rate, unsigned channels,
                      DeviceFormat &format) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { snd_lib_error_set_handler(&quietAlsaError); });
  snd_pcm_t *pcm = nullptr;
  // Opening without blocking: a device that another program holds answers at once instead of
  // holding the alarm until it is free.  Writing then blocks as usual.
  if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  snd_pcm_hw_params_t *hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  unsigned bufferUs = kBufferUs;
  unsigned periodUs = kPeriodUs;
  bool ready = snd_pcm_nonblock(pcm, 0) == 0 && snd_pcm_hw_params_any(pcm, hw) >= 0 &&
               snd_pcm_hw_params_set_rate_resample(pcm, hw, 0) >= 0 &&
               snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
               snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) >= 0 &&
               snd_pcm_hw_params_set_channels_near(pcm, hw, &channels) >= 0 &&
               snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) >= 0 &&
               snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferUs, nullptr) >= 0 &&
               snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodUs, nullptr) >= 0 &&
               snd_pcm_hw_params(pcm, hw) >= 0;
  if (!ready || rate == 0 || channels == 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  format = {rate, channels};
  return pcm;
}

// Writes all frames; answers false when the device fails and cannot be recovered.
bool writeFrames(snd_pcm_t *pcm, const std::vector<short> &samples, unsigned channels) {
  const size_t frames = samples.size() / channels;
  size_t done = 0;
  while (done < frames) {
    snd_pcm_sframes_t written =
        snd_pcm_writei(pcm, samples.data() + done * channels, frames - done);
    if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
    if (written < 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// The devices given up: each still holds the thread of a play that missed its deadline.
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

}  // namespace

struct DeviceWriter::State {
  explicit State(std::string name) : device(std::move(name)) {}

  const std::string device;
  std::mutex mutex;
  std::condition_variable changed;
  // Set by the caller.
  unsigned rate = 0;
  unsigned channels = 0;
  std::deque<std::vector<short>> blocks;
  bool endOfSound = false;
  bool stopRequested = false;
  bool abandoned = false;  // the caller gave the device up
  // Set by the device's thread.
  bool started = false;  // a thread runs (or ran) for this writer
  bool opened = false;
  DeviceFormat format{};
  Clock::time_point openedAt{};
  uint64_t framesTaken = 0;
  bool failed = false;
  bool finished = false;  // the device is closed, or was never opened

  // When the device must have taken what it was given so far.
  Clock::time_point deadline() const {
    if (format.rate == 0) return openedAt + kDeviceMargin;
    const auto played = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(framesTaken) / format.rate));
    return openedAt + played + kDeviceMargin;
  }

  // Waits until `ready` holds or `deadline` (recomputed at every wake) has passed; answers
  // ready().
  template <class Deadline, class Ready>
  bool waitUntil(std::unique_lock<std::mutex> &lock, Deadline deadlineOf, Ready ready) {
    while (!ready()) {
      const Clock::time_point limit = deadlineOf();
      if (Clock::now() >= limit) return false;
      changed.wait_until(lock, limit);
    }
    return true;
  }

  // The device's thread.
  void run() {
    // No signal reaches this thread: a pipe device whose reader has gone answers the write
    // with an error instead of ending the program, and no handler interrupts a write half done
    // (ALSA's file device does not take a short write).
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);

    DeviceFormat taken{};
    snd_pcm_t *pcm = openDevice(device, rate, channels, taken);
    std::unique_lock lock(mutex);
    if (pcm == nullptr) {
      failed = true;
      end(lock);
      return;
    }
    opened = true;
    format = taken;
    openedAt = Clock::now();
    changed.notify_all();
    bool ended = false;  // the whole sound was handed to the device
    for (;;) {
      changed.wait(lock, [this] { return stopRequested || !blocks.empty() || endOfSound; });
      if (stopRequested) break;
      if (blocks.empty()) {
        ended = true;
        break;
      }
      std::vector<short> block = std::move(blocks.front());
      blocks.pop_front();
      changed.notify_all();
      lock.unlock();
      const bool written = writeFrames(pcm, block, format.channels);
      lock.lock();
      if (!written) {
        failed = true;
        break;
      }
      framesTaken += block.size() / format.channels;
      changed.notify_all();
    }
    lock.unlock();
    const bool drained = ended && snd_pcm_drain(pcm) >= 0;
    if (!drained) snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    lock.lock();
    if (ended && !drained) failed = true;
    end(lock);
  }

  // The thread is done with the device; a device given up becomes usable again.
  void end(std::unique_lock<std::mutex> &lock) {
    finished = true;
    const bool wasGivenUp = abandoned;
    changed.notify_all();
    lock.unlock();
    if (wasGivenUp) givenUpDevices().remove(device);
  }
};

DeviceWriter::DeviceWriter(std::string deviceName)
    : state_(std::make_shared<State>(std::move(deviceName))) {}

DeviceWriter::~DeviceWriter() {
  std::unique_lock lock(state_->mutex);
  if (!state_->started || state_->finished || state_->abandoned) return;
  state_->stopRequested = true;
  state_->changed.notify_all();
  lock.unlock();
  waitForStopped();
}

ULONG DeviceWriter::open(unsigned rate, unsigned channels, DeviceFormat &format) {
  State &state = *state_;
  if (givenUpDevices().contains(state.device)) return MCIERR_NO_DEVICE;
  {
    std::lock_guard lock(state.mutex);
    if (state.stopRequested) return MCIERR_SUCCESS;
    state.rate = rate;
    state.channels = channels;
    state.started = true;
  }
  try {
    std::thread([shared = state_] { shared->run(); }).detach();
  } catch (const std::system_error &) {
    std::lock_guard lock(state.mutex);
    state.finished = true;
    return MCIERR_NO_DEVICE;
  }
  const Clock::time_point deadline = Clock::now() + kDeviceMargin;
  std::unique_lock lock(state.mutex);
  const bool answered = state.waitUntil(
      lock, [deadline] { return deadline; },
      [&state] { return state.opened || state.finished || state.stopRequested; });
  if (state.stopRequested) {
    lock.unlock();
    waitForStopped();
    return MCIERR_SUCCESS;
  }
  if (!answered) {
    lock.unlock();
    return giveUp(MCIERR_NO_DEVICE);
  }
  if (!state.opened) return MCIERR_NO_DEVICE;
  format = state.format;
  return MCIERR_SUCCESS;
}

ULONG DeviceWriter::write(std::vector<short> samples) {
  State &state = *state_;
  std::unique_lock lock(state.mutex);
  const bool room = state.waitUntil(
      lock, [&state] { return state.deadline(); },
      [&state] {
        return state.blocks.size() < kQueuedBlocks || state.failed || state.stopRequested;
      });
  if (state.stopRequested) {
    lock.unlock();
    waitForStopped();
    return MCIERR_SUCCESS;
  }
  if (!room) {
    lock.unlock();
    return giveUp(MCIERR_DEVICE_FAILED);
  }
  if (state.failed) return MCIERR_DEVICE_FAILED;
  state.blocks.push_back(std::move(samples));
  state.changed.notify_all();
  return MCIERR_SUCCESS;
}

ULONG DeviceWriter::finish() {
  State &state = *state_;
  std::unique_lock lock(state.mutex);
  state.endOfSound = true;
  state.changed.notify_all();
  const bool ended = state.waitUntil(
      lock, [&state] { return state.deadline(); },
      [&state] { return state.finished || state.stopRequested; });
  if (state.stopRequested) {
    lock.unlock();
    waitForStopped();
    return MCIERR_SUCCESS;
  }
  if (!ended) {
    lock.unlock();
    return giveUp(MCIERR_DEVICE_FAILED);
  }
  return state.failed ? MCIERR_DEVICE_FAILED : MCIERR_SUCCESS;
}

void DeviceWriter::stop() {
  std::lock_guard lock(state_->mutex);
  state_->stopRequested = true;
  state_->changed.notify_all();
}

bool DeviceWriter::stopped() const {
  std::lock_guard lock(state_->mutex);
  return state_->stopRequested;
}

void DeviceWriter::waitForStopped() {
  State &state = *state_;
  const Clock::time_point deadline = Clock::now() + kDeviceMargin;
  std::unique_lock lock(state.mutex);
  if (!state.started) return;
  const bool ended = state.waitUntil(
      lock, [deadline] { return deadline; }, [&state] { return state.finished; });
  lock.unlock();
  if (!ended) giveUp(MCIERR_DEVICE_FAILED);
}

ULONG DeviceWriter::giveUp(ULONG failure) {
  State &state = *state_;
  std::lock_guard lock(state.mutex);
  if (state.finished) return state.failed ? failure : MCIERR_SUCCESS;
  state.abandoned = true;
  state.stopRequested = true;
  state.changed.notify_all();
  // Under the state's lock, so that a thread coming back meanwhile sees it given up and makes
  // the device usable again.
  givenUpDevices().add(state.device);
  return failure;
}

}  // namespace mdm
