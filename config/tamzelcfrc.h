/* Control ids of the configuration library's dialogs: the product information window
 * (template 600) and the setup dialog (template 500).  The window ids themselves, and the
 * pictures, are in tamzelrc.h (commondata/include) with the other deliverables' ids. */
#ifndef TAMZELCFRC_H
#define TAMZELCFRC_H

#include "tamzelrc.h"

/* ---- Product information (template ID_PRODUCTINFO) ---- */
#define IDC_PRODINFO_PICTURE 605 /* the outer static, which holds the picture */
#define IDC_PRODINFO_NOTICE1 604
#define IDC_PRODINFO_NOTICE2 605 /* under the outer static, so the same id finds it there */
#define IDC_PRODINFO_NOTICE3 606
#define IDC_PRODINFO_VERSION 608
#define IDC_PRODINFO_RIGHT 621
#define IDC_PRODINFO_BOTTOM 622
#define IDC_PRODINFO_LEFT 623
#define IDC_PRODINFO_TOP 624
#define ID_PRODINFO_TIMER 114 /* closes the window as a logo */

/* ---- Setup dialog (template ID_SETUPDIALOG) ---- */
#define IDC_SETUP_PRODUCT 510
#define IDC_SETUP_SLOGAN 511
#define IDC_SETUP_LOCALZONE 520 /* group box "Local Time Zone" */
#define IDC_SETUP_LISTHEADING 521
#define IDC_SETUP_SOURCE 522 /* group box "Source", first window of the source group */
#define IDC_SETUP_ZONELIST 523
#define IDC_SETUP_DEACTIVE 524 /* localZoneSource 0; 525 and 526 follow */
#define IDC_SETUP_TZVARIABLE 525
#define IDC_SETUP_TZTABLE 526
#define IDC_SETUP_CLOCK 530
#define IDC_SETUP_BEEPHOURLY 531
#define IDC_SETUP_HELPER 532       /* group box "Helper Window", first window of the helper group */
#define IDC_SETUP_TIMEZONEINFO 533 /* helperWindowMode 0; 534 and 535 follow */
#define IDC_SETUP_HELPTIMEZONE 534
#define IDC_SETUP_ALWAYSACTIVE 535
#define IDC_SETUP_SHOWWORLDMAP 536
#define IDC_SETUP_BUTTONICONS 537 /* value set, no function */
#define IDC_SETUP_BUTTONICONSLABEL 548
#define IDC_SETUP_CALENDAR 540
#define IDC_SETUP_DAYOFYEAR 541
#define IDC_SETUP_CALENDARRESERVED 542
#define IDC_SETUP_FUTURE 545
#define IDC_SETUP_FUTURE1 546
#define IDC_SETUP_FUTURE2 547
#define IDC_SETUP_ALARM 550
#define IDC_SETUP_EDITMESSAGES 552 /* also its command: the alarm messages in the editor */
#define IDC_SETUP_OTHER 580
#define IDC_SETUP_SUMMERNOTE 581 /* says that zones named after the zone database follow summer time */
#define IDC_SETUP_TOP 590
#define IDC_SETUP_BOTTOM 591
#define IDC_SETUP_LEFT 592
#define IDC_SETUP_RIGHT 593
/* The icons show the pointers ID_PTR_LOCALZONE, ID_PTR_CLOCK, ID_PTR_CALENDAR, ID_PTR_ALARM
 * under their own ids. */

/* Private message of the zone list: refill it from the checked source button. */
#define UM_REFILLZONES (WM_USER + 2)

#endif
