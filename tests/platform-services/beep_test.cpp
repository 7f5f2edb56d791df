// Beeps: the log line, the length without a device, and the samples on a file device; a beep
// started without waiting (PmStartBeep) returns at once and sounds all the same; the sound
// library is held only while tones play.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pm/dos.h"
#include "support/fifodevice.h"
#include "support/privatefolder.h"

using tamzeltest::FifoDevice;
using tamzeltest::PrivateFolder;
using tamzeltest::returnsWithin;

namespace {

// Whether ALSA's library is mapped into the process now.
bool soundLibraryLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libasound.so") != std::string::npos) return true;
  return false;
}

bool becomes(const std::function<bool()> &condition, int ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// These tests check what a beep leaves behind: a log line, the time it takes and the samples it
// plays. The fixture names an audio device that does not exist, so beeps are silent unless a test
// names another device before calling DosBeep.
class Beep : public testing::Test {
 protected:
  void SetUp() override { setenv("TAMZEL_AUDIO_DEVICE", "tamzel_no_such_device", 1); }
  PrivateFolder folder_;
};

}  // namespace

TEST_F(Beep, EachBeepAppendsOneLineToTheLog) {
  ASSERT_EQ(DosBeep(440, 20), NO_ERROR);
  ASSERT_EQ(DosBeep(2200, 1), NO_ERROR);
  EXPECT_EQ(folder_.read("beep.log"), "440 20\n2200 1\n");
}

TEST_F(Beep, WithoutADeviceItTakesTheToneLength) {
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(DosBeep(1000, 120), NO_ERROR);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));
}

TEST_F(Beep, PitchesOutsideTheRangeAreRefused) {
  for (auto beep : {DosBeep, PmStartBeep}) {
    EXPECT_EQ(beep(0, 10), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(beep(40000, 10), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(folder_.read("beep.log"), "");
}

// The clock's hourly beep: the caller goes on at once, the beep is logged at once, and the
// tone reaches the device all the same.
TEST_F(Beep, AStartedBeepSoundsWithoutHoldingTheCaller) {
  std::string raw = folder_.file("tone.raw");
  setenv("TAMZEL_AUDIO_DEVICE", ("file:FILE=" + raw + ",FORMAT=raw").c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(PmStartBeep(300, 400), NO_ERROR);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(folder_.read("beep.log"), "300 400\n");
  EXPECT_TRUE(becomes([&] { return folder_.read("tone.raw").size() == 17640u * 2; }))
      << "400 ms of mono 16-bit samples at 44100 Hz";
}

// ALSA is loaded for a tone and released after it, and loaded again for the next one.
TEST_F(Beep, TheSoundLibraryIsHeldOnlyWhileTonesPlay) {
  std::string raw = folder_.file("tone.raw");
  setenv("TAMZEL_AUDIO_DEVICE", ("file:FILE=" + raw + ",FORMAT=raw").c_str(), 1);
  for (int tone = 0; tone < 2; ++tone) {
    std::remove(raw.c_str());
    ASSERT_EQ(DosBeep(1000, 50), NO_ERROR);
    EXPECT_EQ(folder_.read("tone.raw").size(), 2205u * 2);
    EXPECT_TRUE(becomes([] { return !soundLibraryLoaded(); })) << "after tone " << tone;
  }
}

TEST_F(Beep, ASquareWaveReachesTheDevice) {
  std::string raw = folder_.file("tone.raw");
  // The file device replaces the one from SetUp. Raw format adds no header, so every byte in the
  // file belongs to a sample.
  setenv("TAMZEL_AUDIO_DEVICE", ("file:FILE=" + raw + ",FORMAT=raw").c_str(), 1);
  ASSERT_EQ(DosBeep(1000, 100), NO_ERROR);
  std::string bytes = folder_.read("tone.raw");
  ASSERT_EQ(bytes.size(), 4410u * 2) << "100 ms of mono 16-bit samples at 44100 Hz";
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), bytes.size());
  // A half period lasts 44100 / 2000 = 22.05 samples, so 4410 samples hold 200 of them, with 199
  // changes of sign in between.
  int signChanges = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    ASSERT_NE(samples[i], 0);
    EXPECT_EQ(std::abs(samples[i]), std::abs(samples[0]));  // a square wave: one level
    if ((samples[i] > 0) != (samples[i - 1] > 0)) ++signChanges;
  }
  EXPECT_EQ(signChanges, 199);  // 100 periods of 1000 Hz, the last half period cut short
}

// A device that stops taking samples, or whose open never ends, holds a beep no longer than the
// tone's length and a margin; the beep is logged and returns, and so do the beeps after it.
TEST_F(Beep, ADeviceThatStopsTakingSamplesDoesNotHoldTheCaller) {
  struct Case {
    const char *fifo;
    bool withReader;
  } cases[] = {{"stalled.fifo", true}, {"unopened.fifo", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fifo);
    std::remove(folder_.file("beep.log").c_str());
    FifoDevice device(folder_.file(c.fifo));
    if (c.withReader) device.neverRead();
    setenv("TAMZEL_AUDIO_DEVICE", device.name().c_str(), 1);
    ASSERT_TRUE(returnsWithin(20, [] {
      for (ULONG pitch : {1000, 1100, 1200}) DosBeep(pitch, 100);
    }));
    EXPECT_EQ(folder_.read("beep.log"), "1000 100\n1100 100\n1200 100\n");
  }
}
