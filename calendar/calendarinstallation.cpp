// The calendar library's settings and the entry points that fill them: the macro files found in
// the current folder, and the calendar's command line options.
#include "calendarinstallation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calendar.h"
#include "calendarrexx.h"
#include "calendarsettings.h"
#include "configureinterface.h"
#include "errorreport.h"
#include "optionscan.h"
#include "pm/dos.h"
#include "smartwin.h"
#include "tamzelrc.h"

char languageName[kCalendarNameSize];
char territoryName[kCalendarNameSize];
int32_t weekStartsMonday = 1;
int32_t posixWeekNumbers = 0;
int32_t agendaAvailable = 0;
int32_t showDayOfYear = 0;
char programDirectory[kCalendarDirectorySize];

namespace {

constexpr const char *kModule = "calendarinstallation";
constexpr const char *kLibraryName = "tamzelcl";
constexpr const char *kWindowKey = "tamzelcl";

// Longer values are cut to fit their setting.
void copySetting(char *setting, size_t size, const char *value) {
  std::snprintf(setting, size, "%s", value != nullptr ? value : "");
}

// True when the path names a regular file that can be opened for reading.  It is opened
// without waiting, so that a FIFO of that name cannot stall the start-up.
bool fileOpens(const char *path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  const bool isFile = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  close(fd);
  return isFile;
}

void printUsage() {
  std::fputs(
      "   -glng <name>    english : iso 639 abbrev. for language corresponding to lcl file\n",
      stdout);
  std::fputs(
      "   -gter <name>    us      : iso 3166 abbrev. for territory corresponding to lcl file\n",
      stdout);
  std::fputs("   -cwn[-+]        rexx sub: + => force to use posix function for week numbering\n",
             stdout);
}

}  // namespace

// The macro files are looked for where the interpreter loads them from: the current folder,
// the user's data folder.  The program directory is recorded only.
int32_t *initGlobalCalendarEnv(const char *directory) {
  copySetting(programDirectory, sizeof programDirectory, directory);
  posixWeekNumbers = fileOpens("weeknum.trx") ? 0 : 1;
  agendaAvailable = fileOpens("runagend.trx") ? 1 : 0;
  return configureCalendar(&showDayOfYear);
}

int32_t configureCalendarParam(int argc, char *const argv[]) {
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (isOptionOfGroup(arg, 'c')) {
      if (hasOptionName(arg, "wm")) {
        weekStartsMonday = arg[4] == '-' ? 0 : 1;
      } else if (!hasOptionName(arg, "wn")) {
        return 0;  // "-cwn[+-]" is accepted and changes nothing
      }
    } else if (isOptionOfGroup(arg, 'g')) {
      if (hasOptionName(arg, "lng")) {
        if (i + 1 < argc) copySetting(languageName, sizeof languageName, argv[++i]);
      } else if (hasOptionName(arg, "ter")) {
        if (i + 1 < argc) copySetting(territoryName, sizeof territoryName, argv[++i]);
      } else {
        takeDiagnosticsOption(arg);
      }
    } else if (std::strcmp(arg, "-?") == 0) {
      printUsage();
    } else {
      return 0;
    }
  }
  return 1;
}

uint32_t showCalendarDialog(HWND owner, HWND helpInstance, const char *appName) {
  const HAB hab = WinQueryAnchorBlock(owner);
  SmartWinData *data = allocSmartWinData();
  if (data == nullptr) {
    reportInternalError(hab, "No memory for instance data!", kModule, 226);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  if (posixWeekNumbers == 0) addWeekNumberMacro();
  data->helpInstance = helpInstance;
  setSmartWinKey(data, appName != nullptr ? appName : "", kWindowKey);

  const APIRET rc = DosQueryModuleHandle(kLibraryName, &data->resourceModule);
  if (rc != NO_ERROR) {
    reportInternalError(hab, "Module not loaded!", kModule, 237);
    std::free(data);
    return rc;
  }
  // A window that was not created never saw its record, so the record is still ours.
  if (WinLoadDlg(HWND_DESKTOP, owner, calendarWindowProc, data->resourceModule, ID_CALENDARWINDOW,
                 data) == NULLHANDLE) {
    reportInternalError(hab, "Calendar window could not be loaded", kModule, 244);
    std::free(data);
  }
  return NO_ERROR;
}
