/* Graphics: presentation spaces on a window's surface, colours, text, rectangles and bitmaps. */
#ifndef PM_GRAPHICS_H
#define PM_GRAPHICS_H

#include "pm/types.h"

/* Colour indexes of the default logical colour table */
#define CLR_FALSE (-5)
#define CLR_TRUE (-4)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
/* Zero is a real index here, so a colour variable cleared to 0 names the background, not
   CLR_DEFAULT (-3). */
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15
/* Lies outside the index range -5 to 15, so a returned LONG can signal failure without matching a
   colour of the table. */
#define CLR_ERROR (-255)

/* Logical colour table */
#define LCOL_RESET 0x0001
#define LCOL_PURECOLOR 0x0004
/* The LCOLF_ values are alternatives for lFormat, not bits: LCOLF_INDRGB | LCOLF_CONSECRGB would
   give 3, which is LCOLF_RGB. */
#define LCOLF_DEFAULT 0
#define LCOLF_INDRGB 1
#define LCOLF_CONSECRGB 2
#define LCOLF_RGB 3
/* Belongs to flOptions with LCOL_RESET (1) and LCOL_PURECOLOR (4). The three bits are distinct and
   can be combined, but LCOLF_CONSECRGB has the same number, so a swapped argument still compiles. */
#define LCOLOPT_INDEX 0x0002

/* Background mix */
#define BM_DEFAULT 0
#define BM_OR 1
#define BM_OVERPAINT 2
#define BM_LEAVEALONE 5

/* Text box corners */
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
/* The number of points above, not a corner: an array for all of them has TXTBOX_COUNT elements,
   indexed 0 to 4. */
#define TXTBOX_COUNT 5

/* WinDrawBitmap flags */
#define DBM_NORMAL 0x0000
#define DBM_INVERT 0x0001
#define DBM_HALFTONE 0x0002
#define DBM_STRETCH 0x0004
#define DBM_IMAGEATTRS 0x0008

#define GPI_ERROR 0
#define GPI_OK 1
/* Non-zero, so a plain truth test takes it for success; compare LONG results with the named
   values. */
#define GPI_ALTERROR (-1)

/* GpiBox options */
#define DRO_FILL 1
#define DRO_OUTLINE 2
/* Equals DRO_FILL | DRO_OUTLINE (1 | 2 = 3), so testing either bit also covers the combined case. */
#define DRO_OUTLINEFILL 3

typedef struct _FONTMETRICS {
  CHAR szFamilyname[32];
  CHAR szFacename[32];
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmHeight;
  LONG lInternalLeading;
  LONG lExternalLeading;
} FONTMETRICS, *PFONTMETRICS;

PM_BEGIN_DECLS

PMAPI BOOL GpiSetColor(HPS hps, LONG lColor);
PMAPI LONG GpiQueryColor(HPS hps);
PMAPI BOOL GpiSetBackColor(HPS hps, LONG lColor);
PMAPI BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
PMAPI LONG GpiQueryBackMix(HPS hps);
PMAPI LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColor);
PMAPI BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                  PLONG alTable);
PMAPI LONG GpiQueryLogColorTable(HPS hps, ULONG flOptions, LONG lStart, LONG lCount, PLONG alArray);
PMAPI BOOL GpiMove(HPS hps, PPOINTL pptl);
PMAPI LONG GpiLine(HPS hps, PPOINTL pptl);
/* Only one corner is passed; the opposite one is the current position, so GpiMove comes first. */
PMAPI LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptl, LONG lHRound, LONG lVRound);
PMAPI LONG GpiCharStringAt(HPS hps, PPOINTL pptl, LONG lCount, PCSZ pchString);
/* Takes no point: the string starts at the current position, unlike with GpiCharStringAt. */
PMAPI LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString);
PMAPI BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints);
PMAPI BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
/* Selects a font by a presentation-parameter style name such as "10.Helv Bold". */
PMAPI BOOL GpiSetFontNameSize(HPS hps, PCSZ pszFontNameSize);
PMAPI BOOL GpiErase(HPS hps);

PMAPI HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight);
PMAPI BOOL GpiDeleteBitmap(HBITMAP hbm);
PMAPI BOOL GpiQueryBitmapSize(HBITMAP hbm, PSIZEL psizl); /* ours: the picture's pixel size */

/* The right and top edges are exclusive: xLeft 0, yBottom 0, xRight 10, yTop 5 covers 10 by 5
   pixels. */
PMAPI BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
PMAPI BOOL WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                         ULONG fl);
/* pDst is a PPOINTL, or with DBM_STRETCH a PRECTL */
PMAPI BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore,
                         LONG clrBack, ULONG fl);
/* flCmd takes the DT_* flags of pm/window.h. DT_LEFT and DT_TOP are 0, so they hold when no other
   alignment is given and cannot be tested as bits. */
PMAPI LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore,
                       LONG clrBack, ULONG flCmd);
PMAPI BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs);

PM_END_DECLS

#endif
