// The alarm setup dialog's mapping between its controls and the alarm entries of glbAlarmCntl
// (the time in 12- or 24-hour style, the mode, the message and the sound), the quick times of
// its menu, and the sound file choice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "national.h"
#include "pm/types.h"
#include "tamzelqsrc.h"

// The library's own national settings, refreshed each time the dialog opens: iTime chooses
// the 12- or 24-hour style, sTime holds the time separator.
extern NationalSettings nationalSettings;

// The value of each quick-time menu item: below 0 that many seconds from now, else a time of
// day in seconds.
extern LONG quickTimes[QUICK_TIME_COUNT];

// Fills quickTimes, and the text of quick-time item `item` into `text`: "in 5 min." ... "in
// 20 min.", then "at 09:00" to "at 19:30" (in 12-hour style the hour of the clock face, with no
// AM or PM mark).
void fillQuickTimes();
void formatQuickTime(int item, char *text, size_t size);

// The spin button values of a time of day in seconds (taken modulo a day): the hour (0 to 23,
// or 1 to 12 in 12-hour style) and minute, and the column of value set 668 (1 AM, 2 PM).
struct ClockTime {
  LONG hour;
  LONG minute;
  USHORT noonColumn;
};
ClockTime clockTimeOf(uint32_t secondsOfDay);

// Sets the hour and minute spin buttons, and in 12-hour style the AM/PM choice beside them
// (control 668 of their dialog), from a time of day in seconds.
void showClockTime(HWND hourSpin, HWND minuteSpin, uint32_t secondsOfDay);

// Puts the fields of glbAlarmCntl entry `index` into the controls; an entry without a sound
// gets "System Speakers" as its sound.
void showAlarmEntry(HWND dialog, uint32_t index);
// Puts the controls' values into glbAlarmCntl entry `index`.
void storeAlarmEntry(HWND dialog, uint32_t index);
// The time of day the time controls hold, in milliseconds after midnight, and the mode the
// mode buttons hold, as storeAlarmEntry stores them.
uint32_t shownAlarmTime(HWND dialog);
uint16_t shownAlarmMode(HWND dialog);
// Enables or disables the controls of the shown alarm (the AM/PM choice only in 12-hour style).
void enableAlarmControls(HWND dialog, bool enable);

// Runs the standard file dialog, titled with string `titleId` of this library and listing the
// files that match `mask`.  Answers 1 and the chosen full path in `path` (at least 260 bytes),
// or 0 with `path` unchanged when nothing was chosen.
int selectSoundFile(HWND owner, ULONG titleId, const char *mask, char *path);
