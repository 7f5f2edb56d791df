// The alarm setup dialog's controls and the alarm entries: what each control shows of an
// entry and how the controls' values are stored back, the quick times, the sound file dialog.
#include "quicksetuplogic.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "commondata.h"
#include "errorreport.h"
#include "pm/pm.h"

// Moves one alarm at a time between its glbAlarmCntl entry and the dialog's controls, and supplies
// the values and labels of the quick-time menu. Entries hold milliseconds after midnight, while
// the quick times and clock conversions work in seconds, so the factor of 1000 is applied where an
// entry is shown or stored. The 12- or 24-hour style is looked up in nationalSettings at each use,
// so the settings must be filled before a control is shown or read.
NationalSettings nationalSettings;
LONG quickTimes[QUICK_TIME_COUNT];

namespace {

constexpr const char *kModule = "quicksetuplogic";
constexpr LONG kNoOutputLine = 229;
constexpr LONG kNoModuleLine = 237;
constexpr const char *kLibraryName = "tamzelqs";
constexpr const char *kNoSound = "System Speakers";
constexpr int kMinuteItems = 4;  // "in 5 min." to "in 20 min."
// Both limits count text bytes without the closing NUL, so a field needs one byte more than its
// limit.
constexpr size_t kMessageMax = 62;
constexpr size_t kSoundFileMax = 258;
constexpr LONG kTitleSize = 80;

bool twelveHourStyle() { return nationalSettings.iTime == 0; }

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Copies at most `limit` bytes of `text` into `field`, ending before a UTF-8 character that
// would not fit whole, so that a cut text still reads right.
void copyCut(char *field, const char *text, size_t limit) {
  // Looking one byte past the limit tells a text that just fits from one that must be cut.
  size_t length = strnlen(text, limit + 1);
  if (length > limit) {
    // A character has at most three continuation bytes; more is no UTF-8 and is cut as bytes.
    size_t cut = limit;
    // text[cut] is the first byte left out; if it continues a character, the cut moves back to
    // that character's lead byte. With limit 62 and a two-byte character at offsets 61 and 62, cut
    // becomes 61 and the whole character goes.
    for (int back = 0; back < 3 && cut > 0 && isContinuation(text[cut]); ++back) --cut;
    length = isContinuation(text[cut]) ? limit : cut;
  }
  std::memcpy(field, text, length);
  field[length] = '\0';
}

LONG spinValue(HWND dialog, ULONG id) {
  LONG value = 0;
  WinSendDlgItemMsg(dialog, id, SPBM_QUERYVALUE, MPFROMP(&value),
                    MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE));
  return value;
}

bool isChecked(HWND dialog, ULONG id) {
  return LONGFROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
}

}  // namespace

// Items 0 to 3 give -300 to -1200. From item 4 on there are two items an hour: item 4 is 9:00
// (32400), item 5 is 9:30 (34200). formatQuickTime repeats this arithmetic, so change both
// together or label and value will disagree.
void fillQuickTimes() {
  for (int item = 0; item < QUICK_TIME_COUNT; ++item) {
    if (item < kMinuteItems) {
      quickTimes[item] = -300 * (item + 1);
    } else {
      const LONG hour = item / 2 + 7, minute = item % 2 != 0 ? 30 : 0;
      quickTimes[item] = hour * 3600 + minute * 60;
    }
  }
}

void formatQuickTime(int item, char *text, size_t size) {
  if (item < kMinuteItems) {
    std::snprintf(text, size, "in %d min.", 5 * (item + 1));
    return;
  }
  const int hour = item / 2 + 7, minute = item % 2 != 0 ? 30 : 0;
  // Noon stays 12 on the clock face, while 13 becomes 1.
  const int shownHour = twelveHourStyle() && hour % 12 == 0 ? 12
                        : twelveHourStyle()                 ? hour % 12
                                                            : hour;
  const char separator = nationalSettings.sTime[0] != '\0' ? nationalSettings.sTime[0] : ':';
  std::snprintf(text, size, "at %02d%c%02d", shownHour, separator, minute);
}

ClockTime clockTimeOf(uint32_t secondsOfDay) {
  // A quick time counted from now can pass midnight: 23:50 plus 20 minutes is 87000, which wraps
  // to 600, or 0:10.
  const uint32_t seconds = secondsOfDay % 86400;
  ClockTime time{static_cast<LONG>(seconds / 3600), static_cast<LONG>(seconds % 3600 / 60), 1};
  if (twelveHourStyle()) {
    // The column needs the 24-hour value, so it is taken before the hour is reduced.
    time.noonColumn = static_cast<USHORT>(time.hour / 12 + 1);
    time.hour %= 12;
    if (time.hour == 0) time.hour = 12;
  }
  return time;
}

void showClockTime(HWND hourSpin, HWND minuteSpin, uint32_t secondsOfDay) {
  const ClockTime time = clockTimeOf(secondsOfDay);
  if (twelveHourStyle()) {
    const HWND noon = WinWindowFromID(WinQueryWindow(hourSpin, QW_PARENT), IDC_QS_AMPM);
    WinSendMsg(noon, VM_SELECTITEM, MPFROM2SHORT(1, time.noonColumn), MPVOID);
  }
  WinSendMsg(hourSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(time.hour), MPVOID);
  WinSendMsg(minuteSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(time.minute), MPVOID);
}

void showAlarmEntry(HWND dialog, uint32_t index) {
  AlarmEntry &entry = glbAlarmCntl[index];
  showClockTime(WinWindowFromID(dialog, IDC_QS_HOUR), WinWindowFromID(dialog, IDC_QS_MINUTE),
                entry.alarmTime / 1000);
  WinSetDlgItemText(dialog, IDC_QS_MESSAGE, entry.alarmMessage);
  // A mode value above ALARM_ONCE is shown as "Off". The sum below relies on the button ids
  // following IDC_QS_OFF in the order of the mode values.
  const ULONG mode = entry.alarmMode <= ALARM_ONCE ? entry.alarmMode : ALARM_OFF;
  WinSendDlgItemMsg(dialog, IDC_QS_OFF + mode, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  // The default goes into the table entry itself, not just into the control.
  if (entry.soundFile[0] == '\0') copyCut(entry.soundFile, kNoSound, kSoundFileMax);
  WinSetDlgItemText(dialog, IDC_QS_SOUND, entry.soundFile);
}

uint32_t shownAlarmTime(HWND dialog) {
  LONG hour = spinValue(dialog, IDC_QS_HOUR);
  if (twelveHourStyle()) {
    const MRESULT item =
        WinSendDlgItemMsg(dialog, IDC_QS_AMPM, VM_QUERYSELECTEDITEM, MPVOID, MPVOID);
    // 12 counts as 0 before the PM half-day is added: 12 AM gives 0, 12 PM gives 12 and 1 PM gives
    // 13.
    hour = (hour == 12 ? 0 : hour % 12) + (SHORT2FROMMR(item) == 2 ? 12 : 0);
  }
  const LONG minute = spinValue(dialog, IDC_QS_MINUTE);
  return static_cast<uint32_t>((hour * 3600 + minute * 60) * 1000);
}

uint16_t shownAlarmMode(HWND dialog) {
  if (isChecked(dialog, IDC_QS_ONCE)) return ALARM_ONCE;
  if (isChecked(dialog, IDC_QS_DAILY)) return ALARM_DAILY;
  return ALARM_OFF;
}

void storeAlarmEntry(HWND dialog, uint32_t index) {
  AlarmEntry &entry = glbAlarmCntl[index];
  entry.alarmTime = shownAlarmTime(dialog);

  // Room for the longest texts the fields let the user type, in UTF-8.
  char text[4 * CCHMAXPATH];
  WinQueryDlgItemText(dialog, IDC_QS_MESSAGE, sizeof text, text);
  copyCut(entry.alarmMessage, text, kMessageMax);

  entry.alarmMode = shownAlarmMode(dialog);

  WinQueryDlgItemText(dialog, IDC_QS_SOUND, sizeof text, text);
  copyCut(entry.soundFile, text, kSoundFileMax);
  // An empty or all-blank text counts as no sound; the default "System Speakers" counts as one.
  entry.soundGiven = std::strspn(entry.soundFile, " ") < std::strlen(entry.soundFile) ? 1 : 0;
}

// The mode buttons are not in the list, so an alarm that is off can still be switched on.
void enableAlarmControls(HWND dialog, bool enable) {
  for (ULONG id :
       {IDC_QS_SOUND, IDC_QS_MESSAGE, IDC_QS_FIND, IDC_QS_MINUTE, IDC_QS_HOUR, IDC_QS_QUICKTIME})
    WinEnableControl(dialog, id, enable);
  WinEnableControl(dialog, IDC_QS_AMPM, enable && twelveHourStyle());
}

int selectSoundFile(HWND owner, ULONG titleId, const char *mask, char *path) {
  const HAB hab = WinQueryAnchorBlock(owner);
  if (path == nullptr) {
    reportInternalError(hab, "Output string is NULL pointer!", kModule, kNoOutputLine);
    return 0;
  }
  HMODULE module = NULLHANDLE;
  char title[kTitleSize] = "Sound File";
  if (DosQueryModuleHandle(kLibraryName, &module) != NO_ERROR) {
    reportInternalError(hab, "Module not loaded!", kModule, kNoModuleLine);
  } else {
    WinLoadString(hab, module, titleId, sizeof title, title);
  }
  FILEDLG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.fl = FDS_OPEN_DIALOG | FDS_CENTER | FDS_HELPBUTTON;
  dialog.pszTitle = title;
  if (mask != nullptr) copyCut(dialog.szFullFile, mask, sizeof dialog.szFullFile - 1);
  // The call can succeed although the user cancelled, so lReturn decides; path is written only
  // after both checks.
  if (WinFileDlg(HWND_DESKTOP, owner, &dialog) == NULLHANDLE || dialog.lReturn != DID_OK) return 0;
  copyCut(path, dialog.szFullFile, ALARM_SOUND_FILE_SIZE - 1);
  return 1;
}
