/* Control ids of the calendar window (template ID_CALENDARWINDOW, 300) and its context menu
 * (330).  The window id itself is in tamzelrc.h (commondata/include) with the other deliverables'
 * ids. */
#ifndef TAMZELCLRC_H
#define TAMZELCLRC_H

#include "tamzelrc.h"

#define IDC_CAL_EDGETOP 301
#define IDC_CAL_EDGEBOTTOM 302
#define IDC_CAL_EDGELEFT 303
#define IDC_CAL_EDGERIGHT 304
#define IDC_CAL_SLIDER 305 /* the month: positions 1 to 12, 0 and 13 turn the year */
#define IDC_CAL_WORKINGLABEL 306
#define IDC_CAL_WORKINGDAYS 307
#define IDC_CAL_CLOSE 308 /* also the context menu's "~Close" */
#define IDC_CAL_STATISTICSBOX 309
#define IDC_CAL_YEARDAYLABEL 310
#define IDC_CAL_MARKER 311 /* also the context menu's "Show ~Today" */
#define IDC_CAL_LOWERBAR 312
#define IDC_CAL_UPPERBAR 313
#define IDC_CAL_YEARDAY 314
#define IDC_CAL_HOLIDAYLABEL 315
#define IDC_CAL_HOLIDAYS 317
#define IDM_CAL_AGENDA 319 /* "~Agenda", and the always disabled "~Yearly Statistic" */
#define IDC_CAL_STATUS 320
#define IDC_CAL_SUNDAYCOLOR 321 /* hidden: its foreground colour is the Sunday colour */
#define IDC_CAL_TITLE 330
#define IDC_CAL_WEEKNUMBER 341  /* week number of row r: 341 + r */
#define IDC_CAL_HEADING 350     /* weekday heading of column c: 350 + c */
#define IDC_CAL_DAY 357         /* day cell of grid index i: 357 + i */
#define IDC_CAL_YEARDAYCELL 399 /* day-of-year number of grid index i: 399 + i */
#define IDC_CAL_TITLEBOX 111

#define ID_CAL_CONTEXTMENU 330

#endif
