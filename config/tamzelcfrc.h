/* Control ids of the configuration library's dialogs: the product information window
 * (template 600) and the setup dialog (template 500).  The window ids themselves, and the
 * pictures, are in frame/tamzelrc.h with the other deliverables' ids. */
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

#endif
