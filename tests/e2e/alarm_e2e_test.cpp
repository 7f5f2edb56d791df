// An alarm of the real program on a private Xvfb with openbox, at a fixed time through
// libfaketime, set up as a user does it with xdotool and checked through the window-tree dump
// and the profile: the clock's alarm button opens the alarm setup; alarm 2 is set to ring once
// a minute later with a message and a sound chosen in the file dialog; at its minute the alarm
// message window shows the message, the sound reaches the sound device, and the profile holds
// alarm 2 switched off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "commondata.h"
#include "dumpreader.h"
#include "harness/display.h"
#include "pm/profile.h"

namespace fs = std::filesystem;

namespace {

using e2e::Process;
using e2e::VirtualDisplay;
using windowdump::Json;

constexpr const char *kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// clang's AddressSanitizer run time is linked into the program and deadlocks in its allocator
// when libfaketime is preloaded; that build runs at the real time.
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFakeTimeWorks = false;
#else
constexpr bool kFakeTimeWorks = true;
#endif
#else
constexpr bool kFakeTimeWorks = true;
#endif

constexpr unsigned long kClock = 100, kAlarmButton = 107, kAlarmSetup = 650, kAlarms = 662,
                        kOnce = 665, kHour = 666, kSound = 671, kFind = 672, kMessage = 674,
                        kFileDialog = 0x7F00, kFileName = 258, kPicture = 720, kMessageText = 721;
constexpr const char *kMessageTyped = "Stand up and stretch";
// The program starts at 10:00:00 (UTC) of this day under libfaketime.
constexpr int kStartHour = 10;

class AlarmE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::haveProgram("Xvfb") || !e2e::haveProgram("xdotool") || !e2e::haveProgram("openbox") ||
        !fs::exists(kFakeTime)) {
      GTEST_SKIP() << "Xvfb, xdotool, openbox and libfaketime are needed";
    }
    const char *source = std::getenv("TAMZEL_TEST_SOURCE_DIR");
    const char *build = std::getenv("TAMZEL_BUILD_DIR");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(build, nullptr);
    program_ = std::string(build) + "/bin/tamzel";
    folder_ = fs::path(::testing::TempDir()) / ("alarm-e2e-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    for (const char *name : {"timezone.ttx", "tamzel.hlp", "alarmmsg.ttx", "alarm.wav"}) {
      fs::copy_file(fs::path(source) / "data" / name, folder_ / name,
                    fs::copy_options::overwrite_existing);
    }
    // Not a first run, so that no setup dialog stands in the way; 24-hour style.
    setenv("TAMZEL_USER_PROFILE", (folder_ / "user.db").c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", (folder_ / "system.db").c_str(), 1);
    const std::string version = std::string("C 2.0") + std::string(27, '\0');
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Tamzel", "Version", version.data(),
                                    static_cast<ULONG>(version.size())));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iTime", "1"));
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display_->ok());
    ASSERT_TRUE(display_->startWindowManager());
  }

  void TearDown() override {
    if (HasFailure() && display_ && display_->ok()) {
      const std::string shot = (folder_ / "screen.png").string();
      if (display_->saveScreenshot(shot)) std::fprintf(stderr, "screenshot: %s\n", shot.c_str());
    }
    if (HasFailure() && app_) {
      const std::optional<int> status = app_->wait(0);
      std::fprintf(stderr, "program %s\n",
                   status ? ("ended with " + std::to_string(*status)).c_str() : "still runs");
      std::ifstream err(folder_ / "program.err");
      std::fprintf(stderr, "its messages:\n%s\n",
                   std::string(std::istreambuf_iterator<char>(err), {}).c_str());
    }
    app_.reset();
    display_.reset();
  }

  // The program in its data folder, its sound going to a file, its logo left out.
  void start() {
    std::vector<std::string> env = display_->environment();
    env.push_back("TAMZEL_USER_PROFILE=" + (folder_ / "user.db").string());
    env.push_back("TAMZEL_SYSTEM_PROFILE=" + (folder_ / "system.db").string());
    env.push_back("TAMZEL_BEEP_LOG=" + (folder_ / "beeps.log").string());
    env.push_back("TAMZEL_AUDIO_DEVICE=file:FILE=" + soundPath() + ",FORMAT=raw");
    env.push_back("TAMZEL_DUMP=" + dumpPath());
    env.push_back("TAMZEL_SCALE=1");
    env.push_back("TZ=UTC0");
    env.push_back("LC_ALL=C");
    if (kFakeTimeWorks) {
      env.push_back(std::string("LD_PRELOAD=") + kFakeTime);
      env.push_back("FAKETIME=@2024-02-10 10:00:00");
    }
    // g++'s sanitizer run time need not come first when libfaketime is preloaded.
    env.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    const fs::path here = fs::current_path();
    fs::current_path(folder_);
    started_ = std::chrono::steady_clock::now();
    app_ = std::make_unique<Process>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" -glogo- 2>program.err", program_},
        env);
    fs::current_path(here);
    ASSERT_TRUE(app_->started());
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
          return display_->xdotool({"search", "--onlyvisible", "--name", "^Tamzel$"});
        },
        30000))
        << "the clock window did not appear";
  }

  // The program's time of day in seconds: the faked start and what has passed since, or the
  // real time where libfaketime cannot be used.
  long programSecondsOfDay() const {
    if (kFakeTimeWorks) {
      const auto passed = std::chrono::steady_clock::now() - started_;
      return kStartHour * 3600 +
             static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(passed).count());
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400);
  }

  std::string dumpPath() const { return (folder_ / "windows.json").string(); }
  std::string soundPath() const { return (folder_ / "played.raw").string(); }

  Json dump() {
    fs::remove(dumpPath());
    Json result;
    EXPECT_TRUE(e2e::waitUntil(
        [&] {
          if (auto read = windowdump::readDump(dumpPath())) {
            result = *read;
            return true;
          }
          return false;
        },
        5000, [&] { kill(app_->pid(), SIGUSR1); }))
        << "no window dump";
    return result;
  }

  Json dumpWhen(const std::function<bool(const Json &)> &condition, int timeoutMs = 20000) {
    Json last;
    e2e::waitUntil(
        [&] {
          last = dump();
          return condition(last);
        },
        timeoutMs);
    return last;
  }

  // A top-level window on the screen with this id (and, when given, this text).
  static std::optional<Json> topLevel(const Json &d, unsigned long id, const char *text = nullptr) {
    for (const Json &w : d["windows"]) {
      if (w["id"] == id && w["parent"] == 0 && w["visible"] == true &&
          (text == nullptr || w["text"] == text))
        return w;
    }
    return std::nullopt;
  }
  static Json child(const Json &d, const Json &parent, unsigned long id) {
    for (const Json &w : d["windows"]) {
      if (w["id"] == id && w["parent"] == parent["hwnd"]) return w;
    }
    return Json();
  }
  // The clock window: the window of id 100 with the alarm button (the alarm message window has
  // that id too).
  static std::optional<Json> clockWindow(const Json &d) {
    for (const Json &w : d["windows"]) {
      if (w["id"] == kClock && w["parent"] == 0 && !child(d, w, kAlarmButton).is_null()) return w;
    }
    return std::nullopt;
  }

  // Clicks the point of a window at (dx, dy) from its bottom left (desktop pixels).
  bool click(const Json &window, int dx, int dy) {
    const int x = window["x"].get<int>() + dx;
    const int y = display_->height() - 1 - (window["y"].get<int>() + dy);
    return display_->xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }
  bool clickCentre(const Json &window) {
    return click(window, window["cx"].get<int>() / 2, window["cy"].get<int>() / 2);
  }
  // Clicks into the text part of a field (left of its arrows) and replaces what it holds.
  bool typeInto(const Json &field, const std::string &text) {
    return click(field, field["cx"].get<int>() / 4, field["cy"].get<int>() / 2) &&
           display_->xdotool({"key", "ctrl+a"}) && display_->xdotool({"type", text});
  }

  std::array<AlarmEntry, ALARM_COUNT> storedAlarms() const {
    std::array<AlarmEntry, ALARM_COUNT> alarms{};
    ULONG size = sizeof(AlarmControl);
    PrfQueryProfileData(HINI_USERPROFILE, "Tamzel", "AlarmData", alarms.data(), &size);
    return alarms;
  }

  std::string program_;
  fs::path folder_;
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Process> app_;
};

TEST_F(AlarmE2e, AnAlarmSetInTheDialogRingsAtItsMinuteAndSwitchesItselfOff) {
  start();
  Json d = dumpWhen([](const Json &j) {
    auto clock = clockWindow(j);
    return clock && (*clock)["showing"] == true;
  });
  const auto clock = clockWindow(d);
  ASSERT_TRUE(clock.has_value());
  ASSERT_TRUE(clickCentre(child(d, *clock, kAlarmButton)));
  d = dumpWhen([](const Json &j) { return topLevel(j, kAlarmSetup).has_value(); });
  const auto setup = topLevel(d, kAlarmSetup);
  ASSERT_TRUE(setup.has_value()) << "the alarm setup did not open";
  EXPECT_EQ((*setup)["owner"], (*clock)["hwnd"]);

  // Alarm 2 (the middle row), once, a minute from now; with less than 20 seconds left in this
  // minute, the minute after.
  const Json alarms = child(d, *setup, kAlarms);
  ASSERT_TRUE(click(alarms, alarms["cx"].get<int>() / 2, alarms["cy"].get<int>() / 2));
  ASSERT_TRUE(clickCentre(child(d, *setup, kOnce)));
  const long now = programSecondsOfDay();
  const long due = (now / 60 + (now % 60 < 40 ? 1 : 2)) * 60 % 86400;
  const auto twoDigits = [](long value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
  };
  const std::string hour = twoDigits(due / 3600), minute = twoDigits(due % 3600 / 60);
  ASSERT_TRUE(typeInto(child(d, *setup, kHour), hour));
  ASSERT_TRUE(display_->xdotool({"key", "Tab"}));  // to the minute
  ASSERT_TRUE(display_->xdotool({"key", "ctrl+a"}) && display_->xdotool({"type", minute}));
  ASSERT_TRUE(typeInto(child(d, *setup, kMessage), kMessageTyped));

  display_->saveScreenshot((folder_ / "setup.png").string());

  // The sound from the file dialog: it lists the folder's "*.wav" files.
  ASSERT_TRUE(clickCentre(child(d, *setup, kFind)));
  d = dumpWhen([](const Json &j) { return topLevel(j, kFileDialog).has_value(); });
  const auto files = topLevel(d, kFileDialog);
  ASSERT_TRUE(files.has_value()) << "the file dialog did not open";
  EXPECT_EQ((*files)["text"], "Select Sound File to Play");
  ASSERT_TRUE(typeInto(child(d, *files, kFileName), "alarm.wav"));
  ASSERT_TRUE(display_->xdotool({"key", "Return"}));
  const std::string soundFile = (fs::canonical(folder_) / "alarm.wav").string();
  d = dumpWhen([&](const Json &j) {
    auto open = topLevel(j, kAlarmSetup);
    return !topLevel(j, kFileDialog) && open && child(j, *open, kSound)["text"] == soundFile;
  });
  ASSERT_FALSE(topLevel(d, kFileDialog).has_value());

  ASSERT_TRUE(clickCentre(child(d, *topLevel(d, kAlarmSetup), 1)));  // "Accept"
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
  d = dumpWhen([](const Json &j) { return topLevel(j, kClock, "Alarm Message").has_value(); },
               untilDueMs + 30000);
  const auto message = topLevel(d, kClock, "Alarm Message");
  ASSERT_TRUE(message.has_value()) << "no alarm message window";
  EXPECT_EQ((*message)["owner"], (*clock)["hwnd"]);
  EXPECT_EQ(child(d, child(d, *message, kPicture), kMessageText)["text"], kMessageTyped);
  const long rang = programSecondsOfDay();
  EXPECT_GE(rang, due - 1);
  EXPECT_LE(rang, due + 15);
  display_->saveScreenshot((folder_ / "ringing.png").string());

  // The sound went to the device, and alarm 2 is off in the profile.
  EXPECT_TRUE(e2e::waitUntil(
      [&] { return fs::exists(soundPath()) && fs::file_size(soundPath()) > 10000; }, 15000))
      << "no sound reached the device";
  EXPECT_TRUE(e2e::waitUntil([&] { return storedAlarms()[1].alarmMode == ALARM_OFF; }, 15000))
      << "alarm 2 is still on in the profile";
  EXPECT_STREQ(storedAlarms()[1].alarmMessage, kMessageTyped);

  // "OK" closes the message window.
  const Json ok = child(d, child(d, *message, kPicture), 1);
  ASSERT_TRUE(clickCentre(ok));
  d = dumpWhen([](const Json &j) { return !topLevel(j, kClock, "Alarm Message").has_value(); });
  EXPECT_FALSE(topLevel(d, kClock, "Alarm Message").has_value());
}

}  // namespace
