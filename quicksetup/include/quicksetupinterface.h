/* The exported entry points of libtamzelqs, the alarm setup library.
 *
 * The library keeps the alarms of glbAlarmCntl (in libtamzelcd) in the user profile under the
 * program title, key "AlarmData".  Plain C, bound by name. */
#ifndef TAMZEL_QUICKSETUPINTERFACE_H
#define TAMZEL_QUICKSETUPINTERFACE_H

#include <stdint.h>

#include "pm/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QUICKSETUP_API __attribute__((visibility("default")))

/* Keeps the program title and loads the stored alarms into glbAlarmCntl (all off when none
 * are stored).  Answers 1 when the profile record was read, else 0. */
QUICKSETUP_API int32_t installQuickSetupSubsystem(const char *programTitle);

/* Reads this library's options ("-gdiag[+-]") from argv[1] on.  Answers 1 when every argument
 * was looked at, 0 when the scan stopped early. */
QUICKSETUP_API int32_t configureQuickSetupParam(int argc, char *const argv[]);

/* Runs the alarm setup dialog modally over its owner; helpInstance is the help instance of the
 * program (help panel 650 comes from its help table), programTitle the profile application
 * name.  Answers 0 after "Accept" (the three alarms are stored), 1 after "Cancel" (glbAlarmCntl
 * holds the stored alarms again) and 0xFFFF (DID_ERROR) when the dialog could not be created.
 * The caller then hands glbAlarmCntl to whatever rings the alarms, whatever the answer. */
QUICKSETUP_API uint16_t showQuickSetupDialog(HWND owner, HWND helpInstance,
                                             const char *programTitle);

/* Copies alarm alarmIndex (0 to 2) out: its time in milliseconds after midnight as stored,
 * its mode, its message (message holds at least 66 bytes), its sound-given flag, and as the
 * sound text (sound holds at least 260 bytes) its sound file when the flag is 1, else the
 * empty text.  Answers sound.  An index outside 0 to 2 gives an alarm that is off, at 00:00,
 * with empty texts. */
QUICKSETUP_API char *configureAlarm(uint32_t alarmIndex, uint32_t *alarmTime, uint16_t *alarmMode,
                                    char *message, int32_t *soundGiven, char *sound);

/* Switches a once-alarm off after it has rung, in glbAlarmCntl and in the profile.  Answers 1
 * when the profile record was written; 0 when the write failed or nothing was changed. */
QUICKSETUP_API int32_t resetOneTimeAlarm(uint32_t alarmIndex);

/* The same for the once-alarm that rang at alarmTime (milliseconds after midnight, as stored):
 * an entry that no longer holds that time in mode once (the user has changed it meanwhile) is
 * left as the user set it, in glbAlarmCntl and in an open alarm setup dialog, whose controls
 * of that alarm are switched off only while they hold that time and mode.  (Ours, beyond the
 * five entry points.) */
QUICKSETUP_API int32_t resetOneTimeAlarmAt(uint32_t alarmIndex, uint32_t alarmTime);

#ifdef __cplusplus
}
#endif

#endif
