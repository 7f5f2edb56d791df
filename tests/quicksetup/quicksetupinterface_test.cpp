// The alarm setup library's entry points: loading the stored alarms, the option scan, reading
// one alarm and switching a once-alarm off.
#include "quicksetupinterface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "commondata.h"
#include "support/casetext.h"
#include "support/profilefixture.h"

namespace {

AlarmEntry alarm(uint32_t time, uint16_t mode, const char *message, const char *sound) {
  AlarmEntry entry{};
  entry.alarmTime = time;
  entry.alarmMode = mode;
  std::strcpy(entry.alarmMessage, message);
  entry.soundGiven = sound[0] != '\0' ? 1 : 0;
  std::strcpy(entry.soundFile, sound);
  return entry;
}

std::string storedAlarms() {
  AlarmControl alarms = {alarm(27000000, ALARM_ONCE, "Wake up", "/sounds/bell.wav"),
                         alarm(86340000, ALARM_DAILY, "Late", ""),
                         alarm(60000, ALARM_OFF, "Off", "x.wav")};
  return bytesOf(alarms);
}

class QuickSetupTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    std::memset(glbAlarmCntl, 0x5a, sizeof glbAlarmCntl);
  }
};

TEST_F(QuickSetupTest, WithoutStoredAlarmsAllAreOff) {
  EXPECT_EQ(installQuickSetupSubsystem(kTitle), 0);
  EXPECT_EQ(bytesOf(glbAlarmCntl), std::string(1008, '\0'));
}

TEST_F(QuickSetupTest, LoadsTheStoredTable) {
  store("AlarmData", storedAlarms());
  EXPECT_EQ(installQuickSetupSubsystem(kTitle), 1);
  EXPECT_EQ(bytesOf(glbAlarmCntl), storedAlarms());
  EXPECT_EQ(std::string(glbAlarmCntl[2].alarmMessage), "Off") << "alarm 3 at offset 672";
}

TEST_F(QuickSetupTest, AShorterRecordFillsTheStart) {
  store("AlarmData", storedAlarms().substr(0, 400));
  EXPECT_EQ(installQuickSetupSubsystem(kTitle), 1);
  EXPECT_EQ(bytesOf(glbAlarmCntl), storedAlarms().substr(0, 400) + std::string(608, '\0'));
}

TEST_F(QuickSetupTest, ALongerRecordFillsTheTableAndNoMore) {
  store("AlarmData", storedAlarms() + std::string(3000, '\x7f'));
  const TimeZoneTable zonesBefore = glbTimeZone;
  EXPECT_EQ(installQuickSetupSubsystem(kTitle), 1);
  EXPECT_EQ(bytesOf(glbAlarmCntl), storedAlarms());
  EXPECT_EQ(bytesOf(glbTimeZone), bytesOf(zonesBefore));
}

TEST_F(QuickSetupTest, TextsWithoutTerminatorAreEndedWithinTheirFields) {
  store("AlarmData", std::string(1008, 'A'));
  EXPECT_EQ(installQuickSetupSubsystem(kTitle), 1);
  for (const AlarmEntry &entry : glbAlarmCntl) {
    EXPECT_EQ(std::strlen(entry.alarmMessage), 65u);
    EXPECT_EQ(std::strlen(entry.soundFile), 259u);
    EXPECT_EQ(entry.alarmMode, ALARM_OFF);  // 0x4141 is no mode
  }
}

TEST_F(QuickSetupTest, ModesOutsideOffDailyAndOnceAreTakenAsOff) {
  AlarmControl stored{};
  stored[0].alarmMode = 3;
  stored[1].alarmMode = ALARM_ONCE;
  stored[2].alarmMode = 0xFFFF;
  stored[2].alarmTime = 60'000;
  store("AlarmData", std::string(reinterpret_cast<const char *>(stored), sizeof stored));
  EXPECT_EQ(installQuickSetupSubsystem(kTitle), 1);
  EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_OFF);
  EXPECT_EQ(glbAlarmCntl[1].alarmMode, ALARM_ONCE);
  EXPECT_EQ(glbAlarmCntl[2].alarmMode, ALARM_OFF);
  EXPECT_EQ(glbAlarmCntl[2].alarmTime, 60'000u);  // the rest of the alarm is kept
}

struct ScanCase {
  std::vector<std::string> words;
  int32_t result;
};

void PrintTo(const ScanCase &c, std::ostream *out) { *out << caseText(c.words); }

class OptionScan : public testing::TestWithParam<ScanCase> {};

TEST_P(OptionScan, StopsAtForeignArgumentsSilently) {
  const ArgumentVector arguments(GetParam().words);
  int32_t result = -1;
  const std::string printed = capturedStdout(
      [&] { result = configureQuickSetupParam(arguments.argc(), arguments.argv()); });
  EXPECT_EQ(result, GetParam().result);
  EXPECT_EQ(printed, "");
}

INSTANTIATE_TEST_SUITE_P(
    Words, OptionScan,
    testing::Values(ScanCase{{}, 1}, ScanCase{{"-gdiag-"}, 1}, ScanCase{{"-gdiagnose"}, 1},
                    ScanCase{{"/gdiag", "-glng", "-gter"}, 1}, ScanCase{{"-GDIAG"}, 0},
                    ScanCase{{"-?", "-gdiag"}, 1}, ScanCase{{"/?"}, 0},
                    ScanCase{{"-acp", "850", "-gdiag"}, 0}, ScanCase{{"-gdiag", "-acp", "850"}, 0},
                    ScanCase{{"-q"}, 0}, ScanCase{{"/qx", "-gdiag"}, 0}));

struct AlarmCase {
  uint32_t index;
  uint32_t time;
  uint16_t mode;
  const char *message;
  int32_t soundGiven;
  const char *sound;
};

void PrintTo(const AlarmCase &c, std::ostream *out) { *out << "alarm " << c.index; }

class ConfigureAlarm : public QuickSetupTest, public testing::WithParamInterface<AlarmCase> {};

TEST_P(ConfigureAlarm, CopiesOneAlarmOut) {
  store("AlarmData", storedAlarms());
  ASSERT_EQ(installQuickSetupSubsystem(kTitle), 1);
  glbAlarmCntl[2].soundGiven = 0;  // a sound file that was blank when the entry was stored
  const AlarmCase &c = GetParam();
  uint32_t time = 1;
  uint16_t mode = 1;
  int32_t soundGiven = -1;
  char message[66], sound[260];
  std::memset(message, 'x', sizeof message);
  std::memset(sound, 'x', sizeof sound);
  EXPECT_EQ(configureAlarm(c.index, &time, &mode, message, &soundGiven, sound), sound);
  EXPECT_EQ(time, c.time);
  EXPECT_EQ(mode, c.mode);
  EXPECT_EQ(std::string(message), c.message);
  EXPECT_EQ(soundGiven, c.soundGiven);
  EXPECT_EQ(std::string(sound), c.sound);
}

INSTANTIATE_TEST_SUITE_P(Alarms, ConfigureAlarm,
                         testing::Values(AlarmCase{0, 27000000, ALARM_ONCE, "Wake up", 1,
                                                   "/sounds/bell.wav"},
                                         AlarmCase{1, 86340000, ALARM_DAILY, "Late", 0, ""},
                                         AlarmCase{2, 60000, ALARM_OFF, "Off", 0, ""},
                                         AlarmCase{3, 0, ALARM_OFF, "", 0, ""}));

TEST_F(QuickSetupTest, ResettingAOnceAlarmWritesTheTableFromMemory) {
  store("AlarmData", storedAlarms());
  ASSERT_EQ(installQuickSetupSubsystem(kTitle), 1);
  std::strcpy(glbAlarmCntl[1].alarmMessage, "edited");

  EXPECT_EQ(resetOneTimeAlarm(0), 1);
  EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_OFF);
  EXPECT_EQ(glbAlarmCntl[0].alarmTime, 27000000u);
  EXPECT_EQ(storedValue("AlarmData"), bytesOf(glbAlarmCntl));
}

TEST_F(QuickSetupTest, ResettingAnyOtherAlarmChangesAndWritesNothing) {
  ASSERT_EQ(installQuickSetupSubsystem(kTitle), 0);
  std::memcpy(glbAlarmCntl, storedAlarms().data(), sizeof glbAlarmCntl);
  for (uint32_t index : {1u, 2u, 3u, 1000u}) {
    EXPECT_EQ(resetOneTimeAlarm(index), 0) << index;
  }
  EXPECT_EQ(bytesOf(glbAlarmCntl), storedAlarms());
  EXPECT_EQ(storedValue("AlarmData"), std::nullopt);
}

}  // namespace
