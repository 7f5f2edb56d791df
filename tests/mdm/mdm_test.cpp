// The multimedia library: sound files opened, played to the end through an ALSA file device
// and closed, with the frames the device received compared with the file's, and the error
// values for what cannot be played.
#include "mdm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mdm/soundfiles.h"
#include "support/fifodevice.h"
#include "support/privatefolder.h"

using soundtest::fileDevice;
using soundtest::readRaw16;
using soundtest::sineFrames;
using soundtest::wavBytes;
using soundtest::writeSound;
using tamzeltest::FifoDevice;
using tamzeltest::PrivateFolder;
using tamzeltest::returnsWithin;

namespace {

// Devices of the test's own ALSA configuration: one that takes only 48000 Hz stereo (as many
// sound cards do) and stores it, and one whose storage fails on the first write, as a device
// that disappears while playing.
constexpr const char *kAlsaConfig = R"(</usr/share/alsa/alsa.conf>
pcm.tamzel48k {
  type plug
  slave { pcm "tamzel48kfile" rate 48000 format S16_LE channels 2 }
}
pcm.tamzel48kfile {
  type file
  slave.pcm "null"
  file "@FOLDER@/out48k.raw"
  format "raw"
}
pcm.tamzelfails {
  type file
  slave.pcm "null"
  file "/dev/full"
  format "raw"
}
)";

class Mdm : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string config = kAlsaConfig;
    config.replace(config.find("@FOLDER@"), 8, folder().path().string());
    folder().write("asound.conf", config);
    setenv("ALSA_CONFIG_PATH", folder().file("asound.conf").c_str(), 1);
  }
  static PrivateFolder &folder() { return PrivateFolder::ofProcess(); }

  void SetUp() override {
    raw_ = folder().file("out.raw").string();
    std::remove(raw_.c_str());
    setenv("TAMZEL_AUDIO_DEVICE", fileDevice(raw_).c_str(), 1);
  }

  // Opens the element; answers the open's result and leaves the id in id_.
  ULONG open(const std::string &path) {
    MCI_OPEN_PARMS parms{};
    parms.pszElementName = const_cast<char *>(path.c_str());
    ULONG rc =
        mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE, &parms, 0);
    id_ = parms.usDeviceID;
    return rc;
  }
  ULONG play(ULONG flags = MCI_WAIT) {
    MCI_GENERIC_PARMS parms{};
    return mciSendCommand(id_, MCI_PLAY, flags, &parms, 0);
  }
  ULONG close() { return mciSendCommand(id_, MCI_CLOSE, MCI_WAIT, nullptr, 0); }

  std::string path(const std::string &name) { return folder().file(name).string(); }

  std::string raw_;
  USHORT id_ = 0;
};

struct LosslessCase {
  const char *name;
  int format;
  unsigned rate;
  unsigned channels;
};

class MdmLossless : public Mdm, public testing::WithParamInterface<LosslessCase> {};

// The device takes the file's own rate and channels, so it must receive the very samples.
TEST_P(MdmLossless, TheDeviceReceivesEveryFrameOfTheFile) {
  const LosslessCase &c = GetParam();
  std::vector<int16_t> samples = sineFrames(c.rate, c.channels, c.rate / 4);
  std::string file = path(c.name);
  ASSERT_TRUE(writeSound(file, c.format, c.rate, c.channels, samples));
  ASSERT_EQ(open(file), MCIERR_SUCCESS);
  EXPECT_NE(id_, 0);
  EXPECT_EQ(play(), MCIERR_SUCCESS);
  EXPECT_EQ(close(), MCIERR_SUCCESS);
  EXPECT_EQ(readRaw16(raw_), samples);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MdmLossless,
    testing::Values(LosslessCase{"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1},
                    LosslessCase{"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2},
                    LosslessCase{"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2},
                    LosslessCase{"tone.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1}),
    [](const testing::TestParamInfo<LosslessCase> &info) {
      std::string name = info.param.name;
      return name.substr(0, name.find('.')) + "_" + name.substr(name.find('.') + 1);
    });

// Sign changes per second of channel `channel`: twice the frequency of a sine.
double signChangesPerSecond(const std::vector<int16_t> &samples, unsigned channels,
                            unsigned channel, unsigned rate) {
  size_t frames = samples.size() / channels;
  int changes = 0;
  for (size_t f = 1; f < frames; ++f) {
    if ((samples[f * channels + channel] >= 0) != (samples[(f - 1) * channels + channel] >= 0))
      ++changes;
  }
  return changes * static_cast<double>(rate) / static_cast<double>(frames);
}

TEST_F(Mdm, AFileOfARateTheDeviceCannotTakeIsResampled) {
  // One second of mono 440 Hz at 8000 Hz, on a device of 48000 Hz stereo.
  std::string file = path("low.wav");
  ASSERT_TRUE(
      writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, sineFrames(8000, 1, 8000)));
  setenv("TAMZEL_AUDIO_DEVICE", "tamzel48k", 1);
  ASSERT_EQ(open(file), MCIERR_SUCCESS);
  ASSERT_EQ(play(), MCIERR_SUCCESS);
  close();
  std::vector<int16_t> out = readRaw16(path("out48k.raw"));
  ASSERT_NEAR(out.size() / 2.0, 48000.0, 12.0) << "one second at 48000 Hz";
  for (unsigned channel = 0; channel < 2; ++channel)
    EXPECT_NEAR(signChangesPerSecond(out, 2, channel, 48000), 880.0, 4.0);
  // The tone keeps its loudness: the interpolated peaks stay close to the file's.
  int16_t peak = 0;
  for (int16_t s : out) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  EXPECT_NEAR(peak, 12000, 200);
}

TEST_F(Mdm, ATruncatedWavPlaysTheFramesItHolds) {
  std::vector<int16_t> samples = sineFrames(16000, 1, 4000);
  std::string file = path("cut.wav");
  ASSERT_TRUE(writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, samples));
  std::string bytes = folder().read("cut.wav");
  folder().write("cut.wav", bytes.substr(0, 44 + 2000 * 2));  // header and 2000 frames
  ASSERT_EQ(open(file), MCIERR_SUCCESS);
  EXPECT_EQ(play(), MCIERR_SUCCESS);
  close();
  EXPECT_EQ(readRaw16(raw_), std::vector<int16_t>(samples.begin(), samples.begin() + 2000));
}

// The file up to its first page of sound: an Ogg Vorbis file with its headers alone.
std::string oggHeadersOnly(const std::string &bytes) {
  for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 4)) {
    uint64_t granule = 0;
    std::memcpy(&granule, bytes.data() + at + 6, sizeof granule);
    if (granule != 0) return bytes.substr(0, at);
  }
  return bytes;
}

// A file that yields no sound, or less than a tenth of a second of it, fails to play, and the
// device hears nothing of it; a tenth of a second plays.
TEST_F(Mdm, ASoundOfLessThanATenthOfASecondIsNoSound) {
  std::string ogg = path("tone.ogg");
  ASSERT_TRUE(
      writeSound(ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 16000, 1, sineFrames(16000, 1, 16000)));
  folder().write("cut.ogg", oggHeadersOnly(folder().read("tone.ogg")));
  folder().write("header.wav", wavBytes(16000, 1, {}));
  folder().write("claims.wav", wavBytes(16000, 1, sineFrames(16000, 1, 16000)).substr(0, 44));
  folder().write("short.wav", wavBytes(16000, 1, sineFrames(16000, 1, 1599)));
  folder().write("tenth.wav", wavBytes(16000, 1, sineFrames(16000, 1, 1600)));
  struct Case {
    const char *name;
    bool plays;
  } cases[] = {{"cut.ogg", false},
               {"header.wav", false},
               {"claims.wav", false},
               {"short.wav", false},
               {"tenth.wav", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(raw_.c_str());
    ASSERT_EQ(open(path(c.name)), MCIERR_SUCCESS);
    if (c.plays) {
      EXPECT_EQ(play(), MCIERR_SUCCESS);
      EXPECT_EQ(readRaw16(raw_).size(), 1600u);
    } else {
      EXPECT_NE(play(), MCIERR_SUCCESS);
      EXPECT_EQ(readRaw16(raw_).size(), 0u);
    }
    close();
  }
}

// A rate no sound file sensibly has is refused at the open: an 8 kB file claiming 1 Hz would
// otherwise be resampled to thousands of times its size.
TEST_F(Mdm, RatesNoSoundFileHasAreRefused) {
  struct Case {
    uint32_t rate;
    ULONG openResult;
  } cases[] = {{1, MCIERR_UNSUPPORTED_FORMAT},
               {999, MCIERR_UNSUPPORTED_FORMAT},
               {1000, MCIERR_SUCCESS},
               {768000, MCIERR_SUCCESS},
               {768001, MCIERR_UNSUPPORTED_FORMAT}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rate);
    folder().write("rate.wav", wavBytes(c.rate, 1, sineFrames(8000, 1, 4096)));
    EXPECT_EQ(open(path("rate.wav")), c.openResult);
    if (c.openResult != MCIERR_SUCCESS) {
      EXPECT_EQ(play(), MCIERR_INVALID_DEVICE_ID);
    }
    close();
  }
}

// A device that stops taking samples, or whose open never ends, ends the play within the
// sound's length and a margin; the device is then given up, so that the next play on it fails
// at once.
TEST_F(Mdm, ADeviceThatStopsTakingSamplesEndsThePlay) {
  std::string file = path("two seconds.wav");
  ASSERT_TRUE(
      writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, sineFrames(8000, 1, 16000)));
  struct Case {
    const char *fifo;
    bool withReader;
    ULONG result;
  } cases[] = {{"stalled.fifo", true, MCIERR_DEVICE_FAILED},
               {"unopened.fifo", false, MCIERR_NO_DEVICE}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fifo);
    FifoDevice device(path(c.fifo));
    if (c.withReader) device.neverRead();
    setenv("TAMZEL_AUDIO_DEVICE", device.name().c_str(), 1);
    ASSERT_EQ(open(file), MCIERR_SUCCESS);
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto played = std::make_shared<std::atomic<ULONG>>(MCIERR_SUCCESS);
      USHORT id = id_;
      ASSERT_TRUE(returnsWithin(20,
                                [id, played] {
                                  MCI_GENERIC_PARMS parms{};
                                  *played = mciSendCommand(id, MCI_PLAY, MCI_WAIT, &parms, 0);
                                }))
          << "attempt " << attempt;
      EXPECT_EQ(played->load(), attempt == 0 ? c.result : MCIERR_NO_DEVICE);
    }
    EXPECT_EQ(close(), MCIERR_SUCCESS);
  }
}

// A play stopped from another thread ends soon, as a success, with only the sound's beginning
// played; a stop that comes before the play ends that play as it starts.
TEST_F(Mdm, AStopFromAnotherThreadEndsThePlay) {
  std::string file = path("thirty seconds.wav");
  ASSERT_TRUE(
      writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, sineFrames(8000, 1, 240000)));
  {
    FifoDevice device(path("paced.fifo"));
    device.readPaced(16000);  // 8000 Hz mono in real time
    setenv("TAMZEL_AUDIO_DEVICE", device.name().c_str(), 1);
    ASSERT_EQ(open(file), MCIERR_SUCCESS);
    std::thread stopper([&] {
      for (int i = 0; i < 2000 && device.bytesRead() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_EQ(mciSendCommand(id_, MCI_STOP, MCI_WAIT, nullptr, 0), MCIERR_SUCCESS);
    });
    EXPECT_EQ(play(), MCIERR_SUCCESS);
    stopper.join();
    EXPECT_GT(device.bytesRead(), 0u);
    EXPECT_LT(device.bytesRead(), 240000u);  // not half of the sound
  }
  setenv("TAMZEL_AUDIO_DEVICE", fileDevice(raw_).c_str(), 1);
  EXPECT_EQ(mciSendCommand(id_, MCI_STOP, MCI_WAIT, nullptr, 0), MCIERR_SUCCESS);
  EXPECT_EQ(play(), MCIERR_SUCCESS);
  EXPECT_EQ(readRaw16(raw_).size(), 0u);
  EXPECT_EQ(play(), MCIERR_SUCCESS);  // the stop ended one play only
  EXPECT_EQ(readRaw16(raw_).size(), 240000u);
  EXPECT_EQ(close(), MCIERR_SUCCESS);
  EXPECT_EQ(mciSendCommand(id_, MCI_STOP, MCI_WAIT, nullptr, 0), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(Mdm, APathWithBlanksIsOneElement) {
  std::vector<int16_t> samples = sineFrames(8000, 1, 800);
  std::string file = path("my alarm sound.wav");
  ASSERT_TRUE(writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, samples));
  ASSERT_EQ(open(file), MCIERR_SUCCESS);
  EXPECT_EQ(play(), MCIERR_SUCCESS);
  close();
  EXPECT_EQ(readRaw16(raw_), samples);
}

TEST_F(Mdm, WhatIsNoSoundIsRefusedAtOpenAndItsPlayFails) {
  folder().write("notes.txt", "This is not a sound.\n");
  folder().write("empty.wav", "");
  std::filesystem::create_directories(folder().file("folder.wav"));
  struct Case {
    std::string path;
    ULONG openResult;
  } cases[] = {
      {path("missing.wav"), MCIERR_FILE_NOT_FOUND},
      {path("notes.txt"), MCIERR_UNSUPPORTED_FORMAT},
      {path("empty.wav"), MCIERR_UNSUPPORTED_FORMAT},
      {path("folder.wav"), MCIERR_UNSUPPORTED_FORMAT},
      {std::string(258, 'x'), MCIERR_FILE_NOT_FOUND},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(open(c.path), c.openResult);
    EXPECT_EQ(id_, 0);
    EXPECT_EQ(play(), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(close(), MCIERR_INVALID_DEVICE_ID);
  }
  EXPECT_EQ(readRaw16(raw_).size(), 0u);
}

TEST_F(Mdm, DeviceFailuresAreTheirOwnErrors) {
  std::string file = path("tone.wav");
  ASSERT_TRUE(
      writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, sineFrames(8000, 1, 8000)));
  ASSERT_EQ(open(file), MCIERR_SUCCESS);
  setenv("TAMZEL_AUDIO_DEVICE", "tamzel_no_such_device", 1);
  EXPECT_EQ(play(), MCIERR_NO_DEVICE);
  setenv("TAMZEL_AUDIO_DEVICE", "tamzelfails", 1);
  EXPECT_EQ(play(), MCIERR_DEVICE_FAILED);
  // The device is still open and plays once a sound device is there again.
  setenv("TAMZEL_AUDIO_DEVICE", fileDevice(raw_).c_str(), 1);
  EXPECT_EQ(play(), MCIERR_SUCCESS);
  EXPECT_EQ(readRaw16(raw_).size(), 8000u);
  EXPECT_EQ(close(), MCIERR_SUCCESS);
}

TEST_F(Mdm, CommandsAndRecordsItDoesNotKnowAreRefused) {
  std::string file = path("short.wav");
  ASSERT_TRUE(writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, sineFrames(8000, 1, 80)));
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, nullptr, 0),
            MCIERR_MISSING_PARAMETER);
  MCI_OPEN_PARMS noName{};
  EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, &noName, 0),
            MCIERR_MISSING_PARAMETER);
  ASSERT_EQ(open(file), MCIERR_SUCCESS);
  EXPECT_EQ(play(MCI_NOTIFY), MCIERR_UNSUPPORTED_FLAG);
  EXPECT_EQ(mciSendCommand(id_, 99, MCI_WAIT, nullptr, 0), MCIERR_UNRECOGNIZED_COMMAND);
  EXPECT_EQ(close(), MCIERR_SUCCESS);
  EXPECT_EQ(close(), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(Mdm, EachOpenGetsItsOwnDevice) {
  std::string first = path("first.wav");
  std::string second = path("second.wav");
  std::vector<int16_t> a = sineFrames(8000, 1, 1000, 200.0);
  std::vector<int16_t> b = sineFrames(8000, 1, 1200, 900.0);
  ASSERT_TRUE(writeSound(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, a));
  ASSERT_TRUE(writeSound(second, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, b));
  ASSERT_EQ(open(first), MCIERR_SUCCESS);
  USHORT firstId = id_;
  ASSERT_EQ(open(second), MCIERR_SUCCESS);
  EXPECT_NE(id_, firstId);
  EXPECT_EQ(play(), MCIERR_SUCCESS);
  EXPECT_EQ(readRaw16(raw_), b);
  close();
  id_ = firstId;
  EXPECT_EQ(play(), MCIERR_SUCCESS);
  EXPECT_EQ(readRaw16(raw_), a);
  close();
}

}  // namespace

namespace {

// The default sounds that come with the program open and play as sounds of a few seconds.
TEST_F(Mdm, TheDefaultSoundsPlayAsShortSounds) {
  const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  for (const char *name : {"alarm.wav", "bell.wav"}) {
    SCOPED_TRACE(name);
    std::string file = std::string(source) + "/data/" + name;
    SF_INFO info{};
    SNDFILE *sound = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(sound, nullptr);
    sf_close(sound);
    double seconds = static_cast<double>(info.frames) / info.samplerate;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 5.0);
    ASSERT_EQ(open(file), MCIERR_SUCCESS);
    EXPECT_EQ(play(), MCIERR_SUCCESS);
    close();
    EXPECT_EQ(readRaw16(raw_).size(), static_cast<size_t>(info.frames * info.channels));
  }
}

}  // namespace
