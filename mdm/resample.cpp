#include "resample.h"

#include <algorithm>
#include <cmath>

namespace mdm {

Resampler::Resampler(unsigned inRate, unsigned outRate, unsigned channels)
    : inRate_(inRate), outRate_(outRate), channels_(channels), held_(channels, 0.0f) {}

void Resampler::process(const float *in, size_t frames, std::vector<float> &out) {
  if (passesThrough()) {
    out.insert(out.end(), in, in + frames * channels_);
    return;
  }
  if (frames == 0) return;
  // Frame k of the joined sequence: the held frame is frame 0 when there is one, so that the
  // interpolation reaches across the boundary between two calls.
  const size_t offset = haveHeld_ ? 1 : 0;
  const size_t total = frames + offset;
  auto frame = [&](size_t k) { return k < offset ? held_.data() : in + (k - offset) * channels_; };
  // An output frame at step_ + remainder_/outRate_ needs frames step_ and step_ + 1.
  while (step_ + 1 < total) {
    const float *a = frame(step_);
    const float *b = frame(step_ + 1);
    const float t = static_cast<float>(remainder_) / static_cast<float>(outRate_);
    for (unsigned c = 0; c < channels_; ++c) out.push_back(a[c] + (b[c] - a[c]) * t);
    remainder_ += inRate_;
    step_ += remainder_ / outRate_;
    remainder_ %= outRate_;
  }
  // Keep the last frame; positions are counted from it from now on.
  std::copy(frame(total - 1), frame(total - 1) + channels_, held_.begin());
  haveHeld_ = true;
  step_ -= total - 1;
}

void mapChannels(const float *in, size_t frames, unsigned inChannels, unsigned outChannels,
                 std::vector<float> &out) {
  out.reserve(out.size() + frames * outChannels);
  for (size_t f = 0; f < frames; ++f) {
    const float *frame = in + f * inChannels;
    if (inChannels == outChannels) {
      out.insert(out.end(), frame, frame + inChannels);
    } else if (inChannels == 1) {
      out.insert(out.end(), outChannels, frame[0]);
    } else if (outChannels == 1) {
      float sum = 0.0f;
      for (unsigned c = 0; c < inChannels; ++c) sum += frame[c];
      out.push_back(sum / static_cast<float>(inChannels));
    } else {
      for (unsigned c = 0; c < outChannels; ++c) out.push_back(c < inChannels ? frame[c] : 0.0f);
    }
  }
}

void toSigned16(const float *in, size_t samples, std::vector<short> &out) {
  out.resize(samples);
  for (size_t i = 0; i < samples; ++i) {
    float v = std::clamp(in[i], -1.0f, 1.0f) * 32767.0f;
    out[i] = static_cast<short>(std::lround(v));
  }
}

FrameConverter::FrameConverter(unsigned inRate, unsigned inChannels, unsigned outRate,
                               unsigned outChannels)
    : inChannels_(inChannels), outChannels_(outChannels), resampler_(inRate, outRate, outChannels) {
  // Input frames whose output fills a block, and no more input samples than a block holds.
  const size_t byOutput =
      static_cast<size_t>(static_cast<unsigned long long>(kBlockFrames) * inRate / outRate);
  const size_t bySamples = kBlockSamples / std::max(inChannels, 1u);
  inputFrames_ = std::max<size_t>(1, std::min({byOutput, bySamples, kBlockFrames}));
}

void FrameConverter::convert(const float *in, size_t frames, std::vector<short> &out) {
  mapped_.clear();
  mapChannels(in, frames, inChannels_, outChannels_, mapped_);
  const std::vector<float> *frame = &mapped_;
  if (!resampler_.passesThrough()) {
    converted_.clear();
    resampler_.process(mapped_.data(), mapped_.size() / outChannels_, converted_);
    frame = &converted_;
  }
  toSigned16(frame->data(), frame->size(), out);
}

}  // namespace mdm
