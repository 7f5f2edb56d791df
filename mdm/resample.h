// Sample-rate and channel conversion of interleaved float frames, for devices that cannot take
// a sound file's own rate or channel count, in blocks of bounded size.
#pragma once

#include <cstddef>
#include <vector>

namespace mdm {

// Linear interpolation between neighbouring frames, carried across calls so that a sound
// converted chunk by chunk gives the same frames as one converted whole.
class Resampler {
 public:
  Resampler(unsigned inRate, unsigned outRate, unsigned channels);

  // Appends the converted frames of `frames` input frames to `out`.
  void process(const float *in, size_t frames, std::vector<float> &out);

  bool passesThrough() const { return inRate_ == outRate_; }

 private:
  unsigned inRate_;
  unsigned outRate_;
  unsigned channels_;
  // Position of the next output frame in input frames, counted from the held frame: an
  // integer part in frames and a remainder in units of 1 / outRate_.
  size_t step_ = 0;
  size_t remainder_ = 0;
  std::vector<float> held_;  // the last input frame of the previous call
  bool haveHeld_ = false;
};

// Maps interleaved frames of `inChannels` onto `outChannels`: the same layout is copied, mono
// is repeated on every channel, several channels are averaged into mono, and otherwise the
// common channels are copied and the rest left silent.
void mapChannels(const float *in, size_t frames, unsigned inChannels, unsigned outChannels,
                 std::vector<float> &out);

// Converts float samples (-1 to 1, clipped beyond) to signed 16-bit samples, rounded.
void toSigned16(const float *in, size_t samples, std::vector<short> &out);

// A decoded block holds at most this many samples, and a converted block at most this many
// frames and one more, however far apart the file's rate and the device's are.
constexpr size_t kBlockSamples = 16384;
constexpr size_t kBlockFrames = 4096;

// The whole way from a sound file's decoded frames to the device's samples: channels mapped,
// rate converted, signed 16-bit.  The file is decoded in blocks of inputFramesPerBlock()
// frames, chosen so that no buffer on the way grows with the ratio of the rates.
class FrameConverter {
 public:
  FrameConverter(unsigned inRate, unsigned inChannels, unsigned outRate, unsigned outChannels);

  size_t inputFramesPerBlock() const { return inputFrames_; }

  // Converts `frames` interleaved frames of the file (at most inputFramesPerBlock()) into the
  // device's samples, which replace `out`.
  void convert(const float *in, size_t frames, std::vector<short> &out);

 private:
  unsigned inChannels_;
  unsigned outChannels_;
  size_t inputFrames_;
  Resampler resampler_;
  std::vector<float> mapped_;
  std::vector<float> converted_;
};

}  // namespace mdm
