// Alarm sounds: a sound file through the multimedia library, else the beep series, with the
// reports that diagnostics show.
#include "playtune.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "errorreport.h"
#include "mdm/soundfiles.h"
#include "pm/dos.h"
#include "pm/testing.h"
#include "pm/window.h"
#include "support/fifodevice.h"
#include "support/nonregularfiles.h"
#include "support/privatefolder.h"

using soundtest::fileDevice;
using soundtest::readRaw16;
using soundtest::sineFrames;
using soundtest::writeSound;
using tamzeltest::FifoDevice;
using tamzeltest::returnsWithin;

namespace {

// Builds the text that a complete beep series leaves in beep.log: twenty lines, from "300 50" for
// k = 0 up to "2200 50" for k = 19. The tests compare whole logs with it, so a missing, extra or
// reordered beep fails them.
std::string beepSeries() {
  std::string lines;
  for (int k = 0; k < 20; ++k) lines += std::to_string(300 + 100 * k) + " 50\n";
  return lines;
}

// The beep that comes with every report shown while diagnostics are on.
constexpr const char *kReportBeep = "100 10\n";

// Each test gets its own folder, a raw file as the audio device, a message queue and diagnostics
// switched on. Results are read back from that folder: played samples from out.raw, beeps from
// beep.log, reports from tamzel.err.
class PlayTune : public testing::Test {
 protected:
  void SetUp() override {
    folder_.enter();
    raw_ = folder_.file("out.raw").string();
    setenv("TAMZEL_AUDIO_DEVICE", fileDevice(raw_).c_str(), 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    // With an answer set beforehand, a report's message box needs nobody to close it.
    PmSetMessageBoxAnswer(MBID_IGNORE);
    setDiagnostics(1);
  }
  // Diagnostics and the prepared answer are not members of the fixture, so they are set back here
  // for whatever test runs next.
  void TearDown() override {
    setDiagnostics(0);
    PmSetMessageBoxAnswer(0);
    WinDestroyMsgQueue(hmq_);
  }

  std::string errors() { return folder_.read("tamzel.err"); }

  tamzeltest::PrivateFolder folder_{"playtune"};
  std::string raw_;
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};

TEST_F(PlayTune, ASoundFileIsPlayedToItsEndWithoutABeep) {
  std::vector<int16_t> samples = sineFrames(22050, 1, 5000);
  std::string file = folder_.file("ring tone.wav").string();
  ASSERT_TRUE(writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, samples));
  playTune(file.c_str());
  EXPECT_EQ(readRaw16(raw_), samples);
  EXPECT_EQ(folder_.read("beep.log"), "");
  EXPECT_EQ(errors(), "");
}

TEST_F(PlayTune, AnEmptyPathBeepsWithoutAReport) {
  playTune("");
  playTune(nullptr);
  // The log grows from call to call, so the two calls leave two series in a row.
  EXPECT_EQ(folder_.read("beep.log"), beepSeries() + beepSeries());
  EXPECT_EQ(errors(), "");
}

TEST_F(PlayTune, EveryFailureEndsInTheBeepSeries) {
  folder_.write("notes.txt", "Meeting at ten\n");
  folder_.write("cut.wav", "RIFF\x24\x00\x00\x00WAVEfmt ");
  std::filesystem::create_directories(folder_.file("sounds"));
  struct Case {
    std::string path;
    const char *report;  // the report's message, or null for none
  } cases[] = {
      {"System Speakers", "Multimedia File could not be loaded!"},
      {std::string(258, 'a'), "Multimedia File could not be loaded!"},
      {folder_.file("notes.txt").string(), "Multimedia file could not be played!"},
      {folder_.file("cut.wav").string(), "Multimedia file could not be played!"},
      {folder_.file("sounds").string(), "Multimedia file could not be played!"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    // Both logs are cleared for each case; otherwise the exact comparison below would also see the
    // beeps of the cases before, and an old report could satisfy the search.
    std::remove(folder_.file("beep.log").c_str());
    std::remove(folder_.file("tamzel.err").c_str());
    playTune(c.path.c_str());
    EXPECT_EQ(folder_.read("beep.log"), kReportBeep + beepSeries());
    EXPECT_NE(errors().find(c.report), std::string::npos) << errors();
    EXPECT_NE(errors().find("module playtune"), std::string::npos);
  }
}

TEST_F(PlayTune, ADeviceThatFailsGivesTheBeeps) {
  std::string file = folder_.file("tone.wav").string();
  ASSERT_TRUE(
      writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, sineFrames(8000, 1, 800)));
  // Replaces the raw file that SetUp chose; the next test's SetUp sets it again.
  setenv("TAMZEL_AUDIO_DEVICE", "tamzel_no_such_device", 1);
  playTune(file.c_str());
  EXPECT_EQ(folder_.read("beep.log"), kReportBeep + beepSeries());
  // The number is part of the report's text, and the test of the stalled device expects the same
  // one, so both change together.
  EXPECT_NE(errors().find("line 151"), std::string::npos) << errors();
}

// A FIFO, a device or a folder named as the sound is never waited for: each ends in the beep
// series at once.
TEST_F(PlayTune, APathThatIsNoRegularFileEndsInTheBeepSeries) {
  for (const NonRegularFile &file : nonRegularFiles(folder_.path())) {
    SCOPED_TRACE(file.kind);
    std::remove(folder_.file("beep.log").c_str());
    // The path is captured by value, so the call has its own copy and does not refer to the loop's
    // variable.
    ASSERT_TRUE(returnsWithin(20, [path = file.path] { playTune(path.c_str()); }));
    EXPECT_EQ(folder_.read("beep.log"), kReportBeep + beepSeries());
  }
}

// A device that stops taking samples holds neither the sound nor the beeps after it for good.
TEST_F(PlayTune, ADeviceThatStopsTakingSamplesEndsInTheBeepSeries) {
  std::string file = folder_.file("long.wav").string();
  ASSERT_TRUE(
      writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, sineFrames(8000, 1, 16000)));
  FifoDevice device(folder_.file("stalled.fifo").string());
  device.neverRead();
  setenv("TAMZEL_AUDIO_DEVICE", device.name().c_str(), 1);
  ASSERT_TRUE(returnsWithin(30, [file] { playTune(file.c_str()); }));
  EXPECT_EQ(folder_.read("beep.log"), kReportBeep + beepSeries());
  EXPECT_NE(errors().find("line 151"), std::string::npos) << errors();
}

// A sound stopped from another thread ends soon, without the beep series; the beep series
// itself stops as well.
TEST_F(PlayTune, AStoppedSoundEndsWithoutTheBeepSeries) {
  // 240000 frames at 8000 Hz last 30 seconds, longer than the 20 second wait below, so only a
  // working stop lets the test pass.
  std::string file = folder_.file("long.wav").string();
  ASSERT_TRUE(
      writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, sineFrames(8000, 1, 240000)));
  FifoDevice device(folder_.file("paced.fifo").string());
  device.readPaced(16000);  // 8000 Hz mono in real time
  setenv("TAMZEL_AUDIO_DEVICE", device.name().c_str(), 1);
  HEV ended = NULLHANDLE;
  ASSERT_EQ(DosCreateEventSem(nullptr, &ended, DC_SEM_SHARED, FALSE), NO_ERROR);

  startTune(file.c_str(), ended);
  EXPECT_FALSE(tuneHasEnded());
  // Waits, for 2000 rounds of 5 ms, until the device has received samples, so that the stop meets
  // a sound already playing.
  for (int i = 0; i < 2000 && device.bytesRead() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stopTune();
  ASSERT_EQ(DosWaitEventSem(ended, 20000), NO_ERROR);
  EXPECT_TRUE(tuneHasEnded());
  // At two bytes a sample this is 120000 samples, or 15 seconds of sound.
  EXPECT_LT(device.bytesRead(), 240000u);  // not half of the sound
  EXPECT_EQ(folder_.read("beep.log"), "");
  EXPECT_EQ(errors(), "");

  // The semaphore is still posted from the first tune; without the reset the second wait would
  // return at once.
  DosResetEventSem(ended, nullptr);
  startTune("", ended);
  for (int i = 0; i < 2000 && folder_.read("beep.log").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stopTune();
  ASSERT_EQ(DosWaitEventSem(ended, 20000), NO_ERROR);
  EXPECT_NE(folder_.read("beep.log"), "");
  // A log neither empty nor complete shows that the stop fell inside the series, whose twenty
  // beeps of 50 ms take about a second.
  EXPECT_NE(folder_.read("beep.log"), beepSeries());
  DosCloseEventSem(ended);
}

}  // namespace
