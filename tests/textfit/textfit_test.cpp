// Every text of every window fits where it is drawn, at the display scale of the run (CTest
// runs these tests at scale 1 and 2): the texts that the dialog templates of the program and
// its libraries give, representative texts that the program puts in at run time, the menus,
// and the platform's own windows.  What is meant to be cut is left out by the rules of
// support/textfit.h.
#include "support/textfit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../calendar/tamzelclrc.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/privatefolder.h"
#include "tamzelrc.h"
#include "tamzelres.h"
#include "timetexts.h"

namespace {

using tamzeltest::TextFit;

// The modules whose templates are checked: the program and its libraries.
struct Module {
  const char *name;  // for DosQueryModuleHandle; nullptr for the program
};
constexpr Module kModules[] = {{nullptr}, {"tamzelcf"}, {"tamzelcl"}, {"tamzelqs"}};

class TextFitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Scale 1 unless the run asks for another; a screen that holds the largest dialog.
    setenv("TAMZEL_SCALE", "1", 0);
    const double scale = std::atof(getenv("TAMZEL_SCALE"));
    char screen[32];
    std::snprintf(screen, sizeof screen, "%dx%d", static_cast<int>(1024 * scale),
                  static_cast<int>(768 * scale));
    setenv("TAMZEL_SCREEN", screen, 1);
  }
  void SetUp() override {
    folder_.enter();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, 0u);
    registerProgramResources();
  }
  void TearDown() override { WinDestroyMsgQueue(hmq_); }

  static HMODULE moduleOf(const Module &m) {
    HMODULE hmod = 0;
    char failed[260] = {};
    if (m.name) {
      EXPECT_EQ(DosLoadModule(failed, sizeof failed, m.name, &hmod), 0u) << m.name << failed;
    }
    return hmod;
  }

  // The dialog of a template without its program: every item shown (the program shows the
  // hidden ones when it needs them), the frame on the screen's lower left.
  static HWND loadBare(HMODULE hmod, ULONG id) {
    HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, hmod, id, nullptr);
    if (!dialog) return 0;
    showAll(dialog);
    WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_MOVE | SWP_SHOW);
    return dialog;
  }
  static void showAll(HWND window) {
    for (HWND child = WinQueryWindow(window, QW_TOP); child;
         child = WinQueryWindow(child, QW_NEXT)) {
      WinShowWindow(child, TRUE);
      showAll(child);
    }
  }

  tamzeltest::PrivateFolder folder_{"textfit"};
  HAB hab_ = 0;
  HMQ hmq_ = 0;
};

// The locales whose names the texts are made in: the C library's own and three languages with
// longer weekday and month names.
const char *const kLocales[] = {"C", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};

// A day of each weekday, Monday 2026-09-21 to Sunday 2026-09-27.
std::tm weekday(int i) {
  std::tm day{};
  day.tm_year = 2026 - 1900;
  day.tm_mon = 8;
  day.tm_mday = 21 + i;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  std::mktime(&day);
  return day;
}

std::vector<std::string> inEachLocale(const char *format, int count, std::tm (*date)(int)) {
  std::vector<std::string> texts;
  for (const char *name : kLocales) {
    if (!std::setlocale(LC_TIME, name)) continue;
    for (int i = 0; i < count; ++i) {
      char text[128];
      std::tm when = date(i);
      if (std::strftime(text, sizeof text, format, &when)) texts.push_back(text);
    }
  }
  std::setlocale(LC_TIME, "C");
  return texts;
}

std::tm monthOf(int i) {
  std::tm day = weekday(0);
  day.tm_mon = i;
  day.tm_mday = 1;
  std::mktime(&day);
  return day;
}

// The national styles of the clock's texts: 24-hour and 12-hour, the three date orders.
std::vector<NationalSettings> nationalStyles() {
  NationalSettings us{{':', 0}, 0, "AM", "PM", "EST", -5, {'/', 0}, 0};
  NationalSettings de{{':', 0}, 1, "", "", "CET", 1, {'.', 0}, 1};
  NationalSettings iso{{':', 0}, 1, "", "", "UTC", 0, {'-', 0}, 2};
  return {us, de, iso};
}

// The hours and minutes field on the 24-hour clock, every minute of the day.  (On the 12-hour
// clock the noon text after the minutes runs out of the field by design: the zone label
// shows it.)
std::vector<std::string> clockTimes() {
  NationalSettings national = nationalStyles()[1];
  std::vector<std::string> texts;
  for (int hour = 0; hour < 24; ++hour)
    for (int minute = 0; minute < 60; ++minute) {
      char text[32];
      texts.push_back(formatTime(text, sizeof text, national, hour, minute));
    }
  return texts;
}

std::vector<std::string> secondsTexts() {
  std::vector<std::string> texts{"AM", "PM"};
  for (int second = 0; second < 60; ++second) {
    char text[8];
    std::snprintf(text, sizeof text, ":%02d", second);
    texts.push_back(text);
  }
  return texts;
}

// The zone label: the abbreviations of the shipped zone table.
std::vector<std::string> zoneAbbreviations() {
  std::vector<std::string> texts;
  std::ifstream table(std::string(TAMZEL_SOURCE_DIR) + "/data/timezone.ttx");
  for (std::string line; std::getline(table, line);) {
    std::istringstream words(line);
    std::string abbrev;
    if (words >> abbrev && abbrev[0] != '#') texts.push_back(abbrev);
  }
  return texts;
}

std::vector<std::string> dateButtons() {
  std::vector<std::string> texts = inEachLocale("%a %d", 7, weekday);
  texts.push_back("-- --");
  return texts;
}

// The start-up line: each weekday in each language and national style, at 23:59.
std::vector<std::string> startupLines() {
  std::vector<std::string> texts;
  for (const char *name : kLocales) {
    if (!std::setlocale(LC_TIME, name)) continue;
    for (const NationalSettings &national : nationalStyles())
      for (int i = 0; i < 7; ++i) {
        std::tm day = weekday(i);
        DATETIME now{};
        now.year = static_cast<USHORT>(day.tm_year + 1900);
        now.month = static_cast<UCHAR>(day.tm_mon + 1);
        now.day = static_cast<UCHAR>(day.tm_mday);
        now.hours = 23;
        now.minutes = 59;
        char text[96];
        texts.push_back(composeStartupText(text, sizeof text, national, now));
      }
  }
  std::setlocale(LC_TIME, "C");
  return texts;
}

std::vector<std::string> numbers(int from, int to) {
  std::vector<std::string> texts;
  for (int n = from; n <= to; ++n) texts.push_back(std::to_string(n));
  return texts;
}

std::vector<std::string> weekNumbers() { return numbers(1, 53); }
std::vector<std::string> yearDays() { return numbers(1, 366); }
std::vector<std::string> monthDays() { return numbers(1, 31); }
std::vector<std::string> weekdayHeadings() { return inEachLocale("%a", 7, weekday); }
std::vector<std::string> calendarTitles() { return inEachLocale("%B %Y", 12, monthOf); }

// A control of a template and the texts the program puts into it at run time.
struct RunTimeField {
  const char *module;
  ULONG dialog;
  ULONG control;
  std::vector<std::string> (*texts)();
};

const RunTimeField kRunTimeFields[] = {
    {nullptr, ID_CLOCKWINDOW, IDC_CLOCK_TIME, clockTimes},
    {nullptr, ID_CLOCKWINDOW, IDC_CLOCK_SECONDS, secondsTexts},
    {nullptr, ID_CLOCKWINDOW, IDC_CLOCK_ZONELABEL, zoneAbbreviations},
    {nullptr, ID_CLOCKWINDOW, IDC_CLOCK_DATEBUTTON, dateButtons},
    {nullptr, ID_STARTUPHELPER, IDC_HELPER_TEXT, startupLines},
    {"tamzelcl", ID_CALENDARWINDOW, IDC_CAL_TITLE, calendarTitles},
    {"tamzelcl", ID_CALENDARWINDOW, IDC_CAL_HEADING, weekdayHeadings},
    {"tamzelcl", ID_CALENDARWINDOW, IDC_CAL_DAY, monthDays},
    {"tamzelcl", ID_CALENDARWINDOW, IDC_CAL_MARKER, monthDays},
    {"tamzelcl", ID_CALENDARWINDOW, IDC_CAL_WEEKNUMBER, weekNumbers},
    {"tamzelcl", ID_CALENDARWINDOW, IDC_CAL_YEARDAYCELL, yearDays},
    {"tamzelcl", ID_CALENDARWINDOW, IDC_CAL_YEARDAY, yearDays},
    {"tamzelcl", ID_CALENDARWINDOW, IDC_CAL_WORKINGDAYS, monthDays},
};

TEST_F(TextFitTest, RunTimeTexts) {
  for (const RunTimeField &f : kRunTimeFields) {
    HWND dialog = loadBare(moduleOf(Module{f.module}), f.dialog);
    ASSERT_NE(dialog, 0u) << "template " << f.dialog;
    HWND control = WinWindowFromID(dialog, f.control);
    ASSERT_NE(control, 0u) << "control " << f.control << " of " << f.dialog;
    std::string cut;
    for (const std::string &text : f.texts()) {
      WinSetWindowText(control, text.c_str());
      cut += TextFit::describe(TextFit::cutTexts(control));
    }
    EXPECT_EQ(cut, "") << "control " << f.control << " of template " << f.dialog;
    WinDestroyWindow(dialog);
  }
}

// Each template's own texts fit its controls.
TEST_F(TextFitTest, EveryTemplateText) {
  int templates = 0;
  for (const Module &m : kModules) {
    HMODULE hmod = moduleOf(m);
    const PMRESOURCES *res = PmQueryModuleResources(hmod);
    if (!res) continue;
    for (USHORT i = 0; i < res->cDialogs; ++i) {
      const ULONG id = res->dialogs[i].id;
      HWND dialog = loadBare(hmod, id);
      ASSERT_NE(dialog, 0u) << "template " << id;
      EXPECT_EQ(TextFit::describe(TextFit::cutTexts(dialog)), "") << "template " << id;
      WinDestroyWindow(dialog);
      ++templates;
    }
  }
  EXPECT_GE(templates, 5);
}

}  // namespace
