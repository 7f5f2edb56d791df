// Tamzel, the clock program: start-up, command line and shut-down.
//
// The program is a small frameless clock window and the dialogs of four libraries that it
// links against: libtamzelcd (the shared records), libtamzelcf (options, setup dialog, time
// zone table), libtamzelqs (alarm setup) and libtamzelcl (calendar).  Start-up runs in three
// phases:
//
//  - preparation, without windows: the settings record, the national style, the libraries'
//    records (time zone table, options, alarms, calendar environment), the alarm scheduler's
//    semaphores, and the command line, which the program and every library read for their
//    own option letters ("a" for the program, "c" the calendar, "x" and "glogo" the
//    configuration, "g" with "lng", "ter" and "diag" all of them);
//  - the windowed run: the window system and its message queue, then the clock window, which
//    runs as a modeless dialog until its Close command;
//  - shut-down: the windows and the queue go, and the program ends with exit code 0.
//
// Start reading at runTamzel below.  The clock window is clockwindow (its set-up, commands and
// end), clockengine (the one-second engine), worldmap (the map behind the time) and zonemenu
// (the zone label and its menu); explanation holds the helper windows beside it, helptamzel the
// help instance, tamzelresources the templates, menus, help table and pictures, programrc.h
// their ids (tamzelrc.h those that the libraries name too).  The texts the clock shows
// are built in timetexts; the alarms are handed to their thread in alarmscheduler.
#include "tamzel.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alarmscheduler.h"
#include "calendarinstallation.h"
#include "clockwindow.h"
#include "configureinterface.h"
#include "endsignal.h"
#include "errorreport.h"
#include "explanation.h"
#include "helptamzel.h"
#include "localeselect.h"
#include "optionscan.h"
#include "pm/dos.h"
#include "pm/help.h"
#include "pm/window.h"
#include "pm/windowdump.h"
#include "programrc.h"
#include "quicksetupinterface.h"
#include "smartwin.h"
#include "tamzelresources.h"
#include "timetexts.h"
#include "usernotice.h"

// The C library's assertion failure, which <assert.h> declares only while assertions are
// compiled in; the program ends through it in every build when the window system fails.
extern "C" [[noreturn]] void __assert_fail(const char *assertion, const char *file,
                                           unsigned int line, const char *function) noexcept;

ProgramSettings programSettings;

namespace {

// Where the window system failure stops the program, for the assertion's message.
constexpr const char kModuleName[] = "tamzel";
constexpr unsigned kWinInitializeLine = 406;

constexpr const char *kUsageLines[] = {
    "Tamzel 2.0 - World Time at a Glance",
    "tamzel [options]",
    "                   default ",
    "   -acp <codepage> system  : codepage for tamzel (NOT IMPLEMENTED)",
    "   -atz[+-]        am/pm  -: force to dispay timezone set according TZ",
    "   -ainit <tz>             : assigns initial shown timezone and clock window",
    "   -glng <name>    english : iso 639 abbrev. for language corresponding to lcl file",
    "   -gter <name>    us      : iso 3166 abbrev. for territory corresponding to lcl file",
    "   -gdiag[+-]      off -   : show diagnosig messages",
};

// Copies a text into a fixed field, cut to fit.
template <size_t N>
void copyToField(char (&field)[N], const char *text) {
  size_t length = 0;
  while (length + 1 < N && text[length] != '\0') ++length;
  memcpy(field, text, length);
  field[length] = '\0';
}

// The integer that a word begins with, as atoi reads it, kept within 32 bits.
int32_t readInteger(const char *word) {
  long value = strtol(word, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// What the windowed run needs from the preparation, and what it opens.
struct WindowedRun {
  HAB hab;
  HMQ hmq;
  bool firstRun;  // the profile holds no options of this release: help and setup open
  std::string dataFolderProblem;  // the launcher's, or empty
  HWND clock = NULLHANDLE;
  HWND help = NULLHANDLE;
};

// The launcher starts the program in the installed data folder when it cannot prepare the
// user's, and says why in this variable.  It is taken out of the environment, so that no child
// (the editor) inherits it; a text of the length of a few lines is plenty.
constexpr char kDataFolderVariable[] = "TAMZEL_DATA_FOLDER_ERROR";
constexpr size_t kDataFolderProblemLimit = 1000;

std::string takeDataFolderProblem() {
  const char *value = getenv(kDataFolderVariable);
  std::string problem =
      value != nullptr ? std::string(value).substr(0, kDataFolderProblemLimit) : "";
  unsetenv(kDataFolderVariable);
  return problem;
}

// Tells the user, without holding up the start (the alarms, the clock), that the program runs
// with the installed files.
void tellDataFolderProblem(const std::string &problem) {
  if (problem.empty()) return;
  char here[PATH_MAX] = "the installed data folder";
  if (getcwd(here, sizeof here) == nullptr) copyToField(here, "the installed data folder");
  showNotice(HWND_DESKTOP, "Tamzel - Data folder",
             problem + "\n\nTamzel runs with the installed files of " + here +
                 " instead: the default time zone table, alarm messages and macros. Make the data "
                 "folder writable and start Tamzel again to use your own.",
             NoticeWait::No);
}

constexpr LONG kLoadClockLine = 426;
constexpr LONG kSchedulerThreadLine = 484;
constexpr ULONG kSchedulerStackSize = 8192;
constexpr ULONG kStartupTextTicks = 5;  // the start-up text shows for 20 to 25 seconds
constexpr char kHelpLibrary[] = "tamzel.hlp";
constexpr char kHelpTitle[] = "Tamzel - World Time at a Glance Help Window";

// Says in one line why the window system cannot start: the window system's error names the
// display it could not use.
void reportNoWindowSystem() {
  PERRINFO info = WinGetErrorInfo(NULLHANDLE);
  const char *why = "the window system cannot start";
  if (info != nullptr && info->cMessages > 0 && info->apszMessages[0] != nullptr) {
    why = info->apszMessages[0];
  }
  fprintf(stderr, "tamzel: %s\n", why);
  if (info != nullptr) WinFreeErrorInfo(info);
}

// Opens the clock window with its helper windows, its window list entry and its help, hands
// the alarms to the scheduler and starts its thread, then runs the clock as a modeless dialog
// until its Close command.  On a first run the clock's help panel shows and the setup dialog
// opens.  Without the scheduler's thread alarms never ring; everything else works.
void runClock(WindowedRun &run) {
  const ProgramSettings &settings = programSettings;
  registerProgramResources();
  SmartWinData *record = allocSmartWinData();
  run.clock = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, clockDialogProc, 0, ID_CLOCKWINDOW, record);
  if (run.clock == NULLHANDLE) {
    reportInternalError(run.hab, "WinLoadDlg failed", kModuleName, kLoadClockLine);
    record = nullptr;  // not taken over by a window: start-up leaves it alone
  }
  closeOnEndSignal(run.clock);
  HWND zoneHelper =
      createExplanationWindow(run.clock, ID_ZONEHELPER, NULLHANDLE, settings.programTitle);
  HWND startupHelper =
      createExplanationWindow(run.clock, ID_STARTUPHELPER, NULLHANDLE, settings.programTitle);
  if (record != nullptr) record->ownerWord = static_cast<ULONG>(zoneHelper);
  WinPostMsg(startupHelper, UM_HELPERTEXT,
             MPFROMP(const_cast<char *>(buildStartupText(settings.nationalSettings))),
             MPFROMSHORT(kStartupTextTicks));

  SWCNTRL entry{};
  entry.hwnd = run.clock;
  entry.hwndIcon = WinLoadPointer(HWND_DESKTOP, 0, ID_ICON_PROGRAM);
  copyToField(entry.szSwtitle, settings.programTitle);
  WinAddSwitchEntry(&entry);

  run.help = installHelp(run.clock, ID_HELPTABLE, kHelpLibrary, kHelpTitle, 0);
  if (record != nullptr) record->helpInstance = run.help;
  if (run.firstRun && run.help != NULLHANDLE) {
    WinSendMsg(run.help, HM_DISPLAY_HELP, MPFROMSHORT(ID_HELPPANEL_CLOCK),
               MPFROMSHORT(HM_RESOURCEID));
    WinPostMsg(run.clock, WM_COMMAND, MPFROMSHORT(IDM_CLOCK_PREFERENCES),
               MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  }
  // Posted after the first run's setup command, so that the box opens over the setup dialog.
  tellDataFolderProblem(run.dataFolderProblem);

  rearmAlarmScheduler();
  TID scheduler = 0;
  if (DosCreateThread(&scheduler, alarmSchedulerThread, static_cast<ULONG>(run.clock), 0,
                      kSchedulerStackSize) != NO_ERROR) {
    reportInternalError(run.hab, "2nd thread could not be established!", kModuleName,
                        kSchedulerThreadLine);
  }
  WinProcessDlg(run.clock);
}

// The help instance goes first, then the clock window, which takes its helper windows with
// it and stores every window's position.
void shutDown(const WindowedRun &run) {
  if (run.help != NULLHANDLE) WinDestroyHelpInstance(run.help);
  if (run.clock != NULLHANDLE) WinDestroyWindow(run.clock);
  WinDestroyMsgQueue(run.hmq);
  WinTerminate(run.hab);
}

}  // namespace

int versionNumber(const char *versionText) { return atoi(versionText); }

void queryProgramPath(char *path, size_t size, int argc, char *const argv[]) {
  if (size == 0) return;
  const char *first = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  if (strchr(first, '/') == nullptr) {
    ssize_t length = readlink("/proc/self/exe", path, size - 1);
    if (length > 0) {
      path[length] = '\0';
      return;
    }
  }
  snprintf(path, size, "%s", first);
}

void buildProgramDir(char *dir, size_t size, const char *programPath) {
  if (size == 0) return;
  const char *lastSlash = strrchr(programPath, '/');
  size_t length =
      lastSlash != nullptr ? static_cast<size_t>(lastSlash - programPath) + 1 : strlen(programPath);
  if (length > size - 1) length = size - 1;
  memcpy(dir, programPath, length);
  dir[length] = '\0';
}

void takeFrameOptions(ProgramSettings &settings) {
  configureFrame(&settings.beepHourly, &settings.suppressLogo, &settings.showZoneAbbrev,
                 settings.nationalSettings.tzAbbrev, &settings.nationalSettings.tzOffset,
                 &settings.showWorldMap);
  configureLocalZoneSource(&settings.localZoneFromSystem);
}

void printClockUsage() {
  for (const char *line : kUsageLines) printf("%s\n", line);
}

bool parseClockOptions(int argc, char *const argv[], ProgramSettings &settings) {
  for (int i = 1; i < argc; ++i) {
    const char *word = argv[i];
    if (strcmp(word, "-?") == 0) {
      printClockUsage();
      return false;
    }
    const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (isOptionOfGroup(word, 'a')) {
      if (hasOptionName(word, "tz")) {
        settings.showZoneAbbrev = word[4] == '-' ? 0 : 1;
      } else if (hasOptionName(word, "cp")) {
        if (value == nullptr) continue;
        settings.codepage = readInteger(value);
        ++i;
      } else if (hasOptionName(word, "init")) {
        if (value == nullptr) continue;
        copyToField(settings.initialZone, value);
        ++i;
      }
    } else if (isOptionOfGroup(word, 'g')) {
      if (hasOptionName(word, "lng")) {
        if (value == nullptr) continue;
        copyToField(settings.language, value);
        ++i;
      } else if (hasOptionName(word, "ter")) {
        if (value == nullptr) continue;
        copyToField(settings.territory, value);
        ++i;
      } else {
        takeDiagnosticsOption(word);
      }
    }
  }
  return true;
}

int runTamzel(int argc, char *argv[]) {
  ProgramSettings &settings = programSettings;
  memset(&settings, 0, sizeof settings);
  const std::string dataFolderProblem = takeDataFolderProblem();

  char programPath[PATH_MAX];
  queryProgramPath(programPath, sizeof programPath, argc, argv);
  buildProgramDir(settings.programDir, sizeof settings.programDir, programPath);
  copyToField(settings.programTitle, kProgramTitle);

  queryNationalSettings(&settings.nationalSettings);
  int32_t installedVersion = installConfigurationSubsystem(settings.programTitle);
  bool firstRun = installedVersion != versionNumber(kVersionText);
  installQuickSetupSubsystem(settings.programTitle);
  initGlobalCalendarEnv(settings.programDir);
  initAlarmScheduler();

  bool clockOptionsRead = parseClockOptions(argc, argv, settings);
  configureCalendarParam(argc, argv);
  configureConfigurationParam(settings.programTitle, argc, argv);
  configureQuickSetupParam(argc, argv);
  if (!clockOptionsRead) return 0;

  takeFrameOptions(settings);
  selectProgramLocale(settings.language);

  HAB hab = WinInitialize(0);
  if (hab == NULLHANDLE) {
    reportNoWindowSystem();
    __assert_fail("hab = WinInitialize (0)", kModuleName, kWinInitializeLine, __func__);
  }
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (hmq == NULLHANDLE) {
    DosBeep(60, 100);
    WinTerminate(hab);
    return 1;
  }
  PmEnableWindowDump();

  WindowedRun run{hab, hmq, firstRun, dataFolderProblem};
  runClock(run);
  shutDown(run);
  return 0;
}
