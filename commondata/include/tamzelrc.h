/* Resource ids of Tamzel: the windows, controls, menus, pictures and strings that more than one
 * deliverable names.  The program's resources and the libraries' resources include this header,
 * so that an id means the same window everywhere (the help table of the program, for example,
 * names the windows of the libraries).  The ids of the program's own windows are in
 * frame/programrc.h, each library's own beside its sources (tamzelclrc.h, tamzelcfrc.h,
 * tamzelqsrc.h).
 *
 * Ids are grouped by window: 100 to 147 the clock window, 150/151 the helper windows, 300 to
 * 440 the calendar, 500 to 593 the setup dialog, 600 to 624 the product information, 650 to
 * 679 the alarm setup, 700 to 724 the alarm message window.  Plain C, so that C sources and
 * resource tables can include it too. */
#ifndef TAMZELRC_H
#define TAMZELRC_H

/* ---- Clock window (dialog template 100, program) ---- */
#define ID_CLOCKWINDOW 100

/* Help items of the windows' menus */
#define IDM_HELP 9000
#define IDM_HELP_SPECIFIC 9001
#define IDM_HELP_CONTENTS 9002
#define IDM_HELP_USING 9003

/* The clock window's private message that the calendar window answers too (WM_USER, 4096,
 * comes from pm/window.h); the clock window's others are in frame/programrc.h. */
#define UM_REFRESH (WM_USER + 2) /* options or national settings changed */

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

/* ---- Help ---- */
#define ID_HELPTABLE 100 /* help table of the program; windows 100, 300, 500, 650 */
#define ID_HELPPANEL_CLOCK 100
#define ID_HELPPANEL_CALENDAR 300
#define ID_HELPPANEL_SETUP 500
#define ID_HELPPANEL_ALARMSETUP 650

/* ---- Pictures ---- */
#define ID_BMP_QUICKTIME 1101 /* button of the alarm setup's quick-time menu */
#define ID_BMP_PRODUCT 1105   /* the product information picture */

#endif
