// Settings that the profile does not take, in the real program on a private Xvfb with openbox:
// with the profile file read-only, or its folder, the alarm setup's Accept shows one message box
// that names the profile and the reason; the accepted alarm is in force (the dialog shows it when
// it opens again), the profile keeps its older record, and the setup dialog's Accept is told in
// a box of its own.  The profile is made by the program itself ("-glogo- -xr", which stores the
// options and the version and ends), so that no other process holds it open.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commondata.h"
#include "harness/programrun.h"
#include "support/writeprotection.h"

namespace fs = std::filesystem;

namespace {

using e2e::ProgramRun;
using windowdump::child;
using windowdump::Json;
using windowdump::topLevel;

constexpr unsigned long kClock = 100, kAlarmButton = 107, kAlarmSetup = 650, kDaily = 664,
                        kTime = 105, kSetup = 500, kAccept = 1, kBoxText = 0xFFFE;

struct ProtectionCase {
  const char *name;
  bool folder;  // the profile's folder is read-only, else the file
};

void PrintTo(const ProtectionCase &c, std::ostream *out) { *out << c.name; }

class SettingsNotStoredE2e : public ::testing::TestWithParam<ProtectionCase> {
 protected:
  void SetUp() override {
    std::string why;
    if (!ProgramRun::available(&why)) GTEST_SKIP() << why;
    run_ = std::make_unique<ProgramRun>("settings-e2e");
    ASSERT_TRUE(run_->ready());
    fs::create_directories(folder());
    ASSERT_TRUE(run_->start({"-glogo-", "-xr"}, environment()));
    ASSERT_EQ(run_->process().wait(20000), 0) << "the reset did not make the profile";
    ASSERT_TRUE(fs::exists(profile()));
    // As a profile closed by its last user leaves it: the log's records are in the file, and
    // the log and its index are gone.
    fs::remove(profile().string() + "-wal");
    fs::remove(profile().string() + "-shm");
    protection_ =
        std::make_unique<tamzeltest::WriteProtection>(GetParam().folder ? folder() : profile());
    if (!protection_->holds()) GTEST_SKIP() << "nothing here stops a write";
  }
  void TearDown() override {
    if (run_) run_->process().stop();
    protection_.reset();
  }

  fs::path folder() const { return run_->folder() / "profile"; }
  fs::path profile() const { return folder() / "user.db"; }
  std::vector<std::string> environment() const {
    return {"TAMZEL_USER_PROFILE=" + profile().string(), "TZ=UTC0", "LC_ALL=C"};
  }

  // The mode of alarm 1 in the profile, read as it stands (no lock, nothing written beside it).
  int storedMode() const {
    sqlite3 *db = nullptr;
    int mode = -1;
    const std::string uri = "file:" + profile().string() + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
      sqlite3_stmt *query = nullptr;
      if (sqlite3_prepare_v2(db,
                             "SELECT value FROM profile WHERE app = 'Tamzel' AND key = 'AlarmData'",
                             -1, &query, nullptr) == SQLITE_OK &&
          sqlite3_step(query) == SQLITE_ROW &&
          sqlite3_column_bytes(query, 0) >= static_cast<int>(sizeof(AlarmEntry))) {
        AlarmEntry first{};
        std::memcpy(&first, sqlite3_column_blob(query, 0), sizeof first);
        mode = first.alarmMode;
      } else {
        mode = ALARM_OFF;  // no record: every alarm is off
      }
      sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return mode;
  }

  // The message box, if one shows: its caption and text.
  static std::optional<std::pair<std::string, std::string>> messageBox(const Json &d) {
    for (const Json &w : d["windows"]) {
      if (w["class"] == "WC_MESSAGEBOX" && w["parent"] == 0 && w["visible"] == true)
        return std::make_pair(w["text"].get<std::string>(),
                              child(d, w, kBoxText)["text"].get<std::string>());
    }
    return std::nullopt;
  }

  // Clicks a control of a top-level window and waits for a dump that satisfies the condition.
  std::optional<Json> clickAndWait(unsigned long top, unsigned long id,
                                   const std::function<bool(const Json &)> &effect) {
    return run_->actUntil(
        [&] {
          auto d = run_->dump();
          if (!d) return false;
          auto window = topLevel(*d, top);
          return window && run_->clickCentre(child(*d, *window, id));
        },
        effect);
  }

  std::unique_ptr<ProgramRun> run_;
  std::unique_ptr<tamzeltest::WriteProtection> protection_;
};

TEST_P(SettingsNotStoredE2e, AcceptTellsOnceThatTheAlarmsCannotBeStoredAndTheyStayInForce) {
  ASSERT_TRUE(run_->start({}, environment()));
  ASSERT_TRUE(run_->waitForWindow("^Tamzel$")) << "the clock window did not appear";

  // Alarm 1 daily, accepted.
  std::optional<Json> d = run_->dumpWhen([](const Json &j) {
    for (const Json &w : j["windows"])
      if (w["id"] == kClock && w["parent"] == 0 && !child(j, w, kAlarmButton).is_null())
        return true;
    return false;
  });
  ASSERT_TRUE(d.has_value());
  d = clickAndWait(kClock, kAlarmButton,
                   [](const Json &j) { return topLevel(j, kAlarmSetup).has_value(); });
  ASSERT_TRUE(d.has_value()) << "the alarm setup did not open";
  d = clickAndWait(kAlarmSetup, kDaily, [](const Json &j) {
    auto setup = topLevel(j, kAlarmSetup);
    return setup && child(j, *setup, kDaily)["checked"] == 1;
  });
  ASSERT_TRUE(d.has_value()) << "Daily was not checked";
  d = clickAndWait(kAlarmSetup, kAccept, [](const Json &j) { return messageBox(j).has_value(); });
  ASSERT_TRUE(d.has_value()) << "no message box after Accept";
  const auto [caption, text] = *messageBox(*d);
  EXPECT_EQ(caption, "Tamzel - Settings not stored");
  EXPECT_NE(text.find("Your alarms could not be stored."), std::string::npos) << text;
  EXPECT_NE(text.find("The profile " + profile().string() + " could not be written"),
            std::string::npos)
      << text;
  run_->display().saveScreenshot((run_->folder() / "not-stored.png").string());

  // Enter closes the box and the dialog; opened again, it shows alarm 1 daily.
  ASSERT_TRUE(run_->keys({"Return"}));
  d = run_->dumpWhen(
      [](const Json &j) { return !messageBox(j) && !topLevel(j, kAlarmSetup).has_value(); });
  ASSERT_TRUE(d.has_value()) << "the box or the dialog stays";
  d = clickAndWait(kClock, kAlarmButton,
                   [](const Json &j) { return topLevel(j, kAlarmSetup).has_value(); });
  ASSERT_TRUE(d.has_value()) << "the alarm setup did not open again";
  EXPECT_EQ(child(*d, *topLevel(*d, kAlarmSetup), kDaily)["checked"], 1)
      << "the accepted alarm is not in force";

  // A second Accept is not told again.
  d = clickAndWait(kAlarmSetup, kAccept,
                   [](const Json &j) { return !topLevel(j, kAlarmSetup).has_value(); });
  ASSERT_TRUE(d.has_value()) << "the dialog stays after the second Accept";
  EXPECT_FALSE(messageBox(*d).has_value());

  // The setup dialog's options are another kind, told in a box of their own.  The dialog opens
  // from the clock's menu (the right button on its time, "Set ~Preferences").
  d = run_->actUntil(
      [&] {
        auto now = run_->dump();
        if (!now) return false;
        auto clock = topLevel(*now, kClock);
        return clock && run_->clickCentre(child(*now, *clock, kTime), 3) && run_->keys({"p"});
      },
      [](const Json &j) { return topLevel(j, kSetup).has_value(); });
  ASSERT_TRUE(d.has_value()) << "the setup dialog did not open";
  d = clickAndWait(kSetup, kAccept, [](const Json &j) { return messageBox(j).has_value(); });
  ASSERT_TRUE(d.has_value()) << "no message box after the setup's Accept";
  EXPECT_NE(messageBox(*d)->second.find("Your options could not be stored."), std::string::npos)
      << messageBox(*d)->second;
  ASSERT_TRUE(run_->keys({"Return"}));
  EXPECT_TRUE(run_->dumpWhen([](const Json &j) {
                    return !messageBox(j) && !topLevel(j, kSetup).has_value();
                  })
                  .has_value());
  EXPECT_EQ(storedMode(), ALARM_OFF) << "the profile took the alarm";
}

INSTANTIATE_TEST_SUITE_P(ReadOnly, SettingsNotStoredE2e,
                         ::testing::Values(ProtectionCase{"file", false},
                                           ProtectionCase{"folder", true}),
                         [](const ::testing::TestParamInfo<ProtectionCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
