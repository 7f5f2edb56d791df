// The setup dialog on the headless backend: the zone list of each source and its offset texts,
// the stored local zone selected, Accept storing the record and the version, "TZ - Table"
// without a selection, Cancel storing nothing, the first use without a stored record, the
// keyboard (focus on the checked source, arrows in a group, Tab from group to group, Enter in
// the list, Escape, F1), and the window dump of the open dialog.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commondata.h"
#include "configureinterface.h"
#include "dialogfixture.h"
#include "dumpreader.h"
#include "support/helpedclock.h"
#include "support/profilelock.h"
#include "support/tzvariable.h"

namespace {

constexpr const char *kTitle = "Tamzel Setup Test";
// The tests reach the dialog and its controls by these numbers, which therefore have to equal the
// ids in the dialog's resource.
constexpr ULONG kSetup = 500;
constexpr ULONG kList = 523;
constexpr ULONG kDeactive = 524, kTzVariable = 525, kTzTable = 526;
constexpr ULONG kBeepHourly = 531, kShowWorldMap = 536, kDayOfYear = 541;
constexpr ULONG kTimezoneInfo = 533, kHelpTimezone = 534, kAlwaysActive = 535;
constexpr ULONG kEditMessages = 552;

// Offsets of the cases the list must show: minutes keep their sign, a day wraps.
const char *const kZoneFile =
    "EST -5:00 Eastern Time: New York; more words\n"
    "CET 1:00 Central European Time: Berlin, Paris\n"
    "IST 5:30 India: Delhi\n"
    "NFT -3:-30 Newfoundland\n"
    "UTC 0:00\n"
    "WRAP 25:00 Wrapped\n";
const std::vector<std::string> kZoneLines = {
    "EST, -5:00, Eastern Time: New York",
    "CET, 1:00, Central European Time: Berlin, Paris",
    "IST, 5:30, India: Delhi",
    "NFT, -3:-30, Newfoundland",
    "UTC, 0:00, ",
    "WRAP, 1:00, Wrapped",
};

// The braces zero the whole record first, so the abbreviation is empty and the reserved bytes are
// 0. FirstUseShowsTheFirstRunValuesAndReportsTheMissingRecord expects the same settings from the
// dialog itself.
ConfigEnvironment firstRunRecord() {
  ConfigEnvironment r{};
  r.beepHourly = 1;
  r.showWorldMap = 1;
  r.localZoneSource = LOCAL_ZONE_TZ;
  r.dayOfYearEveryDay = 1;
  return r;
}

// The result holds the stored bytes in full, embedded and trailing zeros included, so a comparison
// with it covers the padding too. A missing key gives "(none)".
std::string profileValue(const char *key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, kTitle, key, &size)) return "(none)";
  std::string value(size, '\0');
  PrfQueryProfileData(HINI_USERPROFILE, kTitle, key, value.data(), &size);
  return value;
}

ConfigEnvironment storedRecord() {
  ConfigEnvironment r{};
  const std::string value = profileValue("OptionData");
  EXPECT_EQ(value.size(), sizeof r);
  // A stored value of another size has already failed the expectation above; the smaller of the
  // two sizes keeps the copy inside both buffers.
  std::memcpy(&r, value.data(), std::min(value.size(), sizeof r));
  return r;
}

class SetupDialogTest : public DialogTest {
 protected:
  // TZ names the zone CET; it is set before the session's threads start.
  void SetUp() override {
    tamzeltest::TzVariable::install();
    tamzeltest::TzVariable::set("CET-1");
    DialogTest::SetUp();
    folder_.write("timezone.ttx", kZoneFile);
    // No user is there to answer a message box, so one raised during a test is answered with
    // Ignore.
    PmSetMessageBoxAnswer(MBID_IGNORE);
  }

  // Stores a record and this release's version entry.
  static void store(const ConfigEnvironment &record) {
    // The initializer fills the rest of the array with zeros, and all 32 bytes are stored.
    char version[32] = "C 2.0";
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, kTitle, "OptionData",
                                    const_cast<ConfigEnvironment *>(&record), sizeof record));
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, kTitle, "Version", version, sizeof version));
  }

  // Stores a record and loads it with the zone table as at start-up (once per process: the
  // table's texts are never freed).
  static void install(const ConfigEnvironment &record) {
    store(record);
    // The result is 2 when both entries are stored; with an empty profile it is 0, as the
    // first-use test expects.
    ASSERT_EQ(installConfigurationSubsystem(kTitle), 2);
  }

  static ConfigEnvironment tableRecord(const char *abbrev) {
    ConfigEnvironment r = firstRunRecord();
    r.localZoneSource = LOCAL_ZONE_TABLE;
    std::snprintf(r.localZoneAbbrev, sizeof r.localZoneAbbrev, "%s", abbrev);
    return r;
  }

  static HWND dialog() { return topLevel(kSetup); }
  static HWND control(ULONG id) { return WinWindowFromID(dialog(), id); }
  static bool checked(ULONG id) {
    // BM_QUERYCHECK answers 1 for a checked button; 0 and the indeterminate state 2 both count as
    // not checked here.
    return LONGFROMMR(WinSendMsg(control(id), BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
  }
  // The click is sent and has been handled on return, but the refill of the list it causes is
  // posted. A test has to call settle() before it reads the list.
  static void click(ULONG id) { WinSendMsg(control(id), BM_CLICK, MPFROMLONG(FALSE), MPVOID); }
  // Lets the dialog handle what its controls posted (the refill of the list).
  void settle() { PmProcessPending(hab_); }

  static std::vector<std::string> listLines() {
    std::vector<std::string> lines;
    const LONG n = LONGFROMMR(WinSendMsg(control(kList), LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (LONG i = 0; i < n; ++i) {
      // The longest line of the tests has 293 characters, so 400 bytes hold it with its end. A
      // longer zone line would need a larger buffer, or the text would come back cut.
      char text[400] = {};
      WinSendMsg(control(kList), LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
      lines.push_back(text);
    }
    return lines;
  }
  // LM_QUERYSELECTION gives the index counted from 0, or LIT_NONE when no line is selected.
  static LONG selectedLine() {
    return LONGFROMMR(
        WinSendMsg(control(kList), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
  }

  // showConfigureDialog returns only when the dialog is closed, so the steps must be handed to the
  // driver before the call and the driver must live through it. The last step has to close the
  // dialog, or run does not return. The steps store what they see in the test's locals, which are
  // compared afterwards.
  uint32_t run(std::deque<tamzeltest::ModalSteps::Step> steps, HWND owner = HWND_DESKTOP) {
    tamzeltest::ModalSteps driver(hab_, std::move(steps));
    return showConfigureDialog(owner, 0, kTitle);
  }
};

TEST_F(SetupDialogTest, EachSourceFillsTheListAndTheTableSelectsTheStoredZone) {
  install(tableRecord("CET"));
  std::vector<std::string> table, none, tz, tableAgain;
  // Both start as LIT_NONE, so a step that did not run cannot pass for a selected line.
  LONG selected = LIT_NONE, selectedAgain = LIT_NONE;
  const uint32_t result = run({[&] {
    settle();
    table = listLines();
    selected = selectedLine();
    click(kDeactive);
    settle();
    none = listLines();
    click(kTzVariable);
    settle();
    tz = listLines();
    click(kTzTable);
    settle();
    tableAgain = listLines();
    selectedAgain = selectedLine();
    EXPECT_TRUE(WinIsWindowEnabled(control(kList)));
    PmInjectKey(VK_ESC, 0, 0);
  }});
  EXPECT_EQ(result, static_cast<uint32_t>(DID_CANCEL));
  EXPECT_EQ(table, kZoneLines);
  EXPECT_EQ(selected, 1) << "CET is zone 2";
  EXPECT_TRUE(none.empty());
  // The single line comes from the TZ value "CET-1" set in SetUp, without its offset.
  EXPECT_EQ(tz, std::vector<std::string>{"CET"});
  EXPECT_EQ(tableAgain, kZoneLines);
  // The table is filled anew when its source is chosen again, so the stored zone has to be
  // selected a second time.
  EXPECT_EQ(selectedAgain, 1);
}

// On a summer day the named zones list the offset in force, and the TZ line the system's
// abbreviation in force; Accept still stores the table's and the TZ variable's abbreviation.
TEST_F(SetupDialogTest, NamedZonesListTheirOffsetInForceAndTheTzLineItsAbbreviation) {
  tamzeltest::TzVariable::set("CET-1CEST,M3.5.0,M10.5.0/3");
  tzset();
  folder_.write("timezone.ttx",
                "CET 1:00 Berlin; Europe/Berlin\n"
                "EST -5:00 New York; America/New_York\n"
                "NST -3:-30 Newfoundland; America/St_Johns\n"
                "IST 5:30 India\n");
  install(tableRecord("CET"));
  PmClockSet(int64_t{1814486400} * 1000);  // 2027-07-02 00:00 UTC
  std::vector<std::string> table, tz;
  const uint32_t result = run({[&] {
    settle();
    table = listLines();
    click(kTzVariable);
    settle();
    tz = listLines();
    PmInjectKey(VK_NEWLINE, 0, 0);
  }});
  EXPECT_EQ(result, static_cast<uint32_t>(DID_OK));
  EXPECT_EQ(table, (std::vector<std::string>{"CET, 2:00, Berlin", "EST, -4:00, New York",
                                             "NST, -2:-30, Newfoundland", "IST, 5:30, India"}));
  EXPECT_EQ(tz, std::vector<std::string>{"CEST"});
  EXPECT_STREQ(storedRecord().localZoneAbbrev, "CET");
}

TEST_F(SetupDialogTest, AcceptStoresTheControlsAndTheVersion) {
  ConfigEnvironment record = tableRecord("CET");
  record.reserved48[5] = 7;  // carried through unchanged
  install(record);
  const uint32_t result = run({[&] {
    settle();
    // Both boxes start checked in the record, so one click each stores 0, while the world map box
    // is left alone and stays 1.
    click(kBeepHourly);
    click(kDayOfYear);
    WinSendMsg(control(kList), LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));  // IST
    click(DID_OK);
  }});
  EXPECT_EQ(result, static_cast<uint32_t>(DID_OK));
  const ConfigEnvironment stored = storedRecord();
  EXPECT_EQ(stored.beepHourly, 0);
  EXPECT_EQ(stored.showWorldMap, 1);
  EXPECT_EQ(stored.dayOfYearEveryDay, 0);
  EXPECT_EQ(stored.helperWindowMode, 0);
  EXPECT_EQ(stored.localZoneSource, LOCAL_ZONE_TABLE);
  EXPECT_STREQ(stored.localZoneAbbrev, "IST");
  EXPECT_EQ(stored.reserved48[5], 7);
  // The record in memory must match the stored one byte for byte, reserved bytes included, as the
  // clock goes on working with the one in memory.
  EXPECT_EQ(std::memcmp(&stored, &configEnvironment, sizeof stored), 0);
  EXPECT_EQ(profileValue("Version"), std::string("C 2.0") + std::string(27, '\0'));

  // The clock's next configureFrame takes the new local zone.
  int32_t beep = -1, logo = -1, abbrev = -1, offset = 0, map = -1;
  char zone[24] = {};
  // IST is 5:30, so the offset arrives as 5 * 60 + 30 = 330 minutes. The flags start at -1, so the
  // 0 in beep must have been written by the call.
  configureFrame(&beep, &logo, &abbrev, zone, &offset, &map);
  EXPECT_STREQ(zone, "IST");
  EXPECT_EQ(offset, 330);
  EXPECT_EQ(beep, 0);
}

struct NoSelectionCase {
  const char *name;
  const char *storedAbbrev;  // not in the table, or a zone whose line the test deselects
  bool deselect;
};

// With "TZ - Table" chosen but no line selected there is no zone to store, so the source itself
// falls back to LOCAL_ZONE_NONE and the abbreviation is emptied.
TEST_F(SetupDialogTest, TableWithoutASelectedZoneStoresNoLocalZone) {
  const NoSelectionCase cases[] = {{"stored zone gone from the table", "GONE", false},
                                   {"selection taken away", "EST", true}};
  // The table may be loaded only once per process, so install runs once and each case then
  // replaces just the stored record.
  install(tableRecord("CET"));
  for (const NoSelectionCase &c : cases) {
    store(tableRecord(c.storedAbbrev));  // the dialog reloads it when it opens
    // 0 is a valid line and differs from LIT_NONE, so the expectation fails if the step did not
    // run.
    LONG selected = 0;
    const uint32_t result = run({[&] {
      settle();
      if (c.deselect) WinSendMsg(control(kList), LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPVOID);
      selected = selectedLine();
      click(DID_OK);
    }});
    EXPECT_EQ(result, static_cast<uint32_t>(DID_OK)) << c.name;
    EXPECT_EQ(selected, LIT_NONE) << c.name;
    const ConfigEnvironment stored = storedRecord();
    EXPECT_EQ(stored.localZoneSource, LOCAL_ZONE_NONE) << c.name;
    EXPECT_STREQ(stored.localZoneAbbrev, "") << c.name;
  }
}

TEST_F(SetupDialogTest, AcceptWithTheTzVariableStoresItsAbbreviation) {
  install(firstRunRecord());
  run({[&] { click(DID_OK); }});
  EXPECT_EQ(storedRecord().localZoneSource, LOCAL_ZONE_TZ);
  EXPECT_STREQ(storedRecord().localZoneAbbrev, "CET");
}

TEST_F(SetupDialogTest, CancelStoresNothing) {
  install(tableRecord("CET"));
  // The raw bytes are kept for the comparison, so even a rewrite that changed nothing but the
  // padding would show.
  const std::string options = profileValue("OptionData"), version = profileValue("Version");
  const uint32_t result = run({[&] {
    click(kBeepHourly);
    click(kDeactive);
    click(DID_CANCEL);
  }});
  EXPECT_EQ(result, static_cast<uint32_t>(DID_CANCEL));
  EXPECT_EQ(profileValue("OptionData"), options);
  EXPECT_EQ(profileValue("Version"), version);
  // Cancel has to leave the record in memory alone too, not just the profile: both clicked
  // settings still have the values that install loaded.
  EXPECT_EQ(configEnvironment.beepHourly, 1);
  EXPECT_EQ(configEnvironment.localZoneSource, LOCAL_ZONE_TABLE);
}

TEST_F(SetupDialogTest, FirstUseShowsTheFirstRunValuesAndReportsTheMissingRecord) {
  char gdiag[] = "-gdiag", program[] = "tamzel";
  char *argv[] = {program, gdiag, nullptr};
  // Nothing is stored before this call, hence 0 instead of the 2 that install expects.
  ASSERT_EQ(installConfigurationSubsystem(kTitle), 0);
  // The "-gdiag" argument turns diagnostics on, so that the missing record is reported in
  // "tamzel.err", where the test looks for it.
  configureConfigurationParam(kTitle, 2, argv);
  std::vector<ULONG> on, off;
  const uint32_t result = run({[&] {
    // The checked ids are gathered in the order of this list, so the expected vector follows that
    // order and not the order of the numbers.
    for (ULONG id : {kBeepHourly, kShowWorldMap, kDayOfYear, kTzVariable, kTimezoneInfo, kDeactive,
                     kTzTable, kHelpTimezone, kAlwaysActive})
      (checked(id) ? on : off).push_back(id);
    PmInjectKey(VK_ESC, 0, 0);
  }});
  EXPECT_EQ(result, static_cast<uint32_t>(DID_CANCEL));
  EXPECT_EQ(
      on, (std::vector<ULONG>{kBeepHourly, kShowWorldMap, kDayOfYear, kTzVariable, kTimezoneInfo}));
  EXPECT_NE(folder_.read("tamzel.err").find("could not get profile data "), std::string::npos)
      << folder_.read("tamzel.err");
  // The values shown were defaults, and leaving with Escape must not store them.
  EXPECT_EQ(profileValue("OptionData"), "(none)");
}

TEST_F(SetupDialogTest, AnEmptyTableGivesAnEmptyListAndNoLocalZone) {
  folder_.write("timezone.ttx", "# no zones\n");
  install(tableRecord("CET"));
  // The filler line makes sure that an empty result comes from the dialog's list and not from a
  // step that never ran.
  std::vector<std::string> lines{"not read"};
  run({[&] {
    settle();
    lines = listLines();
    click(DID_OK);
  }});
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(storedRecord().localZoneSource, LOCAL_ZONE_NONE);
}

TEST_F(SetupDialogTest, ALongZoneLineIsListedWhole) {
  // The abbreviation has 23 letters and the offset 7 characters. With two separators of 2 that
  // makes 34, and with 259 letters the line is 293 characters long. It must come back uncut, and
  // the long abbreviation must still match the stored one so that the line is selected.
  const std::string cities(259, 'x');
  folder_.write("timezone.ttx", "ABCDEFGHIJKLMNOPQRSTUVW -12:-59 " + cities + "\n");
  install(tableRecord("ABCDEFGHIJKLMNOPQRSTUVW"));
  std::vector<std::string> lines;
  LONG selected = LIT_NONE;
  run({[&] {
    settle();
    lines = listLines();
    selected = selectedLine();
    PmInjectKey(VK_ESC, 0, 0);
  }});
  EXPECT_EQ(lines, std::vector<std::string>{"ABCDEFGHIJKLMNOPQRSTUVW, -12:-59, " + cities});
  EXPECT_EQ(selected, 0);
}

// The keyboard as users of a dialog expect it: the focus starts on the checked source, the
// arrows choose inside the group (and refill the list), Tab visits each group once and skips
// what is disabled, Enter in the list accepts the zone under the cursor.
TEST_F(SetupDialogTest, KeyboardMovesThroughTheGroupsAndEnterAccepts) {
  install(tableRecord("CET"));
  auto focusId = [] { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); };
  // Each key is followed by settle(), so focus changes and refills that the key caused are done
  // before the next key or reading.
  auto press = [this](ULONG vk, ULONG flags = 0) {
    PmInjectKey(vk, 0, flags);
    settle();
  };
  ULONG start = 0, afterUp = 0;
  std::vector<std::string> afterUpLines;
  std::vector<ULONG> tabs, backTabs;
  const uint32_t result = run({[&] {
    settle();
    start = focusId();
    press(VK_UP);
    afterUp = focusId();
    afterUpLines = listLines();
    press(VK_DOWN);  // back to the table, CET selected again
    // Eight Tabs visit the list, the check boxes and the push buttons, and the ninth comes back to
    // the checked source. The disabled kAlwaysActive is passed over.
    for (int i = 0; i < 9; ++i) {
      press(VK_TAB);
      tabs.push_back(focusId());
    }
    // The focus is on the table source again, so going backwards wraps to Cancel first and then to
    // Accept.
    for (int i = 0; i < 2; ++i) {
      press(VK_BACKTAB);
      backTabs.push_back(focusId());
    }
    WinSetFocus(HWND_DESKTOP, control(kList));
    press(VK_DOWN);  // from CET to IST
    press(VK_NEWLINE);
  }});
  EXPECT_EQ(start, kTzTable);
  EXPECT_EQ(afterUp, kTzVariable);
  EXPECT_EQ(afterUpLines, std::vector<std::string>{"CET"});
  EXPECT_EQ(tabs, (std::vector<ULONG>{kList, kBeepHourly, kShowWorldMap, kTimezoneInfo, kDayOfYear,
                                      kEditMessages, DID_OK, DID_CANCEL, kTzTable}));
  EXPECT_EQ(backTabs, (std::vector<ULONG>{DID_CANCEL, DID_OK}));
  EXPECT_EQ(result, static_cast<uint32_t>(DID_OK));
  EXPECT_STREQ(storedRecord().localZoneAbbrev, "IST");
}

// A double click in the zone list selects the line under the pointer and stores nothing: the
// dialog stays open, so that the choice can still be cancelled.  Enter then presses Accept.
TEST_F(SetupDialogTest, ADoubleClickSelectsAZoneAndEnterAccepts) {
  install(tableRecord("CET"));
  LONG afterDoubleClick = LIT_NONE;
  bool openAfterDoubleClick = false;
  const uint32_t result =
      run({[&] {
             settle();
             RECTL list{};
             WinQueryWindowRect(control(kList), &list);
             WinMapWindowPoints(control(kList), HWND_DESKTOP, reinterpret_cast<POINTL *>(&list), 2);
             // The first line, EST, just inside the list's top edge.
             const LONG x = list.xLeft + 20, y = list.yTop - 6;
             PmInjectClick(x, y, 1);
             PmInjectClick(x, y, 1);
           },
           [&] {
             afterDoubleClick = selectedLine();
             openAfterDoubleClick = WinIsWindow(hab_, dialog()) != FALSE;
             PmInjectKey(VK_NEWLINE, 0, 0);
           }});
  EXPECT_EQ(afterDoubleClick, 0) << "the double click selects EST";
  EXPECT_TRUE(openAfterDoubleClick) << "the double click closed the dialog";
  EXPECT_EQ(result, static_cast<uint32_t>(DID_OK));
  EXPECT_STREQ(storedRecord().localZoneAbbrev, "EST");
}

// With another program holding the profile's lock, Accept cannot store the options: the user is
// told once in the run, with the profile and the reason, and the options are in force all the
// same (the record in memory, and the dialog when it opens again) while the profile keeps its
// older record.  Once the profile takes them, they are stored.
TEST_F(SetupDialogTest, OptionsThatCannotBeStoredAreToldOnceAndStayInForce) {
  install(firstRunRecord());
  const std::string profile = folder_.file("user.db").string();
  auto lock = std::make_unique<tamzeltest::ProfileLock>(profile);
  ASSERT_TRUE(lock->held());
  const auto lastBox = [] {
    char caption[64] = {}, text[1024] = {};
    PmQueryLastMessageBox(caption, sizeof caption, text, sizeof text);
    return std::pair<std::string, std::string>(caption, text);
  };

  EXPECT_EQ(run({[&] {
              settle();
              click(kBeepHourly);
              click(DID_OK);
            }}),
            static_cast<uint32_t>(DID_OK));
  const auto [caption, text] = lastBox();
  EXPECT_EQ(caption, "Tamzel - Settings not stored");
  EXPECT_NE(text.find("Your options could not be stored."), std::string::npos) << text;
  EXPECT_NE(
      text.find("The profile " + profile + " could not be written: another program holds its lock"),
      std::string::npos)
      << text;
  EXPECT_EQ(configEnvironment.beepHourly, 0);
  EXPECT_EQ(storedRecord().beepHourly, 1);

  // The next opening shows the options in force, and a second failure is not told again.
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "after the first", "marker", 0, MB_OK);
  bool beepShown = true;
  run({[&] {
    settle();
    beepShown = checked(kBeepHourly);
    click(DID_OK);
  }});
  EXPECT_FALSE(beepShown) << "the dialog went back to the profile's older record";
  EXPECT_EQ(lastBox().first, "marker");

  lock.reset();
  run({[&] {
    settle();
    click(DID_OK);
  }});
  EXPECT_EQ(storedRecord().beepHourly, 0);
}

// F1 reaches the caller's help instance through the dialog's owner and shows panel 500.
TEST_F(SetupDialogTest, F1ShowsTheSetupHelp) {
  install(firstRunRecord());
  tamzeltest::HelpedClock clock(hab_, 500);
  ASSERT_TRUE(clock.ok());
  std::string shown;
  run({[&] {
         PmInjectKey(VK_F1, 0, 0);
         settle();
       },
       [&] {
         shown = clock.takeShownPanel();
         settle();
         // The help window may have become active, so the dialog is activated again and Cancel is
         // sent to it directly. A key would go to whatever window has the focus.
         WinSetActiveWindow(HWND_DESKTOP, dialog());
         WinSendMsg(dialog(), WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID);
       }},
      clock.window());
  EXPECT_EQ(shown.rfind("The setup dialog", 0), 0u) << shown;
}

// "Edit Default Msg" starts the editor on the message list; the dialog stays open and the focus
// stays where it was before the pointer pressed the button.
class SetupEditorTest : public SetupDialogTest {
 protected:
  // The script and TAMZEL_EDITOR are prepared before the base SetUp starts the session's threads,
  // because setenv is not safe while other threads read the environment.
  void SetUp() override {
    const std::string editor = folder_.file("editor").string();
    // The script writes its arguments one per line to a ".part" file and then renames it. A rename
    // within one folder is atomic, so the test never sees a half-written ".record".
    std::ofstream(editor) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\"\n"
                             "/bin/mv \"$0.part\" \"$0.record\"\n";
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    setenv("TAMZEL_EDITOR", editor.c_str(), 1);
    SetupDialogTest::SetUp();
  }
};

TEST_F(SetupEditorTest, EditDefaultMsgOpensTheMessagesAndKeepsTheFocus) {
  install(firstRunRecord());
  ULONG focusAfter = 0;
  bool openAfter = false;
  const uint32_t result = run({[&] {
    // The focus is put on the list first, so a button that took it when pressed would show up in
    // focusAfter.
    WinSetFocus(HWND_DESKTOP, control(kList));
    SWP swp;
    WinQueryWindowPos(control(kEditMessages), &swp);
    // The centre is computed in the button's own coordinates and mapped to the desktop, since
    // injected clicks take screen positions.
    POINTL centre{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(control(kEditMessages), HWND_DESKTOP, &centre, 1);
    PmInjectClick(centre.x, centre.y, 1);
    settle();
    focusAfter = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
    openAfter = WinIsWindowVisible(dialog());
    PmInjectKey(VK_ESC, 0, 0);
  }});
  EXPECT_EQ(result, static_cast<uint32_t>(DID_CANCEL));
  EXPECT_TRUE(openAfter);
  EXPECT_EQ(focusAfter, kList);
  const auto record = folder_.file("editor.record");
  // The editor is a process of its own and may finish after the dialog has closed, so the test
  // waits up to 500 times 10 ms, about 5 seconds, for its record.
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // One line means one argument: the editor was given the message file and nothing else.
  EXPECT_EQ(folder_.read("editor.record"), "./alarmmsg.ttx\n");
}

TEST_F(SetupDialogTest, TheWindowDumpListsTheOpenDialogAndItsControls) {
  install(tableRecord("CET"));
  const std::string file = folder_.file("windows.json").string();
  run({[&] {
    settle();
    // The dump shows the windows that exist at this moment, so it has to be written before Escape
    // closes the dialog.
    PmWriteWindowDump(file.c_str());
    PmInjectKey(VK_ESC, 0, 0);
  }});
  auto dump = windowdump::readDump(file);
  ASSERT_TRUE(dump.has_value());
  auto frame = windowdump::findWindow(*dump, kSetup, "WC_FRAME");
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ((*frame)["text"], "Tamzel - Setup");
  EXPECT_EQ((*frame)["bg"], "#7FBFFF");
  // The dialog is centred on the 1024-pixel-wide headless screen, with the same integer division,
  // so an odd remainder is rounded down.
  EXPECT_EQ((*frame)["x"], (1024 - (*frame)["cx"].get<int>()) / 2);
  EXPECT_EQ((*windowdump::findWindow(*dump, kTzTable, "WC_BUTTON"))["text"], "TZ - Table");
  EXPECT_EQ((*windowdump::findWindow(*dump, kList))["class"], "WC_LISTBOX");
  EXPECT_EQ((*windowdump::findWindow(*dump, kAlwaysActive))["enabled"], false);
  EXPECT_EQ((*windowdump::findWindow(*dump, kTimezoneInfo))["fg"], "#FFFFFF");
  EXPECT_EQ((*windowdump::findWindow(*dump, DID_OK, "WC_BUTTON"))["text"], "Accept");
  EXPECT_EQ((*windowdump::findWindow(*dump, 510))["fg"], "#FFE650");
}

}  // namespace
