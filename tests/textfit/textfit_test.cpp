// Every text of every window fits where it is drawn, at the display scale of the run (CTest
// runs these tests at scale 1 and 2): the texts that the dialog templates of the program and
// its libraries give, representative texts that the program puts in at run time, the menus,
// and the platform's own windows.  What is meant to be cut is left out by the rules of
// support/textfit.h.  And no group box of a template draws its frame across a control.
#include "support/textfit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../calendar/tamzelclrc.h"
#include "alarmmsg.h"
#include "calendarinstallation.h"
#include "configureinterface.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "programrc.h"
#include "quicksetupinterface.h"
#include "support/modalsteps.h"
#include "support/privatefolder.h"
#include "tamzelresources.h"
#include "timetexts.h"

namespace {

using tamzeltest::TextFit;

// What is cut of the texts of a window tree, or "no text" when it draws none (a check that saw
// nothing has checked nothing).
std::string cutOf(HWND top) {
  if (TextFit::shownLines(top).empty()) return "no text";
  return TextFit::describe(TextFit::cutTexts(top));
}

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

  // The program's and each library's module with its resource table.
  static std::vector<std::pair<HMODULE, const PMRESOURCES *>> resourcesOfModules() {
    std::vector<std::pair<HMODULE, const PMRESOURCES *>> found;
    for (const Module &m : kModules) {
      HMODULE hmod = moduleOf(m);
      if (const PMRESOURCES *res = PmQueryModuleResources(hmod)) found.emplace_back(hmod, res);
    }
    return found;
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

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name-and-cities texts of the shipped zone table, as the zone helper window shows them.
std::vector<std::string> zoneTexts() {
  std::vector<std::string> texts;
  std::ifstream table(std::string(TAMZEL_SOURCE_DIR) + "/data/timezone.ttx");
  for (std::string line; std::getline(table, line);) {
    line = line.substr(0, line.find_first_of("#;"));
    std::istringstream words(line);
    std::string abbrev, offset, word, text;
    if (!(words >> abbrev >> offset)) continue;
    while (words >> word) text += (text.empty() ? "" : " ") + word;
    texts.push_back(text);
  }
  return texts;
}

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
      cut += cutOf(control);
    }
    EXPECT_EQ(cut, "") << "control " << f.control << " of template " << f.dialog;
    WinDestroyWindow(dialog);
  }
}

// The zone helper window shows each zone's name and cities whole: every line of it, none cut.
TEST_F(TextFitTest, ZoneHelperShowsEveryZoneWhole) {
  HWND helper = loadBare(0, ID_ZONEHELPER);
  ASSERT_NE(helper, 0u);
  HWND text = WinWindowFromID(helper, IDC_HELPER_TEXT);
  std::vector<std::string> zones = zoneTexts();
  EXPECT_GE(zones.size(), 20u);
  for (const std::string &zone : zones) {
    WinSetWindowText(text, zone.c_str());
    std::string shown;
    for (const tamzeltest::CutText &line : TextFit::shownLines(text)) {
      EXPECT_FALSE(TextFit::isCut(line)) << TextFit::describe(line);
      shown += (shown.empty() ? "" : " ") + line.line;
    }
    EXPECT_EQ(shown, zone);
  }
  WinDestroyWindow(helper);
}

// Every menu of the program and its libraries, popped up.
TEST_F(TextFitTest, EveryMenu) {
  HWND owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 1,
                               nullptr, nullptr);
  int menus = 0;
  for (const auto &[hmod, res] : resourcesOfModules()) {
    for (USHORT i = 0; i < res->cMenus; ++i) {
      const ULONG id = res->menus[i].id;
      HWND menu = WinLoadMenu(owner, hmod, id);
      ASSERT_NE(menu, 0u) << "menu " << id;
      ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, owner, menu, 100, 100, 0,
                               PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD));
      EXPECT_EQ(cutOf(menu), "") << "menu " << id;
      WinDestroyWindow(menu);
      ++menus;
    }
  }
  EXPECT_GE(menus, 3);
  WinDestroyWindow(owner);
}

// The platform's message box with the program's messages: an internal error and an agenda.
TEST_F(TextFitTest, MessageBoxes) {
  struct Box {
    const char *text;
    const char *caption;
    ULONG style;
  };
  const Box boxes[] = {
      {"WinLoadDlg for alarm msg dlg failed", "Tamzel - Internal Error: module alarmmsg, line 62",
       MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_MOVEABLE},
      {"Meeting with the team at 10:00 in the large room\nDentist at 16:30",
       "Agenda: Wednesday, 23 September 2026", MB_OK | MB_INFORMATION | MB_MOVEABLE},
      {"Yes?", "A", MB_YESNOCANCEL | MB_ICONQUESTION},
      {"Retry", "Caption", MB_RETRYCANCEL | MB_WARNING | MB_HELP},
      {"Enter", "Caption", MB_ENTERCANCEL},
  };
  for (const Box &box : boxes) {
    std::string cut;
    tamzeltest::ModalSteps steps(hab_, {[&] {
                                   HWND shown = WinQueryActiveWindow(HWND_DESKTOP);
                                   cut = cutOf(shown);
                                   PmInjectKey(VK_NEWLINE, 0, 0);
                                 }});
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, box.text, box.caption, 0, box.style);
    EXPECT_EQ(steps.ran(), 1);
    EXPECT_EQ(cut, "") << box.caption;
  }
}

// The platform's file dialog, as the alarm setup opens it for a sound: in the data folder, and
// in a folder whose path is longer than the dialog's folder line, which then shows its end.
TEST_F(TextFitTest, FileDialog) {
  const std::filesystem::path deep = folder_.path() / "a folder with a rather long name" /
                                     "and one more folder inside it" / "my sounds";
  std::filesystem::create_directories(deep);
  for (const std::string &dir : {std::string(TAMZEL_SOURCE_DIR) + "/data", deep.string()}) {
    std::string cut;
    std::vector<std::string> texts;
    tamzeltest::ModalSteps steps(
        hab_, {[&] {
          HWND dialog = WinQueryActiveWindow(HWND_DESKTOP);
          cut = cutOf(dialog);
          for (const tamzeltest::CutText &line : TextFit::shownLines(dialog))
            texts.push_back(line.line);
          PmInjectKey(VK_ESC, 0, 0);
        }});
    FILEDLG fd{};
    fd.cbSize = sizeof fd;
    fd.fl = FDS_OPEN_DIALOG | FDS_CENTER | FDS_HELPBUTTON;
    fd.pszTitle = "Select Sound File to Play";
    std::snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s/*.wav", dir.c_str());
    WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
    EXPECT_EQ(steps.ran(), 1) << dir;
    EXPECT_EQ(cut, "") << dir;
    const std::string end = dir.substr(dir.rfind('/'));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const std::string &t) {
                              return t.size() >= end.size() &&
                                     t.compare(t.size() - end.size(), end.size(), end) == 0;
                            }))
        << "the folder line ends with " << end;
  }
}

// The help window with each panel of the program's help library.
TEST_F(TextFitTest, HelpWindowPanels) {
  const std::string library = std::string(TAMZEL_SOURCE_DIR) + "/data/tamzel.hlp";
  HELPINIT hi{};
  hi.cb = sizeof hi;
  hi.phtHelpTable = PM_HELPTABLE_RESOURCE(ID_HELPTABLE);
  hi.pszHelpWindowTitle = "Tamzel - World Time at a Glance Help Window";
  hi.pszHelpLibraryName = library.c_str();
  HWND instance = WinCreateHelpInstance(hab_, &hi);
  ASSERT_NE(instance, 0u);
  std::ifstream in(library);
  int panels = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".panel ", 0) != 0) continue;
    const int panel = std::atoi(line.c_str() + 7);
    WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
    PmProcessPending(hab_);
    HWND window = WinQueryActiveWindow(HWND_DESKTOP);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(cutOf(window), "") << "panel " << panel;
    ++panels;
  }
  EXPECT_GE(panels, 5);
  WinDestroyHelpInstance(instance);
}

// The program's dialogs as their procedures fill them, each opened by its entry point: what
// they put in at run time (lists, value set items, the alarm message) fits too.  Each case
// opens its window, which the step inside its loop (or, for the modeless calendar, the test)
// checks and closes.
TEST_F(TextFitTest, TheDialogsAsTheirProceduresFillThem) {
  for (const char *file : {"timezone.ttx", "alarmmsg.ttx", "weeknum.trx", "runagend.trx"})
    folder_.write(file, readFile(std::string(TAMZEL_SOURCE_DIR) + "/data/" + file));
  // The 12-hour style, so that the alarm setup's noon choice is enabled and drawn.
  PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iTime", "0");
  PmSetMessageBoxAnswer(MBID_IGNORE);
  const char *title = "Tamzel";
  installConfigurationSubsystem(title);
  installQuickSetupSubsystem(title);
  HWND clock = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP,
                               ID_CLOCKWINDOW, nullptr, nullptr);
  struct Case {
    const char *name;
    std::function<void()> open;
    ULONG closeKey;
  };
  const Case cases[] = {
      {"setup", [&] { showConfigureDialog(clock, 0, title); }, VK_ESC},
      {"alarm setup", [&] { showQuickSetupDialog(clock, 0, title); }, VK_ESC},
      {"product information", [&] { showProductInfoDialog(clock, 0); }, VK_NEWLINE},
      {"alarm message",
       [&] { showAlarmMessage(clock, "Call the dentist about Wednesday's appointment, 16:30"); },
       VK_NEWLINE},
  };
  for (const Case &c : cases) {
    std::string cut = "not shown";
    tamzeltest::ModalSteps steps(hab_, {[&] {
                                   cut = cutOf(WinQueryActiveWindow(HWND_DESKTOP));
                                   PmInjectKey(c.closeKey, 0, 0);
                                 }});
    c.open();
    EXPECT_EQ(cut, "") << c.name;
  }
  ASSERT_EQ(showCalendarDialog(clock, 0, title), 0u);
  PmProcessPending(hab_);
  HWND calendar = WinWindowFromID(HWND_DESKTOP, ID_CALENDARWINDOW);
  ASSERT_NE(calendar, 0u);
  EXPECT_EQ(cutOf(calendar), "") << "calendar";
  WinDestroyWindow(calendar);
  WinDestroyWindow(clock);
  PmSetMessageBoxAnswer(0);
}

// Each template's own texts fit its controls.
TEST_F(TextFitTest, EveryTemplateText) {
  int templates = 0;
  for (const auto &[hmod, res] : resourcesOfModules()) {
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

// The frame lines of a group box (2 pixels along each edge of its window) cross no control
// that takes input: a line drawn over a slider's or a button's edge, or hidden under it, is a
// layout fault.  Statics are left out: bars and boxes that join edge lines or each other are
// the templates' design.
TEST_F(TextFitTest, NoGroupBoxFrameCrossesAControl) {
  auto isClass = [](HWND hwnd, const char *name) {
    char cls[32] = {};
    return WinQueryClassName(hwnd, sizeof cls, cls) && std::strcmp(cls, name) == 0;
  };
  auto rectOf = [](HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  };
  auto meet = [](const RECTL &a, const RECTL &b) {
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
  };
  std::string crossed;
  int boxes = 0;
  for (const auto &[hmod, res] : resourcesOfModules()) {
    for (USHORT i = 0; i < res->cDialogs; ++i) {
      const ULONG id = res->dialogs[i].id;
      HWND dialog = loadBare(hmod, id);
      ASSERT_NE(dialog, 0u) << "template " << id;
      for (HWND box = WinQueryWindow(dialog, QW_TOP); box; box = WinQueryWindow(box, QW_NEXT)) {
        if (!isClass(box, WC_STATIC) || (WinQueryWindowULong(box, QWL_STYLE) & 0x1F) != SS_GROUPBOX)
          continue;
        ++boxes;
        const RECTL r = rectOf(box);
        const RECTL lines[] = {{r.xLeft, r.yBottom, r.xLeft + 2, r.yTop},
                               {r.xRight - 2, r.yBottom, r.xRight, r.yTop},
                               {r.xLeft, r.yBottom, r.xRight, r.yBottom + 2},
                               {r.xLeft, r.yTop - 2, r.xRight, r.yTop}};
        for (HWND other = WinQueryWindow(dialog, QW_TOP); other;
             other = WinQueryWindow(other, QW_NEXT)) {
          if (isClass(other, WC_STATIC)) continue;
          const RECTL o = rectOf(other);
          if (std::any_of(std::begin(lines), std::end(lines),
                          [&](const RECTL &line) { return meet(line, o); }))
            crossed += "group box " + std::to_string(WinQueryWindowUShort(box, QWS_ID)) +
                       " of template " + std::to_string(id) + " crosses control " +
                       std::to_string(WinQueryWindowUShort(other, QWS_ID)) + "\n";
        }
      }
      WinDestroyWindow(dialog);
    }
  }
  EXPECT_GE(boxes, 10);
  EXPECT_EQ(crossed, "");
}

}  // namespace
