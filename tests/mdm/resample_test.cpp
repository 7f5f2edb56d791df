// Rate and channel conversion of the multimedia library.
#include "resample.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds small hand-made buffers through the library's resampler, channel mapper, block converter
// and 16-bit conversion, and compares the output with values worked out from the rates. The rate
// tests use a rising ramp from 0 to just below 1, since linear interpolation of it must give
// evenly spaced values. Resampler and FrameConverter objects carry state from call to call, so the
// tests feed them successive blocks in order and add up what comes out.
std::vector<float> ramp(size_t frames) {
  std::vector<float> in(frames);
  for (size_t i = 0; i < frames; ++i) in[i] = static_cast<float>(i) / static_cast<float>(frames);
  return in;
}

struct RateCase {
  unsigned in;
  unsigned out;
};

class ResamplerRates : public testing::TestWithParam<RateCase> {};

TEST_P(ResamplerRates, ChunksGiveTheSameFramesAsTheWhole) {
  const RateCase c = GetParam();
  std::vector<float> in = ramp(1000);
  std::vector<float> whole;
  mdm::Resampler(c.in, c.out, 1).process(in.data(), in.size(), whole);
  std::vector<float> chunked;
  // One object must take all the chunks, because interpolation across a chunk's edge needs what
  // the previous call left behind.
  mdm::Resampler chunks(c.in, c.out, 1);
  // 1000 frames make 27 chunks of 37 and a last one of a single frame, which covers the shortest
  // input too.
  for (size_t at = 0; at < in.size(); at += 37)
    chunks.process(in.data() + at, std::min<size_t>(37, in.size() - at), chunked);
  ASSERT_EQ(chunked.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_FLOAT_EQ(chunked[i], whole[i]) << i;
  // The length follows the ratio, and a ramp stays a ramp of the same slope.
  EXPECT_NEAR(static_cast<double>(whole.size()), 1000.0 * c.out / c.in, c.out / c.in + 1.0);
  // Input neighbours differ by 1/1000, so output neighbours differ by that times in/out: 1/6000
  // from 8000 to 48000 Hz.
  for (size_t i = 1; i < whole.size(); ++i)
    ASSERT_NEAR(whole[i] - whole[i - 1], 1.0 / 1000.0 * c.in / c.out, 1e-5) << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, ResamplerRates,
                         testing::Values(RateCase{8000, 48000}, RateCase{44100, 48000},
                                         RateCase{48000, 44100}, RateCase{96000, 22050}));

TEST(Resampler, TheSameRatePassesFramesThrough) {
  std::vector<float> in = {0.1f, -0.2f, 0.3f, -0.4f};
  std::vector<float> out;
  mdm::Resampler same(44100, 44100, 2);
  EXPECT_TRUE(same.passesThrough());
  // The count passed below is in frames, so 2 stands for four interleaved samples.
  same.process(in.data(), 2, out);
  EXPECT_EQ(out, in);
}

// Stereo to mono averages, (0.2 + 0.4) / 2 = 0.3; dropping channels keeps the first ones, and
// added channels beyond a stereo pair are silent.
TEST(MapChannels, LayoutsAreMappedAsTheyShould) {
  struct Case {
    std::vector<float> in;
    unsigned inChannels;
    unsigned outChannels;
    std::vector<float> expected;
  } cases[] = {
      {{0.5f, -0.5f}, 1, 2, {0.5f, 0.5f, -0.5f, -0.5f}},
      {{0.2f, 0.4f, -1.0f, 0.0f}, 2, 1, {0.3f, -0.5f}},
      {{0.1f, 0.2f, 0.3f}, 3, 2, {0.1f, 0.2f}},
      {{0.1f, 0.2f}, 2, 4, {0.1f, 0.2f, 0.0f, 0.0f}},
      {{0.1f, 0.2f}, 2, 2, {0.1f, 0.2f}},
  };
  for (const Case &c : cases) {
    std::vector<float> out;
    mdm::mapChannels(c.in.data(), c.in.size() / c.inChannels, c.inChannels, c.outChannels, out);
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]);
  }
}

// However far apart the rates and however many the channels, a block of the file converts to at
// most a block of the device's frames: no buffer grows with the ratio of the rates.
TEST(FrameConverter, BlocksStayBoundedWhateverTheRates) {
  struct Case {
    unsigned inRate, inChannels, outRate, outChannels;
  } cases[] = {
      {1000, 1, 768000, 2}, {768000, 2, 1000, 1}, {8000, 1, 48000, 2}, {44100, 1024, 48000, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.inRate) + " Hz to " + std::to_string(c.outRate) + " Hz");
    mdm::FrameConverter converter(c.inRate, c.inChannels, c.outRate, c.outChannels);
    const size_t block = converter.inputFramesPerBlock();
    ASSERT_GE(block, 1u);
    // Many channels must shrink the block, as the limit counts samples and not frames.
    EXPECT_LE(block * c.inChannels, mdm::kBlockSamples);
    std::vector<float> in(block * c.inChannels, 0.25f);
    size_t total = 0;
    for (int i = 0; i < 3; ++i) {
      // A fresh vector each round makes its size the output of one block alone.
      std::vector<short> out;
      converter.convert(in.data(), block, out);
      EXPECT_LE(out.size() / c.outChannels, mdm::kBlockFrames + 1);
      total += out.size() / c.outChannels;
    }
    // The last frame waits for the next block to be interpolated from.
    EXPECT_NEAR(static_cast<double>(total), 3.0 * block * c.outRate / c.inRate,
                1.0 * c.outRate / c.inRate + 1.0);
  }
}

// Full scale is 32767 on both sides, so -1.0 gives -32767, and 0.5 gives 16383.5, rounded up to
// 16384.
TEST(ToSigned16, RoundsAndClips) {
  std::vector<float> in = {0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f};
  std::vector<short> out;
  mdm::toSigned16(in.data(), in.size(), out);
  EXPECT_EQ(out, (std::vector<short>{0, 32767, -32767, 32767, -32767, 16384}));
}

}  // namespace
