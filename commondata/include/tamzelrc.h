/* Resource ids of Tamzel: the windows, controls, menus, pictures and strings that more than one
 * deliverable names.  The program's resources and the libraries' resources include this header,
 * so that an id means the same window everywhere (the help table of the program, for example,
 * names the windows of the libraries).
 *
 * Ids are grouped by window: 100 to 147 the clock window, 150/151 the helper windows, 300 to
 * 440 the calendar, 500 to 593 the setup dialog, 600 to 624 the product information, 650 to
 * 679 the alarm setup, 700 to 724 the alarm message window.  Plain C, so that C sources and
 * resource tables can include it too. */
#ifndef TAMZELRC_H
#define TAMZELRC_H

/* ---- Clock window (dialog template 100, program) ---- */
#define ID_CLOCKWINDOW 100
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
#define IDM_HELP 9000
#define IDM_HELP_SPECIFIC 9001
#define IDM_HELP_CONTENTS 9002
#define IDM_HELP_USING 9003

/* Time zone popup menu 147: item 147 is local time, items 147 + i the zones 1..count */
#define ID_ZONEMENU 147
#define IDM_ZONE_LOCAL 147

/* Private messages of the clock window and its controls (WM_USER, 4096, comes from pm/window.h).
 * The calendar window answers UM_REFRESH too. */
#define UM_ALARM (WM_USER + 1)   /* posted by the alarm scheduler: mp1 = the alarm's message text */
#define UM_REFRESH (WM_USER + 2) /* options or national settings changed */
#define UM_INIT (WM_USER + 3)    /* set-up of the clock engine and of the zone label */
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

/* ---- Calendar window (dialog template 300, calendar library) ---- */
#define ID_CALENDARWINDOW 300

/* ---- Setup dialog (dialog template 500, configuration library) ---- */
#define ID_SETUPDIALOG 500
/* Pointers of the program that the setup dialog shows as icons */
#define ID_PTR_LOCALZONE 527
#define ID_PTR_CLOCK 538
#define ID_PTR_CALENDAR 543
#define ID_PTR_ALARM 551

/* ---- Product information dialog (dialog template 600, configuration library) ---- */
#define ID_PRODUCTINFO 600

/* ---- Alarm setup dialog (dialog template 650, alarm setup library) ---- */
#define ID_ALARMSETUP 650
#define ID_QUICKTIMEMENU 652
#define IDS_SELECTSOUNDFILE 690

/* ---- Alarm message window (dialog template 700, program) ---- */
#define ID_ALARMMESSAGE 700
#define ID_BMP_ALARMSKY 710
#define IDC_ALARM_PICTURE 720
#define IDC_ALARM_MESSAGE 721 /* also the right edge line, after the message in the template */
#define IDC_ALARM_BOTTOM 722
#define IDC_ALARM_LEFT 723
#define IDC_ALARM_TOP 724

/* ---- Help ---- */
#define ID_HELPTABLE 100 /* help table of the program; windows 100, 300, 500, 650 */
#define ID_HELPPANEL_CLOCK 100
#define ID_HELPPANEL_CALENDAR 300
#define ID_HELPPANEL_SETUP 500
#define ID_HELPPANEL_ALARMSETUP 650

/* ---- The program's icon (window list) ---- */
#define ID_ICON_PROGRAM 1

/* ---- Pictures ---- */
#define ID_BMP_QUICKTIME 1101  /* button of the alarm setup's quick-time menu */
#define ID_BMP_ALARMGLOBE 1102 /* the clock window's alarm button, a red globe */
#define ID_BMP_PRODUCT 1105    /* the product information picture */
#define ID_BMP_WORLDMAP 1106   /* behind the clock window's time of a foreign zone */

#endif
