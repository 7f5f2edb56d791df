// The alarm setup dialog on the headless backend: the time in 24- and 12-hour style both ways,
// the quick-time menu (from the picture button and from mouse button 2, at every opening),
// switching alarms, Accept storing the table, Cancel restoring it (also with no stored record
// and with a once-alarm that rang meanwhile), the controls of an alarm that is off, the sound
// and message fields with their limits, the sound file dialog, the keyboard and F1.
#include <time.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commondata.h"
#include "config/dialogfixture.h"
#include "quicksetupinterface.h"
#include "support/helpedclock.h"
#include "support/profilelock.h"

namespace {

using tamzeltest::ModalSteps;

constexpr const char *kTitle = "Tamzel Alarm Test";
constexpr ULONG kDialog = 650;
constexpr ULONG kAlarms = 662, kOff = 663, kDaily = 664, kOnce = 665;
constexpr ULONG kHour = 666, kMinute = 667, kNoon = 668, kSound = 671, kFind = 672, kMessage = 674,
                kQuickTime = 679;
constexpr USHORT kAccepted = 0, kCancelled = 1;
constexpr uint32_t kMinuteMs = 60000, kHourMs = 60 * kMinuteMs;

AlarmEntry alarm(uint32_t time, uint16_t mode, const char *message, const char *sound) {
  AlarmEntry entry{};
  entry.alarmTime = time;
  entry.alarmMode = mode;
  std::snprintf(entry.alarmMessage, sizeof entry.alarmMessage, "%s", message);
  std::snprintf(entry.soundFile, sizeof entry.soundFile, "%s", sound);
  entry.soundGiven = sound[0] != '\0' ? 1 : 0;
  return entry;
}

std::string bytes(const AlarmControl &alarms) {
  return std::string(reinterpret_cast<const char *>(alarms), sizeof(AlarmControl));
}

// The stored record, or "(none)".
std::string storedRecord() {
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, kTitle, "AlarmData", &size)) return "(none)";
  std::string value(size, '\0');
  PrfQueryProfileData(HINI_USERPROFILE, kTitle, "AlarmData", value.data(), &size);
  return value;
}

class QuickSetupDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    PmSetMessageBoxAnswer(MBID_IGNORE);
    useStyle(24);
    installQuickSetupSubsystem(kTitle);
  }
  void TearDown() override {
    PmSetMessageBoxAnswer(0);
    DialogTest::TearDown();
  }

  static void useStyle(int hours) {
    PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iTime", hours == 24 ? "1" : "0");
    PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sTime", hours == 24 ? ":" : ".");
  }

  static void store(const AlarmControl &alarms) {
    ASSERT_TRUE(
        PrfWriteProfileData(HINI_USERPROFILE, kTitle, "AlarmData", alarms, sizeof(AlarmControl)));
  }

  USHORT run(std::deque<ModalSteps::Step> steps, HWND owner = HWND_DESKTOP) {
    ModalSteps driver(hab_, std::move(steps));
    return showQuickSetupDialog(owner, 0, kTitle);
  }

  static HWND dialog() { return topLevel(kDialog); }
  static HWND control(ULONG id) { return WinWindowFromID(dialog(), id); }
  void settle() { PmProcessPending(hab_); }

  static LONG spin(ULONG id) {
    LONG value = -1;
    WinSendMsg(control(id), SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return value;
  }
  static void setSpin(ULONG id, LONG value) {
    WinSendMsg(control(id), SPBM_SETCURRENTVALUE, MPFROMLONG(value), MPVOID);
  }
  static USHORT noonColumn() {
    return SHORT2FROMMR(WinSendMsg(control(kNoon), VM_QUERYSELECTEDITEM, MPVOID, MPVOID));
  }
  static std::string text(ULONG id) {
    char buffer[1024] = {};
    WinQueryWindowText(control(id), sizeof buffer, buffer);
    return buffer;
  }
  static bool checked(ULONG id) {
    return LONGFROMMR(WinSendMsg(control(id), BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
  }
  static ULONG focusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
  static HWND focusControl() {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    while (focus != NULLHANDLE && WinQueryWindow(focus, QW_PARENT) != dialog())
      focus = WinQueryWindow(focus, QW_PARENT);
    return focus;
  }

  // Picks an alarm as the user does, with a click on its row of the value set.
  void pickAlarm(int number) {
    SWP swp{};
    WinQueryWindowPos(control(kAlarms), &swp);
    POINTL at{swp.cx / 2, swp.cy - swp.cy * (2 * number - 1) / 6};
    WinMapWindowPoints(control(kAlarms), HWND_DESKTOP, &at, 1);
    PmInjectClick(at.x, at.y, 1);
    settle();
  }
  void clickOn(ULONG id, ULONG button = 1) {
    SWP swp{};
    WinQueryWindowPos(control(id), &swp);
    POINTL at{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(control(id), HWND_DESKTOP, &at, 1);
    PmInjectClick(at.x, at.y, button);
    settle();
  }
  void press(ULONG vk, ULONG flags = 0) {
    PmInjectKey(vk, 0, flags);
    settle();
  }
  void type(ULONG id, const std::string &typed) {
    WinSetFocus(HWND_DESKTOP, control(id));
    WinSendMsg(control(id), EM_SETSEL, MPFROM2SHORT(0, 2048), MPVOID);
    press(VK_DELETE);
    PmInjectText(typed.c_str());
    settle();
  }
};

// ---- The time ----

struct ShownTime {
  uint32_t stored;
  LONG hour, minute;
  USHORT noon;  // 1 AM, 2 PM; 0 when the style has none
};

TEST_F(QuickSetupDialogTest, TwentyFourHourStyleShowsAndStoresWholeMinutes) {
  const ShownTime cases[] = {
      {0, 0, 0, 0}, {86340000, 23, 59, 0}, {13 * kHourMs + 5 * kMinuteMs + 59999, 13, 5, 0}};
  AlarmControl stored{};
  for (int i = 0; i < 3; ++i) stored[i] = alarm(cases[i].stored, ALARM_DAILY, "", "");
  store(stored);
  std::vector<ShownTime> shown;
  LONG upper = 0, lower = -1;
  bool noonEnabled = true;
  const USHORT result = run({[&] {
    WinSendMsg(control(kHour), SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
    noonEnabled = WinIsWindowEnabled(control(kNoon));
    for (int number = 1; number <= 3; ++number) {
      pickAlarm(number);
      shown.push_back({0, spin(kHour), spin(kMinute), 0});
    }
    setSpin(kHour, 7);
    setSpin(kMinute, 30);
    clickOn(DID_OK);
  }});
  EXPECT_EQ(result, kAccepted);
  EXPECT_EQ(upper, 23);
  EXPECT_EQ(lower, 0);
  EXPECT_FALSE(noonEnabled);
  ASSERT_EQ(shown.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i].hour, cases[i].hour) << i;
    EXPECT_EQ(shown[i].minute, cases[i].minute) << i;
  }
  EXPECT_EQ(glbAlarmCntl[0].alarmTime, 0u);
  EXPECT_EQ(glbAlarmCntl[1].alarmTime, 86340000u);
  EXPECT_EQ(glbAlarmCntl[2].alarmTime, 7 * kHourMs + 30 * kMinuteMs);
  EXPECT_EQ(storedRecord(), bytes(glbAlarmCntl));
}

TEST_F(QuickSetupDialogTest, TwelveHourStyleShowsTheClockFaceHourWithAmOrPm) {
  useStyle(12);
  const ShownTime cases[] = {
      {30 * kMinuteMs, 12, 30, 1}, {13 * kHourMs + 5 * kMinuteMs, 1, 5, 2}, {86340000, 11, 59, 2}};
  AlarmControl stored{};
  for (int i = 0; i < 3; ++i) stored[i] = alarm(cases[i].stored, ALARM_ONCE, "", "");
  store(stored);
  std::vector<ShownTime> shown;
  LONG upper = 0;
  bool noonEnabled = false;
  run({[&] {
    WinSendMsg(control(kHour), SPBM_QUERYLIMITS, MPFROMP(&upper), MPVOID);
    noonEnabled = WinIsWindowEnabled(control(kNoon));
    for (int number = 3; number >= 1; --number) {
      pickAlarm(number);
      shown.insert(shown.begin(), {0, spin(kHour), spin(kMinute), noonColumn()});
    }
    PmInjectKey(VK_ESC, 0, 0);
  }});
  EXPECT_EQ(upper, 12);
  EXPECT_TRUE(noonEnabled);
  ASSERT_EQ(shown.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i].hour, cases[i].hour) << i;
    EXPECT_EQ(shown[i].minute, cases[i].minute) << i;
    EXPECT_EQ(shown[i].noon, cases[i].noon) << i;
  }
}

TEST_F(QuickSetupDialogTest, TwelveHourStyleStoresTwelveAndZeroAsTheHourOfNoonOrMidnight) {
  useStyle(12);
  struct Entered {
    LONG hour;
    USHORT noon;
    uint32_t stored;
  };
  const Entered cases[] = {{12, 1, 0},           {12, 2, 12 * kHourMs}, {0, 1, 0},
                           {0, 2, 12 * kHourMs}, {7, 2, 19 * kHourMs},  {11, 1, 11 * kHourMs}};
  store(AlarmControl{alarm(0, ALARM_DAILY, "", ""), alarm(0, ALARM_DAILY, "", ""), {}});
  std::vector<uint32_t> storedTimes;
  run({[&] {
    for (const Entered &c : cases) {
      setSpin(kHour, c.hour);
      setSpin(kMinute, 0);
      clickOn(kNoon);  // focus first, then the choice of the case
      WinSendMsg(control(kNoon), VM_SELECTITEM, MPFROM2SHORT(1, c.noon), MPVOID);
      pickAlarm(2);  // stores alarm 1
      storedTimes.push_back(glbAlarmCntl[0].alarmTime);
      pickAlarm(1);
    }
    clickOn(DID_CANCEL);
  }});
  ASSERT_EQ(storedTimes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(storedTimes[i], cases[i].stored) << cases[i].hour << " column " << cases[i].noon;
}

// ---- The quick-time menu ----

std::vector<std::string> menuTexts(HWND menu) {
  std::vector<std::string> texts;
  const LONG count = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < count; ++i) {
    const USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0));
    char text[32] = {};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
    texts.emplace_back(std::to_string(id) + " " + text);
  }
  return texts;
}

// The open popup menu, or 0.
HWND openMenu() {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  char cls[16] = {};
  WinQueryClassName(focus, sizeof cls, cls);
  return std::strcmp(cls, WC_MENU) == 0 && WinIsWindowVisible(focus) ? focus : NULLHANDLE;
}

int64_t localEpochMs(int hour, int minute, int second) {
  struct tm day {};
  day.tm_year = 2026 - 1900;
  day.tm_mon = 2;
  day.tm_mday = 14;
  day.tm_hour = hour;
  day.tm_min = minute;
  day.tm_sec = second;
  day.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&day)) * 1000;
}

TEST_F(QuickSetupDialogTest, TheQuickTimeMenuListsItsTimesAndEscapeIsHighlighted) {
  const std::vector<std::string> expected24 = {
      "652 Escape",  "0 in 5 min.", "1 in 10 min.", "2 in 15 min.", "3 in 20 min.", "4 at 09:00",
      "5 at 09:30",  "6 at 10:00",  "7 at 10:30",   "8 at 11:00",   "9 at 11:30",   "10 at 12:00",
      "11 at 12:30", "12 at 13:00", "13 at 13:30",  "14 at 14:00",  "15 at 14:30",  "16 at 15:00",
      "17 at 15:30", "18 at 16:00", "19 at 16:30",  "20 at 17:00",  "21 at 17:30",  "22 at 18:00",
      "23 at 18:30", "24 at 19:00", "25 at 19:30"};
  store(AlarmControl{alarm(0, ALARM_DAILY, "", ""), {}, {}});
  std::vector<std::string> texts;
  USHORT highlighted = 0;
  run({[&] {
    clickOn(kQuickTime);
    const HWND menu = openMenu();
    ASSERT_NE(menu, NULLHANDLE);
    texts = menuTexts(menu);
    highlighted = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPVOID, MPVOID));
    press(VK_NEWLINE);  // on "Escape": nothing
    EXPECT_EQ(openMenu(), NULLHANDLE);
    clickOn(DID_CANCEL);
  }});
  EXPECT_EQ(texts, expected24);
  EXPECT_EQ(highlighted, 652);

  useStyle(12);
  run({[&] {
    clickOn(kHour, 2);
    const HWND menu = openMenu();
    ASSERT_NE(menu, NULLHANDLE);
    texts = menuTexts(menu);
    press(VK_ESC);
    clickOn(DID_CANCEL);
  }});
  ASSERT_EQ(texts.size(), 27u);
  EXPECT_EQ(texts[5], "4 at 09.00");
  EXPECT_EQ(texts[12], "11 at 12.30");
  EXPECT_EQ(texts[13], "12 at 01.00");
  EXPECT_EQ(texts[26], "25 at 07.30");
}

// A quick time chosen with the keyboard sets hour, minute and AM/PM; a time from now leaves the
// seconds out and runs past midnight into the next day's hours.
TEST_F(QuickSetupDialogTest, AChosenQuickTimeSetsTheTime) {
  struct QuickCase {
    int hours;  // style
    int64_t now;
    int downs;  // from "Escape" to the item
    LONG hour, minute;
    USHORT noon;
    uint32_t stored;
  };
  const QuickCase cases[] = {
      {24, localEpochMs(10, 42, 50), 2, 10, 52, 0, 10 * kHourMs + 52 * kMinuteMs},
      {24, localEpochMs(23, 58, 40), 1, 0, 3, 0, 3 * kMinuteMs},
      {12, localEpochMs(23, 58, 40), 1, 12, 3, 1, 3 * kMinuteMs},
      {12, localEpochMs(8, 0, 0), 26, 7, 30, 2, 19 * kHourMs + 30 * kMinuteMs},
      {24, localEpochMs(8, 0, 0), 26, 19, 30, 0, 19 * kHourMs + 30 * kMinuteMs},
  };
  for (const QuickCase &c : cases) {
    useStyle(c.hours);
    PmClockSet(c.now);
    store(AlarmControl{alarm(6 * kHourMs, ALARM_ONCE, "", ""), {}, {}});
    LONG hour = -1, minute = -1;
    USHORT noon = 0;
    // Every opening has the menu, the second and later ones too.
    run({[&] {
      WinSetFocus(HWND_DESKTOP, control(kQuickTime));
      press(VK_SPACE);
      ASSERT_NE(openMenu(), NULLHANDLE);
      for (int i = 0; i < c.downs; ++i) press(VK_DOWN);
      press(VK_NEWLINE);
      hour = spin(kHour);
      minute = spin(kMinute);
      noon = noonColumn();
      press(VK_NEWLINE);  // the focus is back on the picture button: it opens the menu again
      press(VK_ESC);
      clickOn(DID_OK);
    }});
    const std::string name = std::to_string(c.hours) + "h, " + std::to_string(c.downs);
    EXPECT_EQ(hour, c.hour) << name;
    EXPECT_EQ(minute, c.minute) << name;
    if (c.hours == 12) {
      EXPECT_EQ(noon, c.noon) << name;
    }
    EXPECT_EQ(glbAlarmCntl[0].alarmTime, c.stored) << name;
  }
}

// ---- Switching, Accept and Cancel ----

TEST_F(QuickSetupDialogTest, SwitchingAlarmsKeepsTheEditsAndCancelRestoresTheStoredTable) {
  const AlarmControl stored = {alarm(7 * kHourMs, ALARM_ONCE, "Wake up", "/sounds/bell.wav"),
                               alarm(12 * kHourMs, ALARM_DAILY, "Lunch", ""),
                               alarm(0, ALARM_OFF, "", "")};
  store(stored);
  installQuickSetupSubsystem(kTitle);
  std::string messageBack;
  LONG hourBack = -1;
  bool dailyBack = false;
  const USHORT result = run({[&] {
    setSpin(kHour, 8);
    clickOn(kDaily);
    type(kMessage, "Changed");
    pickAlarm(2);
    type(kMessage, "Changed too");
    pickAlarm(1);
    hourBack = spin(kHour);
    messageBack = text(kMessage);
    dailyBack = checked(kDaily);
    EXPECT_EQ(glbAlarmCntl[1].alarmMessage, std::string("Changed too"));
    clickOn(DID_CANCEL);
  }});
  EXPECT_EQ(result, kCancelled);
  EXPECT_EQ(hourBack, 8);
  EXPECT_EQ(messageBack, "Changed");
  EXPECT_TRUE(dailyBack);
  EXPECT_EQ(bytes(glbAlarmCntl), bytes(stored));
  EXPECT_EQ(storedRecord(), bytes(stored));
}

// Without a stored record nothing can be read back: Cancel still drops the edits.
TEST_F(QuickSetupDialogTest, CancelWithoutAStoredRecordDropsTheEdits) {
  run({[&] {
    clickOn(kOnce);
    setSpin(kHour, 9);
    clickOn(DID_CANCEL);
  }});
  EXPECT_EQ(bytes(glbAlarmCntl), std::string(sizeof(AlarmControl), '\0'));
  EXPECT_EQ(storedRecord(), "(none)");
}

// A once-alarm that rings while the dialog is open writes the table with the edits the dialog
// has stored; Cancel then reads those edits back, and the rung alarm stays off.
TEST_F(QuickSetupDialogTest, AOnceAlarmRingingMeanwhileStoresTheEditsThatCancelKeeps) {
  store(AlarmControl{
      alarm(7 * kHourMs, ALARM_DAILY, "", ""), alarm(8 * kHourMs, ALARM_ONCE, "Go", ""), {}});
  run({[&] {
    type(kMessage, "Edited");
    pickAlarm(3);  // alarm 1 stored into the table
    EXPECT_EQ(resetOneTimeAlarm(1), 1);
    clickOn(DID_CANCEL);
  }});
  EXPECT_EQ(glbAlarmCntl[0].alarmMessage, std::string("Edited"));
  EXPECT_EQ(glbAlarmCntl[1].alarmMode, ALARM_OFF);
  EXPECT_EQ(storedRecord(), bytes(glbAlarmCntl));
}

// The once-alarm that rang while the dialog is open is switched off only where it still holds
// the time it rang at: an alarm the user has moved (stored into the table when another alarm
// was picked, or only in the shown controls) stays as the user set it, and Accept stores it so;
// an alarm shown as it rang is shown off, so that Accept keeps it off.
TEST_F(QuickSetupDialogTest, AOnceAlarmRingingMeanwhileIsSwitchedOffOnlyWhereItHoldsItsTime) {
  const uint32_t rang = 7 * kHourMs + 28 * kMinuteMs;
  struct Case {
    const char *what;
    LONG hour;        // set in the dialog before the alarm rings; -1: left as it is
    bool pickSecond;  // alarm 2 picked, which stores alarm 1 into the table
    uint16_t mode;    // alarm 1 as Accept stores it
    uint32_t time;
  } cases[] = {
      {"moved, and another alarm picked", 9, true, ALARM_ONCE, rang + 2 * kHourMs},
      {"moved in the shown controls", 9, false, ALARM_ONCE, rang + 2 * kHourMs},
      {"shown as it rang", -1, false, ALARM_OFF, rang},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    store(AlarmControl{alarm(rang, ALARM_ONCE, "Stand up", ""), {}, {}});
    installQuickSetupSubsystem(kTitle);
    bool offShown = false;
    run({[&] {
      if (c.hour >= 0) setSpin(kHour, c.hour);
      if (c.pickSecond) pickAlarm(2);
      resetOneTimeAlarmAt(0, rang);
      settle();
      offShown = checked(kOff);
      clickOn(DID_OK);
    }});
    if (!c.pickSecond) {
      EXPECT_EQ(offShown, c.mode == ALARM_OFF);  // what the shown alarm's controls say
    }
    AlarmControl stored{};
    ULONG size = sizeof stored;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, kTitle, "AlarmData", stored, &size));
    EXPECT_EQ(stored[0].alarmMode, c.mode);
    EXPECT_EQ(stored[0].alarmTime, c.time);
  }
}

// With a profile that can be neither read nor written, Cancel goes back to the table the dialog
// opened with, and a once-alarm that rang meanwhile stays off.
class QuickSetupWithoutProfileTest : public QuickSetupDialogTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_.file("user.db"));
    QuickSetupDialogTest::SetUp();
  }
};

TEST_F(QuickSetupWithoutProfileTest, CancelGoesBackToTheTableAtOpening) {
  const AlarmEntry once = alarm(7 * kHourMs, ALARM_ONCE, "Wake up", "");
  glbAlarmCntl[0] = once;  // accepted before, but the profile took nothing
  int written = -1;
  run({[&] {
    type(kMessage, "Edited");
    pickAlarm(2);
    written = resetOneTimeAlarm(0);
    clickOn(DID_CANCEL);
  }});
  EXPECT_EQ(written, 0);
  EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_OFF);
  EXPECT_STREQ(glbAlarmCntl[0].alarmMessage, "Wake up");
  EXPECT_EQ(glbAlarmCntl[0].alarmTime, once.alarmTime);
}

// With another program holding the profile's lock, Accept cannot store the alarms: the user is
// told once in the run, with the profile and the reason, and the accepted alarms are in force
// (the table, the dialog when it opens again, what Cancel goes back to) while the profile keeps
// its older record; once the profile takes them, they are stored.
class QuickSetupLockedProfileTest : public QuickSetupDialogTest {
 protected:
  static std::pair<std::string, std::string> lastBox() {
    char caption[64] = {}, text[1024] = {};
    PmQueryLastMessageBox(caption, sizeof caption, text, sizeof text);
    return {caption, text};
  }
  std::string profile() const { return folder_.file("user.db").string(); }
};

TEST_F(QuickSetupLockedProfileTest, AlarmsThatCannotBeStoredAreToldOnceAndStayInForce) {
  const AlarmControl before{alarm(7 * kHourMs, ALARM_OFF, "Wake up", ""),
                            alarm(0, ALARM_OFF, "", ""), alarm(0, ALARM_OFF, "", "")};
  store(before);
  auto lock = std::make_unique<tamzeltest::ProfileLock>(profile());
  ASSERT_TRUE(lock->held());

  EXPECT_EQ(run({[&] {
              clickOn(kDaily);
              clickOn(DID_OK);
            }}),
            kAccepted);
  const auto [caption, text] = lastBox();
  EXPECT_EQ(caption, "Tamzel - Settings not stored");
  EXPECT_NE(text.find("Your alarms could not be stored."), std::string::npos) << text;
  EXPECT_NE(text.find("The profile " + profile() +
                      " could not be written: another program holds its lock"),
            std::string::npos)
      << text;
  EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_DAILY);
  EXPECT_EQ(storedRecord(), bytes(before));

  // Opened again, the dialog shows the accepted alarm, and Cancel goes back to it.
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "after the first", "marker", 0, MB_OK);
  bool dailyShown = false;
  run({[&] {
    dailyShown = checked(kDaily);
    type(kMessage, "Edited");
    clickOn(DID_CANCEL);
  }});
  EXPECT_TRUE(dailyShown) << "the dialog went back to the profile's older record";
  EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_DAILY);
  EXPECT_STREQ(glbAlarmCntl[0].alarmMessage, "Wake up");

  // A second failure is not told again.
  run({[&] { clickOn(DID_OK); }});
  EXPECT_EQ(lastBox().first, "marker");

  lock.reset();
  run({[&] { clickOn(DID_OK); }});
  EXPECT_EQ(storedRecord(), bytes(glbAlarmCntl));
}

// A once-alarm that switches itself off while the profile is locked: the switch-off is told
// without waiting for the user (the scheduler waits for the main thread, which calls it), the
// alarm stays off for the run, and the profile keeps its older record.
TEST_F(QuickSetupLockedProfileTest, ASwitchOffThatCannotBeStoredIsToldWithoutWaiting) {
  const AlarmControl before{alarm(0, ALARM_OFF, "", ""), alarm(8 * kHourMs, ALARM_ONCE, "Go", ""),
                            alarm(0, ALARM_OFF, "", "")};
  store(before);
  installQuickSetupSubsystem(kTitle);
  auto lock = std::make_unique<tamzeltest::ProfileLock>(profile());
  ASSERT_TRUE(lock->held());

  // The box really shows; a timer of the main thread closes it, noting whether the switch-off
  // had returned by then.
  PmSetMessageBoxAnswer(0);
  static bool returned = false, boxAfterReturn = false, boxSeen = false;
  returned = boxAfterReturn = boxSeen = false;
  ASSERT_TRUE(WinRegisterClass(
      hab_, "QsBoxCloser",
      [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        if (msg == WM_TIMER && active != NULLHANDLE && active != hwnd) {
          boxSeen = true;
          boxAfterReturn = returned;
          PmInjectKey(VK_NEWLINE, 0, 0);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      },
      0, 0));
  const HWND closer = WinCreateWindow(HWND_OBJECT, "QsBoxCloser", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                                      nullptr, nullptr);
  WinStartTimer(hab_, closer, 1, 20);
  EXPECT_EQ(resetOneTimeAlarm(1), 0);
  returned = true;
  for (int turn = 0; turn < 500 && !boxSeen; ++turn) {
    PmProcessPending(hab_);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  WinDestroyWindow(closer);
  PmSetMessageBoxAnswer(MBID_IGNORE);
  EXPECT_TRUE(boxSeen) << "no box";
  EXPECT_TRUE(boxAfterReturn) << "the switch-off waited for the user";
  const auto [caption, text] = lastBox();
  EXPECT_NE(text.find("Alarm 2 rang and switched itself off, but this could not be stored."),
            std::string::npos)
      << text;

  EXPECT_EQ(glbAlarmCntl[1].alarmMode, ALARM_OFF);
  EXPECT_EQ(storedRecord(), bytes(before));
  bool offShown = false;
  run({[&] {
    pickAlarm(2);
    offShown = checked(kOff);
    clickOn(DID_CANCEL);
  }});
  EXPECT_TRUE(offShown) << "alarm 2 is on again";
  EXPECT_EQ(glbAlarmCntl[1].alarmMode, ALARM_OFF);
}

TEST_F(QuickSetupDialogTest, AcceptStoresEveryAlarmWithItsSoundAndMessage) {
  store(AlarmControl{alarm(0, ALARM_OFF, "", ""), alarm(0, ALARM_OFF, "", ""),
                     alarm(0, ALARM_OFF, "", "")});
  std::string noSound;
  const std::string blanks(5, ' ');
  const USHORT result = run({[&] {
    noSound = text(kSound);
    clickOn(kDaily);  // alarm 1 keeps "System Speakers"
    pickAlarm(2);
    clickOn(kOnce);
    type(kSound, "/home/me/my sounds/ring tone.wav");
    type(kMessage, "Call home");
    pickAlarm(3);
    clickOn(kOnce);
    type(kSound, blanks);
    clickOn(DID_OK);
  }});
  EXPECT_EQ(result, kAccepted);
  EXPECT_EQ(noSound, "System Speakers");
  EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_DAILY);
  EXPECT_STREQ(glbAlarmCntl[0].soundFile, "System Speakers");
  EXPECT_EQ(glbAlarmCntl[0].soundGiven, 1);
  EXPECT_EQ(glbAlarmCntl[1].alarmMode, ALARM_ONCE);
  EXPECT_STREQ(glbAlarmCntl[1].soundFile, "/home/me/my sounds/ring tone.wav");
  EXPECT_EQ(glbAlarmCntl[1].soundGiven, 1);
  EXPECT_STREQ(glbAlarmCntl[1].alarmMessage, "Call home");
  EXPECT_EQ(glbAlarmCntl[2].soundFile, blanks);
  EXPECT_EQ(glbAlarmCntl[2].soundGiven, 0);
  EXPECT_EQ(storedRecord(), bytes(glbAlarmCntl));
}

// The message field takes 50 characters; stored texts are cut to their fields, never inside a
// UTF-8 character; a path of 258 characters is stored whole.
TEST_F(QuickSetupDialogTest, TextsAreCutToTheirFieldsAndNeverInsideACharacter) {
  AlarmControl stored{};
  stored[0] = alarm(0, ALARM_DAILY, std::string(65, 'M').c_str(), std::string(259, 's').c_str());
  store(stored);
  std::string shownMessage;
  const std::string path258 = "/" + std::string(257, 'p');
  std::string umlauts;
  for (int i = 0; i < 50; ++i) umlauts += "\xC3\xA4";
  run({[&] {
    shownMessage = text(kMessage);
    clickOn(kMessage);
    PmInjectText(std::string(20, 'x').c_str());  // past the limit
    settle();
    pickAlarm(2);
    EXPECT_EQ(glbAlarmCntl[0].alarmMessage, std::string(50, 'M'));
    EXPECT_EQ(glbAlarmCntl[0].soundFile, std::string(258, 's'));
    clickOn(kDaily);
    WinSetDlgItemText(dialog(), kSound, path258.c_str());
    WinSetDlgItemText(dialog(), kMessage, umlauts.c_str());
    clickOn(DID_OK);
  }});
  EXPECT_EQ(shownMessage, std::string(50, 'M'));
  EXPECT_EQ(glbAlarmCntl[1].soundFile, path258);
  EXPECT_EQ(std::string(glbAlarmCntl[1].alarmMessage), umlauts.substr(0, 62));
}

// ---- The controls of an alarm that is off ----

TEST_F(QuickSetupDialogTest, OffDisablesTheAlarmsControlsAndDailyOrOnceEnablesThem) {
  const ULONG controls[] = {kSound, kMessage, kFind, kMinute, kHour, kQuickTime};
  for (int hours : {24, 12}) {
    useStyle(hours);
    store(AlarmControl{alarm(0, ALARM_OFF, "", ""), {}, {}});
    std::vector<bool> off, daily, once;
    bool noonDaily = false, alarmsOff = false;
    run({[&] {
      for (ULONG id : controls) off.push_back(WinIsWindowEnabled(control(id)));
      alarmsOff = WinIsWindowEnabled(control(kAlarms)) && WinIsWindowEnabled(control(kOnce));
      clickOn(kDaily);
      for (ULONG id : controls) daily.push_back(WinIsWindowEnabled(control(id)));
      noonDaily = WinIsWindowEnabled(control(kNoon));
      clickOn(kOnce);
      for (ULONG id : controls) once.push_back(WinIsWindowEnabled(control(id)));
      clickOn(kOff);
      EXPECT_FALSE(WinIsWindowEnabled(control(kNoon)));
      clickOn(DID_CANCEL);
    }});
    EXPECT_EQ(off, std::vector<bool>(6, false)) << hours;
    EXPECT_EQ(daily, std::vector<bool>(6, true)) << hours;
    EXPECT_EQ(once, std::vector<bool>(6, true)) << hours;
    EXPECT_TRUE(alarmsOff) << hours;
    EXPECT_EQ(noonDaily, hours == 12);
  }
}

// ---- The sound file dialog ----

TEST_F(QuickSetupDialogTest, FindPutsTheChosenPathWithItsBlanksIntoTheAlarm) {
  std::filesystem::create_directories(folder_.file("my sounds"));
  folder_.write("my sounds/ring tone.wav", "RIFF");
  folder_.write("my sounds/notes.txt", "no sound");
  store(AlarmControl{alarm(0, ALARM_DAILY, "", "/old.wav"), {}, {}});
  std::string cancelled, chosen, title;
  std::vector<std::string> files;
  // The button's command, as its click posts it: the file dialog's loop then runs the steps.
  auto find = [] { WinPostMsg(dialog(), WM_COMMAND, MPFROMSHORT(kFind), MPFROM2SHORT(1, TRUE)); };
  run({find,
       [&] {  // inside the file dialog's loop
         const HWND files_dialog = WinQueryActiveWindow(HWND_DESKTOP);
         char buffer[128] = {};
         WinQueryWindowText(files_dialog, sizeof buffer, buffer);
         title = buffer;
         PmInjectKey(VK_ESC, 0, 0);
       },
       [&] {
         cancelled = text(kSound);
         EXPECT_STREQ(glbAlarmCntl[0].soundFile, "/old.wav");
         find();
       },
       [&] {
         const HWND filesDialog = WinQueryActiveWindow(HWND_DESKTOP);
         WinSetDlgItemText(filesDialog, 258, "my sounds");
         PmInjectKey(VK_NEWLINE, 0, 0);  // into the folder
         settle();
         const HWND list = WinWindowFromID(filesDialog, 264);
         const LONG count = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
         for (LONG i = 0; i < count; ++i) {
           char name[64] = {};
           WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof name), MPFROMP(name));
           files.emplace_back(name);
         }
         WinSetDlgItemText(filesDialog, 258, "ring tone.wav");
         PmInjectKey(VK_NEWLINE, 0, 0);
       },
       [&] {
         chosen = text(kSound);
         clickOn(DID_OK);
       }});
  const std::string path =
      (std::filesystem::canonical(folder_.path()) / "my sounds/ring tone.wav").string();
  EXPECT_EQ(title, "Select Sound File to Play");
  EXPECT_EQ(cancelled, "/old.wav");
  EXPECT_EQ(files, std::vector<std::string>{"ring tone.wav"});
  EXPECT_EQ(chosen, path);
  EXPECT_EQ(glbAlarmCntl[0].soundFile, path);
  EXPECT_EQ(glbAlarmCntl[0].soundGiven, 1);
}

// ---- The keyboard ----

TEST_F(QuickSetupDialogTest, KeyboardPicksTheAlarmMovesByTabAndEnterAccepts) {
  store(AlarmControl{alarm(7 * kHourMs, ALARM_DAILY, "One", ""),
                     alarm(8 * kHourMs, ALARM_ONCE, "Two", ""), alarm(0, ALARM_OFF, "", "")});
  ULONG start = 0;
  std::string afterDown;
  std::vector<ULONG> tabs, backTabs;
  ULONG modeAfterUp = 0;
  const USHORT result = run({[&] {
    start = focusId();
    press(VK_DOWN);  // alarm 2
    afterDown = text(kMessage);
    for (int i = 0; i < 11; ++i) {
      press(VK_TAB);
      tabs.push_back(WinQueryWindowUShort(focusControl(), QWS_ID));
    }
    press(VK_TAB, KC_SHIFT);
    backTabs.push_back(WinQueryWindowUShort(focusControl(), QWS_ID));
    press(VK_BACKTAB);
    backTabs.push_back(WinQueryWindowUShort(focusControl(), QWS_ID));
    WinSetFocus(HWND_DESKTOP, control(kOnce));
    press(VK_DOWN);  // Once to Daily, as they are drawn
    modeAfterUp = focusId();
    WinSetFocus(HWND_DESKTOP, control(kHour));
    press(VK_UP);  // 08 to 09
    press(VK_NEWLINE);
  }});
  EXPECT_EQ(start, kAlarms);
  EXPECT_EQ(afterDown, "Two");
  // The alarm shown is once: the mode place is "Once"; 24-hour style skips AM/PM.
  EXPECT_EQ(tabs, (std::vector<ULONG>{kOnce, kHour, kMinute, kQuickTime, kSound, kFind, kMessage,
                                      DID_OK, DID_CANCEL, kAlarms, kOnce}));
  EXPECT_EQ(backTabs, (std::vector<ULONG>{kAlarms, DID_CANCEL}));
  EXPECT_EQ(modeAfterUp, kDaily);
  EXPECT_EQ(result, kAccepted);
  EXPECT_EQ(glbAlarmCntl[1].alarmMode, ALARM_DAILY);
  EXPECT_EQ(glbAlarmCntl[1].alarmTime, 9 * kHourMs);
  EXPECT_EQ(storedRecord(), bytes(glbAlarmCntl));
}

TEST_F(QuickSetupDialogTest, EscapeCancels) {
  store(AlarmControl{alarm(7 * kHourMs, ALARM_DAILY, "One", ""), {}, {}});
  const std::string before = storedRecord();
  const USHORT result = run({[&] {
    clickOn(kOff);
    press(VK_ESC);
  }});
  EXPECT_EQ(result, kCancelled);
  EXPECT_EQ(glbAlarmCntl[0].alarmMode, ALARM_DAILY);
  EXPECT_EQ(storedRecord(), before);
}

// F1 reaches the program's help instance through the dialog's owner and shows panel 650.
TEST_F(QuickSetupDialogTest, F1ShowsTheAlarmSetupHelp) {
  tamzeltest::HelpedClock clock(hab_, 650);
  ASSERT_TRUE(clock.ok());
  std::string shown;
  run({[&] { press(VK_F1); },
       [&] {
         shown = clock.takeShownPanel();
         settle();
         WinSendMsg(dialog(), WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID);
       }},
      clock.window());
  EXPECT_EQ(shown.rfind("The alarm setup dialog", 0), 0u) << shown;
}

// ---- The look ----

TEST_F(QuickSetupDialogTest, TheDialogIsCentredWithItsColoursAndRaisedEdge) {
  store(AlarmControl{alarm(0, ALARM_DAILY, "", ""), {}, {}});
  SWP swp{};
  ULONG face = 0, top = 0, bottom = 0;
  run({[&] {
    settle();
    WinQueryWindowPos(dialog(), &swp);
    face = PmQueryScreenPixel(swp.x + 3, swp.y + swp.cy / 2);
    top = PmQueryScreenPixel(swp.x + swp.cx / 2, swp.y + swp.cy - 1);
    bottom = PmQueryScreenPixel(swp.x + swp.cx / 2, swp.y);
    clickOn(DID_CANCEL);
  }});
  EXPECT_EQ(swp.x, (1024 - swp.cx) / 2);
  EXPECT_EQ(swp.y, (768 - swp.cy) / 2);
  EXPECT_EQ(face, 0x7FBFFFu);
  EXPECT_EQ(top, 0xC1F1FFu);
  EXPECT_EQ(bottom, 0x007FFFu);
}

}  // namespace
