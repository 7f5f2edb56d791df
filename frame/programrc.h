/* Resource ids of the clock program's own windows: the clock window's controls, menus,
 * timers and private messages, the helper windows, the alarm message window, the program's icon
 * and pictures.  The ids that other deliverables name too are in tamzelrc.h. */
#ifndef PROGRAMRC_H
#define PROGRAMRC_H

#include "tamzelrc.h"

/* ---- Clock window (dialog template 100, program) ---- */
#define IDC_CLOCK_BORDERBOTTOM 101
#define IDC_CLOCK_ZONEBUTTON 102 /* also its command: open the time zone popup menu */
#define IDC_CLOCK_DATEBUTTON 103 /* also its command: open the calendar */
#define IDC_CLOCK_TIME 105       /* hours and minutes; carries the world map painter */
#define IDC_CLOCK_BORDERTOP 106
#define IDC_CLOCK_ALARMBUTTON 107 /* also its command and menu item: open the alarm setup */
#define IDC_CLOCK_BORDERLEFT 108
#define IDC_CLOCK_BORDERRIGHT 110
#define IDC_CLOCK_SECONDS 111 /* seconds or noon text; carries the clock engine */
#define IDC_CLOCK_ZONELABEL 112

#define ID_CLOCK_TIMER_ZORDER 100 /* every 5000 ms: bring the covered clock to the front */
#define ID_CLOCK_TIMER_ENGINE 111 /* every 1000 ms on the engine control */

/* Context menu 140 of the clock window */
#define ID_CLOCK_CONTEXTMENU 140
#define IDM_CLOCK_PREFERENCES 141
#define IDM_CLOCK_ALARMSETUP IDC_CLOCK_ALARMBUTTON
#define IDM_CLOCK_CLOSE 144
#define IDM_CLOCK_ABOUT 145

/* Time zone popup menu 147: item 147 is local time, items 147 + i the zones 1..count */
#define ID_ZONEMENU 147
#define IDM_ZONE_LOCAL 147

/* Private messages of the clock window and its controls (WM_USER, 4096, comes from pm/window.h);
 * UM_REFRESH, which the calendar answers too, is in tamzelrc.h. */
#define UM_ALARM (WM_USER + 1) /* posted by the alarm scheduler: mp1 = the alarm's message text */
#define UM_INIT (WM_USER + 3)  /* set-up of the clock engine and of the zone label */
#define UM_SELECTZONE (WM_USER + 4) /* to the engine: mp1 = zone number, 0 = local time */
#define UM_HELPERTEXT (WM_USER + 6) /* mp1 = text or 0, low 16 bits of mp2 = display count */
#define UM_ZONEMENU (WM_USER + 7)   /* to the zone label: open the zone menu at the pointer */
#define UM_QUERYZONE (WM_USER + 8)  /* to the engine: answers the shown zone */
#define UM_MOUSEOVER (WM_USER + 9)  /* to the zone helper window: the pointer is over the clock */

/* ---- Helper windows (dialog templates 150 and 151, program) ---- */
#define ID_ZONEHELPER 150
#define ID_STARTUPHELPER 151
#define ID_HELPER_TIMER 150 /* every 5000 ms: the display countdown */
#define IDC_HELPER_INNERTOP 160
#define IDC_HELPER_TOP 161
#define IDC_HELPER_INNERLEFT 162
#define IDC_HELPER_LEFT 163
#define IDC_HELPER_INNERBOTTOM 164
#define IDC_HELPER_BOTTOM 165
#define IDC_HELPER_INNERRIGHT 166
#define IDC_HELPER_RIGHT 167
#define IDC_HELPER_TEXT 168

/* ---- Alarm message window (dialog template 700, program) ---- */
#define ID_ALARMMESSAGE 700
#define ID_BMP_ALARMSKY 710
#define IDC_ALARM_PICTURE 720
#define IDC_ALARM_MESSAGE 721 /* also the right edge line, after the message in the template */
#define IDC_ALARM_BOTTOM 722
#define IDC_ALARM_LEFT 723
#define IDC_ALARM_TOP 724

/* ---- The program's icon (window list) ---- */
#define ID_ICON_PROGRAM 1

/* ---- Pictures ---- */
#define ID_BMP_ALARMGLOBE 1102 /* the clock window's alarm button, a red globe */
#define ID_BMP_WORLDMAP 1106   /* behind the clock window's time of a foreign zone */

#endif
