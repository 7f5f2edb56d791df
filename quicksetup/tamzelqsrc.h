/* Control ids and private messages of the alarm setup dialog (template ID_ALARMSETUP).  The
 * window, menu, string and picture ids themselves are in tamzelrc.h (commondata/include) with the
 * other deliverables' ids. */
#ifndef TAMZELQSRC_H
#define TAMZELQSRC_H

#include "tamzelrc.h"

#define IDC_QS_PRODUCT 660
#define IDC_QS_CAPTION 661 /* group box "Alarm Setup", the line under the product name */
#define IDC_QS_ALARMS 662  /* value set "1", "2", "3": the alarm shown */
#define IDC_QS_OFF 663     /* alarmMode 0; 664 and 665 follow */
#define IDC_QS_DAILY 664
#define IDC_QS_ONCE 665
#define IDC_QS_HOUR 666
#define IDC_QS_MINUTE 667
#define IDC_QS_AMPM 668    /* value set "AM", "PM" */
#define IDC_QS_CHOICES 669 /* group box around sound and message */
#define IDC_QS_SOUNDLABEL 670
#define IDC_QS_SOUND 671
#define IDC_QS_FIND 672 /* also its command: the sound file dialog */
#define IDC_QS_MESSAGELABEL 673
#define IDC_QS_MESSAGE 674 /* drop-down combination box of the prepared messages */
#define IDC_QS_TOP 675
#define IDC_QS_BOTTOM 676
#define IDC_QS_LEFT 677
#define IDC_QS_RIGHT 678
#define IDC_QS_QUICKTIME 679 /* also its command: the quick-time menu */

/* Items of the quick-time menu ID_QUICKTIMEMENU: "Escape" carries the menu's id, the quick
 * times ids 0 to QUICK_TIME_COUNT - 1. */
#define IDM_QUICKTIME_ESCAPE ID_QUICKTIMEMENU
#define QUICK_TIME_COUNT 26

/* Private messages of the dialog and of its hour spin button. */
#define UM_SELECTALARM (WM_USER + 2)   /* mp1 = (row, column) of the chosen alarm */
#define UM_INITQUICKMENU (WM_USER + 3) /* mp1 = the quick-time menu, mp2 = the minute spin */
#define UM_SETALARMTIME (WM_USER + 4)  /* mp1 = a quick-time value */
#define UM_QUICKMENU (WM_USER + 7)     /* mp1 = TRUE: at the pointer, FALSE: at the button */

#endif
