// Sound files for tests, written with libsndfile: a sine tone of chosen rate, channels and
// format, and the raw 16-bit frames that an ALSA file device received.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace soundtest {

// Interleaved 16-bit samples of a sine of `hz` on every channel (channel c at a c-fold phase
// offset, so that channels can be told apart).
inline std::vector<int16_t> sineFrames(unsigned rate, unsigned channels, size_t frames,
                                       double hz = 440.0) {
  std::vector<int16_t> samples(frames * channels);
  for (size_t f = 0; f < frames; ++f) {
    for (unsigned c = 0; c < channels; ++c) {
      double phase = 2.0 * M_PI * hz * static_cast<double>(f) / rate + c * 1.0;
      samples[f * channels + c] = static_cast<int16_t>(std::lround(12000.0 * std::sin(phase)));
    }
  }
  return samples;
}

// Writes the samples as a sound file of `format` (SF_FORMAT_WAV | SF_FORMAT_PCM_16, ...).
inline bool writeSound(const std::string &path, int format, unsigned rate, unsigned channels,
                       const std::vector<int16_t> &samples) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = static_cast<int>(channels);
  info.format = format;
  SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
  bool ok = sf_writef_short(file, samples.data(), frames) == frames;
  sf_close(file);
  return ok;
}

inline std::vector<int16_t> readRaw16(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The bytes of a 16-bit PCM WAV file that claims `rate` and `channels` and holds `samples`,
// put together by hand so that it may claim any rate.
inline std::string wavBytes(uint32_t rate, uint16_t channels, const std::vector<int16_t> &samples) {
  std::string bytes;
  auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  bytes += "RIFF";
  put(36 + data, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(channels, 2);
  put(rate, 4);
  put(rate * channels * 2, 4);
  put(channels * 2u, 2);
  put(16, 2);
  bytes += "data";
  put(data, 4);
  for (int16_t sample : samples) put(static_cast<uint16_t>(sample), 2);
  return bytes;
}

// The ALSA device name of a file device that stores what it receives as raw frames.
inline std::string fileDevice(const std::string &path) {
  return "file:FILE=" + path + ",FORMAT=raw";
}

}  // namespace soundtest
