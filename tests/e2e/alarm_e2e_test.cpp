// An alarm of the real program on a private Xvfb with openbox, at a fixed time through
// libfaketime, set up as a user does it with xdotool and checked through the window-tree dump
// and the profile: the clock's alarm button opens the alarm setup; alarm 2 is set to ring once
// a minute later with a message and a sound chosen in the file dialog; at its minute the alarm
// message window shows the message, the sound reaches the sound device, and the profile holds
// alarm 2 switched off.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commondata.h"
#include "harness/programrun.h"
#include "pm/profile.h"

namespace fs = std::filesystem;

namespace {

using e2e::ProgramRun;
using windowdump::child;
using windowdump::Json;
using windowdump::topLevel;

constexpr unsigned long kClock = 100, kAlarmButton = 107, kAlarmSetup = 650, kAlarms = 662,
                        kOnce = 665, kHour = 666, kSound = 671, kFind = 672, kMessage = 674,
                        kFileDialog = 0x7F00, kFileName = 258, kPicture = 720, kMessageText = 721;
constexpr const char *kMessageTyped = "Stand up and stretch";
// The program starts at 10:00:00 (UTC) of this day under libfaketime.
constexpr int kStartHour = 10;

class AlarmE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!ProgramRun::available(&why, true)) GTEST_SKIP() << why;
    run_ = std::make_unique<ProgramRun>(
        "alarm-e2e",
        std::vector<std::string>{"timezone.ttx", "tamzel.hlp", "alarmmsg.ttx", "alarm.wav"});
    ASSERT_TRUE(run_->ready());
    // Not a first run, so that no setup dialog stands in the way; 24-hour style.
    ASSERT_TRUE(run_->seedReturningUser());
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iTime", "1"));
  }

  // The program in its data folder, its sound going to a file, its logo left out, at 10:00 UTC
  // where libfaketime can be used; it waits until the clock window shows.
  void start() {
    std::vector<std::string> env{"TAMZEL_AUDIO_DEVICE=file:FILE=" + soundPath() + ",FORMAT=raw",
                                 "TZ=UTC0", "LC_ALL=C"};
    if (ProgramRun::fakeTimeWorks()) {
      for (const std::string &v : ProgramRun::fakeTime("2024-02-10 10:00:00")) env.push_back(v);
    }
    ASSERT_TRUE(run_->start({"-glogo-"}, env));
    ASSERT_TRUE(run_->waitForWindow("^Tamzel$")) << "the clock window did not appear";
  }

  // The program's time of day in seconds: the faked start and what has passed since, or the
  // real time where libfaketime cannot be used.
  long programSecondsOfDay() const {
    if (ProgramRun::fakeTimeWorks()) {
      const auto passed = std::chrono::steady_clock::now() - run_->started();
      return kStartHour * 3600 +
             static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(passed).count());
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400);
  }

  std::string soundPath() const { return (run_->folder() / "played.raw").string(); }

  // The clock window: the window of id 100 with the alarm button (the alarm message window has
  // that id too).
  static std::optional<Json> clockWindow(const Json &d) {
    for (const Json &w : d["windows"]) {
      if (w["id"] == kClock && w["parent"] == 0 && !child(d, w, kAlarmButton).is_null()) return w;
    }
    return std::nullopt;
  }

  // Clicks into the text part of a field (left of its arrows) and replaces what it holds.
  bool typeInto(const Json &field, const std::string &text) {
    return run_->click(field, field["cx"].get<int>() / 4, field["cy"].get<int>() / 2) &&
           run_->display().xdotool({"key", "ctrl+a"}) && run_->display().xdotool({"type", text});
  }

  std::array<AlarmEntry, ALARM_COUNT> storedAlarms() const {
    std::array<AlarmEntry, ALARM_COUNT> alarms{};
    ULONG size = sizeof(AlarmControl);
    PrfQueryProfileData(HINI_USERPROFILE, "Tamzel", "AlarmData", alarms.data(), &size);
    return alarms;
  }

  std::unique_ptr<ProgramRun> run_;
};

TEST_F(AlarmE2e, AnAlarmSetInTheDialogRingsAtItsMinuteAndSwitchesItselfOff) {
  start();
  std::optional<Json> d = run_->dumpWhen([](const Json &j) {
    auto clock = clockWindow(j);
    return clock && (*clock)["showing"] == true;
  });
  ASSERT_TRUE(d.has_value()) << "no window dump";
  const auto clock = clockWindow(*d);
  ASSERT_TRUE(clock.has_value());
  ASSERT_TRUE(run_->clickCentre(child(*d, *clock, kAlarmButton)));
  d = run_->dumpWhen([](const Json &j) { return topLevel(j, kAlarmSetup).has_value(); });
  ASSERT_TRUE(d.has_value()) << "no window dump";
  const auto setup = topLevel(*d, kAlarmSetup);
  ASSERT_TRUE(setup.has_value()) << "the alarm setup did not open";
  EXPECT_EQ((*setup)["owner"], (*clock)["hwnd"]);

  // Alarm 2 (the middle row), once, a minute from now; with less than 20 seconds left in this
  // minute, the minute after.
  const Json alarms = child(*d, *setup, kAlarms);
  ASSERT_TRUE(run_->click(alarms, alarms["cx"].get<int>() / 2, alarms["cy"].get<int>() / 2));
  ASSERT_TRUE(run_->clickCentre(child(*d, *setup, kOnce)));
  const long now = programSecondsOfDay();
  const long due = (now / 60 + (now % 60 < 40 ? 1 : 2)) * 60 % 86400;
  const auto twoDigits = [](long value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
  };
  const std::string hour = twoDigits(due / 3600), minute = twoDigits(due % 3600 / 60);
  ASSERT_TRUE(typeInto(child(*d, *setup, kHour), hour));
  ASSERT_TRUE(run_->display().xdotool({"key", "Tab"}));  // to the minute
  ASSERT_TRUE(run_->display().xdotool({"key", "ctrl+a"}) &&
              run_->display().xdotool({"type", minute}));
  ASSERT_TRUE(typeInto(child(*d, *setup, kMessage), kMessageTyped));

  run_->display().saveScreenshot((run_->folder() / "setup.png").string());

  // The sound from the file dialog: it lists the folder's "*.wav" files.
  ASSERT_TRUE(run_->clickCentre(child(*d, *setup, kFind)));
  d = run_->dumpWhen([](const Json &j) { return topLevel(j, kFileDialog).has_value(); });
  ASSERT_TRUE(d.has_value()) << "no window dump";
  const auto files = topLevel(*d, kFileDialog);
  ASSERT_TRUE(files.has_value()) << "the file dialog did not open";
  EXPECT_EQ((*files)["text"], "Select Sound File to Play");
  ASSERT_TRUE(typeInto(child(*d, *files, kFileName), "alarm.wav"));
  ASSERT_TRUE(run_->display().xdotool({"key", "Return"}));
  const std::string soundFile = (fs::canonical(run_->folder()) / "alarm.wav").string();
  d = run_->dumpWhen([&](const Json &j) {
    auto open = topLevel(j, kAlarmSetup);
    return !topLevel(j, kFileDialog) && open && child(j, *open, kSound)["text"] == soundFile;
  });
  ASSERT_TRUE(d.has_value()) << "no window dump";
  ASSERT_FALSE(topLevel(*d, kFileDialog).has_value());

  ASSERT_TRUE(run_->clickCentre(child(*d, *topLevel(*d, kAlarmSetup), 1)));  // "Accept"
  ASSERT_TRUE(e2e::waitUntil([&] { return storedAlarms()[1].alarmMode == ALARM_ONCE; }, 10000))
      << "alarm 2 was not stored";
  const auto stored = storedAlarms();
  EXPECT_EQ(stored[1].alarmTime, static_cast<uint32_t>(due) * 1000);
  EXPECT_STREQ(stored[1].alarmMessage, kMessageTyped);
  EXPECT_EQ(stored[1].soundFile, soundFile);
  EXPECT_EQ(stored[1].soundGiven, 1);
  ASSERT_LT(programSecondsOfDay() % 86400, due) << "set too late to ring in this run";

  // At its minute: the message window with the message, over the clock.
  const int untilDueMs = static_cast<int>(due - programSecondsOfDay()) * 1000;
  d = run_->dumpWhen([](const Json &j) { return topLevel(j, kClock, "Alarm Message").has_value(); },
                     untilDueMs + 30000);
  ASSERT_TRUE(d.has_value()) << "no window dump";
  const auto message = topLevel(*d, kClock, "Alarm Message");
  ASSERT_TRUE(message.has_value()) << "no alarm message window";
  EXPECT_EQ((*message)["owner"], (*clock)["hwnd"]);
  EXPECT_EQ(child(*d, child(*d, *message, kPicture), kMessageText)["text"], kMessageTyped);
  const long rang = programSecondsOfDay();
  EXPECT_GE(rang, due - 1);
  EXPECT_LE(rang, due + 15);
  run_->display().saveScreenshot((run_->folder() / "ringing.png").string());

  // The sound went to the device, and alarm 2 is off in the profile.
  EXPECT_TRUE(e2e::waitUntil(
      [&] { return fs::exists(soundPath()) && fs::file_size(soundPath()) > 10000; }, 15000))
      << "no sound reached the device";
  EXPECT_TRUE(e2e::waitUntil([&] { return storedAlarms()[1].alarmMode == ALARM_OFF; }, 15000))
      << "alarm 2 is still on in the profile";
  EXPECT_STREQ(storedAlarms()[1].alarmMessage, kMessageTyped);

  // "OK" closes the message window.
  const Json ok = child(*d, child(*d, *message, kPicture), 1);
  ASSERT_TRUE(run_->clickCentre(ok));
  d = run_->dumpWhen(
      [](const Json &j) { return !topLevel(j, kClock, "Alarm Message").has_value(); });
  ASSERT_TRUE(d.has_value()) << "no window dump";
  EXPECT_FALSE(topLevel(*d, kClock, "Alarm Message").has_value());
}

// The night of the spring change in central Europe: at 01:59:40 CET a once-alarm is set for
// 03:00, which the wall clock shows twenty seconds later (the hour from 02:00 is skipped).  It
// rings then, and its sound, a FIFO, ends in the beep series without holding the alarm.
TEST_F(AlarmE2e, OnTheNightOfTheSpringChangeAnAlarmRingsAtItsWallClockTime) {
  if (!ProgramRun::fakeTimeWorks())
    GTEST_SKIP() << "libfaketime and clang's AddressSanitizer do not mix";
  const fs::path fifo = run_->folder() / "sound.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  AlarmControl alarms{};
  alarms[0].alarmTime = 3 * 3600 * 1000;
  alarms[0].alarmMode = ALARM_ONCE;
  std::snprintf(alarms[0].alarmMessage, sizeof alarms[0].alarmMessage, "%s", "Summer time");
  std::snprintf(alarms[0].soundFile, sizeof alarms[0].soundFile, "%s", fifo.c_str());
  alarms[0].soundGiven = 1;
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "AlarmData", alarms, sizeof alarms));

  std::vector<std::string> env{"TAMZEL_AUDIO_DEVICE=file:FILE=" + soundPath() + ",FORMAT=raw",
                               "TZ=CET-1CEST,M3.5.0,M10.5.0/3", "LC_ALL=C",
                               // The program's monotonic clock stays the machine's: only the
                               // wall clock is faked.
                               "DONT_FAKE_MONOTONIC=1"};
  for (const std::string &v : ProgramRun::fakeTime("2024-03-31 01:59:40")) env.push_back(v);
  ASSERT_TRUE(run_->start({"-glogo-"}, env));
  ASSERT_TRUE(run_->waitForWindow("^Tamzel$")) << "the clock window did not appear";

  std::optional<Json> d = run_->dumpWhen(
      [](const Json &j) { return topLevel(j, kClock, "Alarm Message").has_value(); }, 60000);
  ASSERT_TRUE(d.has_value()) << "no window dump";
  const auto message = topLevel(*d, kClock, "Alarm Message");
  ASSERT_TRUE(message.has_value()) << "the alarm did not ring at 03:00";
  EXPECT_EQ(child(*d, child(*d, *message, kPicture), kMessageText)["text"], "Summer time");
  const auto passed = std::chrono::steady_clock::now() - run_->started();
  EXPECT_GE(passed, std::chrono::seconds(19));
  run_->display().saveScreenshot((run_->folder() / "summer.png").string());

  const fs::path beeps = run_->folder() / "beeps.log";
  auto beepLines = [&] {
    std::ifstream in(beeps);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) ++lines;
    return lines;
  };
  EXPECT_TRUE(e2e::waitUntil([&] { return beepLines() >= 20; }, 15000)) << "no beep series";
  EXPECT_TRUE(e2e::waitUntil([&] { return storedAlarms()[0].alarmMode == ALARM_OFF; }, 15000))
      << "the once-alarm is still on";
}

}  // namespace
