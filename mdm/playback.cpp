// The device is set up for the file's own rate and channel count where it can take them.
// Resampling inside ALSA is switched off, so that a device that cannot take the rate answers
// with the nearest one it can, and the frames are resampled here.  Samples reach the device
// as signed 16-bit values; ALSA's plug layer of "default" converts them further where needed.
#include "playback.h"

#include <alsa/asoundlib.h>

#include <mutex>
#include <vector>

#include "resample.h"

namespace mdm {
namespace {

constexpr unsigned kBufferUs = 200000;
constexpr unsigned kPeriodUs = 50000;
constexpr sf_count_t kChunkFrames = 4096;

void quietAlsaError(const char *, int, const char *, int, const char *, ...) {}

struct DeviceFormat {
  unsigned rate;
  unsigned channels;
};

// Opens and sets up the device; answers null when it cannot be had.
snd_pcm_t *openDevice(const char *name, const SF_INFO &info, DeviceFormat &format) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { snd_lib_error_set_handler(&quietAlsaError); });
  snd_pcm_t *pcm = nullptr;
  // Opening without blocking: a device that another program holds answers at once instead of
  // holding the alarm until it is free.  Writing then blocks as usual.
  if (snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  snd_pcm_hw_params_t *hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  unsigned rate = static_cast<unsigned>(info.samplerate);
  unsigned channels = static_cast<unsigned>(info.channels);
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

}  // namespace

ULONG playToEnd(SNDFILE *file, const SF_INFO &info, const char *deviceName) {
  DeviceFormat format{};
  snd_pcm_t *pcm = openDevice(deviceName, info, format);
  if (pcm == nullptr) return MCIERR_NO_DEVICE;

  const unsigned fileChannels = static_cast<unsigned>(info.channels);
  Resampler resampler(static_cast<unsigned>(info.samplerate), format.rate, format.channels);
  std::vector<float> decoded(static_cast<size_t>(kChunkFrames) * fileChannels);
  std::vector<float> mapped;
  std::vector<float> converted;
  std::vector<short> samples;
  ULONG result = MCIERR_SUCCESS;
  for (;;) {
    sf_count_t frames = sf_readf_float(file, decoded.data(), kChunkFrames);
    if (frames <= 0) {
      // A file that ends early (a truncated WAV) plays what it holds; a decoding error stops.
      if (sf_error(file) != SF_ERR_NO_ERROR) result = MCIERR_READ_FAILED;
      break;
    }
    mapped.clear();
    mapChannels(decoded.data(), static_cast<size_t>(frames), fileChannels, format.channels, mapped);
    const std::vector<float> *out = &mapped;
    if (!resampler.passesThrough()) {
      converted.clear();
      resampler.process(mapped.data(), mapped.size() / format.channels, converted);
      out = &converted;
    }
    toSigned16(out->data(), out->size(), samples);
    if (!writeFrames(pcm, samples, format.channels)) {
      result = MCIERR_DEVICE_FAILED;
      break;
    }
  }
  if (result == MCIERR_SUCCESS) {
    if (snd_pcm_drain(pcm) < 0) result = MCIERR_DEVICE_FAILED;
  } else {
    snd_pcm_drop(pcm);
  }
  snd_pcm_close(pcm);
  return result;
}

}  // namespace mdm
