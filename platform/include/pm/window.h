/* Window system: windows, messages, queues, timers, dialogs, controls, menus, message boxes,
 * presentation parameters, the window list and window position storage.
 *
 * Coordinates: origin at the bottom left of the parent, y upwards.  Values of constants are
 * the layer's own, except WM_USER (4096), PL_ALTERED (0x008E), VN_SELECT (120), DID_OK (1),
 * DID_ERROR (0xFFFF) and the popup menu flags, on which callers rely. */
#ifndef PM_WINDOW_H
#define PM_WINDOW_H

#include "pm/types.h"

/* ---- Special window handles ---- */
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

/* ---- Messages ---- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001 /* mp1 = control data, mp2 = PCREATESTRUCT */
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004 /* mp1 = new enabled state */
#define WM_SHOW 0x0005   /* mp1 = new visible state */
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007 /* mp1 = old (cx, cy), mp2 = new (cx, cy) */
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000B
#define WM_QUERYWINDOWPARAMS 0x000C
#define WM_ACTIVATE 0x000D /* mp1 = TRUE when activated */
#define WM_SETFOCUS 0x000F /* mp1 = other window, mp2 = TRUE when receiving */
#define WM_COMMAND 0x0020  /* mp1 = id, mp2 = (source CMDSRC_*, pointer TRUE/FALSE) */
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024 /* mp1 = timer id */
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030 /* mp1 = (id, notify code), mp2 = control specific */
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_INITDLG 0x003B /* mp1 = focus window, mp2 = creation parameter */
#define WM_ERASEBACKGROUND 0x004F
#define WM_PRESPARAMCHANGED 0x005E /* mp1 = attribute type */
#define WM_MOUSEMOVE 0x0070        /* mp1 = (x, y) in window coordinates, mp2 = (hit, KC_) */
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_CHAR 0x007A /* mp1 = (KC_ flags, repeat, scan), mp2 = (character, VK_ code) */
#define WM_CAPTURECHANGED 0x007B
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define PL_ALTERED 0x008E /* a national-settings ("PM_National") change in a profile */
#define WM_USER 0x1000

/* WM_COMMAND sources */
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

/* WM_CHAR flags (low word of mp1) */
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080

/* Virtual keys (low word of mp2 is the character, high word the VK_ code) */
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_ENTER 0x1E
#define VK_F1 0x20
#define VK_F10 0x29

/* ---- Window styles (high word common, low word class specific) ---- */
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u
#define WS_GROUP 0x00010000u
#define WS_TABSTOP 0x00020000u

/* Frame styles and creation flags */
#define FS_BORDER 0x0001
#define FS_DLGBORDER 0x0002
#define FS_NOBYTEALIGN 0x0004
#define FS_SIZEBORDER 0x0008
#define FS_TASKLIST 0x0010
#define FCF_TITLEBAR 0x0001
#define FCF_SYSMENU 0x0002
#define FCF_BORDER 0x0004
#define FCF_DLGBORDER 0x0008
#define FCF_SIZEBORDER 0x0010
#define FCF_NOBYTEALIGN 0x0020
#define FCF_TASKLIST 0x0040

/* The control data of a frame (pCtlData of WinCreateWindow with WC_FRAME): its creation
 * flags.  A top-level frame with FCF_TITLEBAR is decorated by the window manager (title bar,
 * border, close button); other frames are not.  Dialog templates pass their frame flags. */
typedef struct _FRAMECDATA {
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

/* Static styles: one kind in the low byte, text alignment from DT_* */
#define SS_TEXT 0x0001
#define SS_GROUPBOX 0x0002
#define SS_ICON 0x0003
#define SS_BITMAP 0x0004
#define SS_FGNDRECT 0x0005
#define SS_HALFTONERECT 0x0006
#define SS_BKGNDRECT 0x0007
#define SS_FGNDFRAME 0x0008
#define SS_HALFTONEFRAME 0x0009
#define SS_BKGNDFRAME 0x000A
#define SS_AUTOSIZE 0x0040

/* Text drawing flags (WinDrawText and static alignment) */
#define DT_LEFT 0x0000
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE 0x0010
#define DT_STRIKEOUT 0x0020
#define DT_TEXTATTRS 0x0040
#define DT_EXTERNALLEADING 0x0080
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_HALFTONE 0x1000
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
#define DT_ERASERECT 0x8000

/* Button styles */
#define BS_PUSHBUTTON 0
#define BS_CHECKBOX 1
#define BS_AUTOCHECKBOX 2
#define BS_RADIOBUTTON 3
#define BS_AUTORADIOBUTTON 4
#define BS_3STATE 5
#define BS_AUTO3STATE 6
#define BS_USERBUTTON 7
#define BS_PRIMARYSTYLES 0x000F
#define BS_BITMAP 0x0040
#define BS_ICON 0x0080
#define BS_HELP 0x0100
#define BS_SYSCOMMAND 0x0200
#define BS_DEFAULT 0x0400
#define BS_NOPOINTERFOCUS 0x0800
#define BS_NOBORDER 0x1000
#define BS_NOCURSORSELECT 0x2000
#define BS_AUTOSIZE 0x4000

/* Entry field styles */
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_AUTOSCROLL 0x0004
#define ES_MARGIN 0x0008
#define ES_AUTOTAB 0x0010
#define ES_READONLY 0x0020
#define ES_UNREADABLE 0x0080

/* List box styles */
#define LS_MULTIPLESEL 0x0001
#define LS_OWNERDRAW 0x0002
#define LS_NOADJUSTPOS 0x0004
#define LS_HORZSCROLL 0x0008

/* Combination box styles */
#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0004

/* Spin button styles */
#define SPBS_ALLCHARACTERS 0x0000
#define SPBS_NUMERICONLY 0x0001
#define SPBS_READONLY 0x0002
#define SPBS_MASTER 0x0010
#define SPBS_SERVANT 0x0000
#define SPBS_JUSTLEFT 0x0000
#define SPBS_JUSTRIGHT 0x0004
#define SPBS_JUSTCENTER 0x000C
#define SPBS_NOBORDER 0x0020
#define SPBS_FASTSPIN 0x0100
#define SPBS_PADWITHZEROS 0x0080

/* Value set styles */
#define VS_BITMAP 0x0001
#define VS_ICON 0x0002
#define VS_TEXT 0x0004
#define VS_RGB 0x0008
#define VS_COLORINDEX 0x0010
#define VS_BORDER 0x0020
#define VS_ITEMBORDER 0x0040
#define VS_SCALEBITMAPS 0x0080
#define VS_RIGHTTOLEFT 0x0100
#define VS_OWNERDRAW 0x0200

/* Slider styles */
#define SLS_HORIZONTAL 0x0000
#define SLS_VERTICAL 0x0001
#define SLS_CENTER 0x0000
#define SLS_BOTTOM 0x0002
#define SLS_TOP 0x0004
#define SLS_SNAPTOINCREMENT 0x0008
#define SLS_BUTTONSLEFT 0x0010
#define SLS_BUTTONSRIGHT 0x0020
#define SLS_HOMELEFT 0x0000
#define SLS_PRIMARYSCALE1 0x0000
#define SLS_READONLY 0x0080
#define SLS_RIBBONSTRIP 0x0100

/* ---- Window classes (class names) ---- */
#define WC_FRAME "#frame"
#define WC_STATIC "#static"
#define WC_BUTTON "#button"
#define WC_ENTRYFIELD "#entryfield"
#define WC_LISTBOX "#listbox"
#define WC_COMBOBOX "#combobox"
#define WC_SPINBUTTON "#spinbutton"
#define WC_VALUESET "#valueset"
#define WC_SLIDER "#slider"
#define WC_MENU "#menu"
#define WC_SCROLLBAR "#scrollbar"

#define CS_SIZEREDRAW 0x0004
#define CS_CLIPCHILDREN 0x20000000u
#define CS_SAVEBITS 0x04000000u

/* ---- Window words and queries ---- */
#define QWL_USER 0 /* the first window word; room for one pointer in every window */
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_DEFBUTTON (-4)
#define QWS_USER 0

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_FRAMEOWNER 8

/* ---- Positions ---- */
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

typedef struct _SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
} SWP, *PSWP;

/* ---- System values ---- */
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXBORDER 4
#define SV_CYBORDER 5
#define SV_CXVSCROLL 6
#define SV_CYHSCROLL 7
#define SV_CXPOINTER 8
#define SV_CYPOINTER 9

/* ---- Queue ---- */
typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000

/* Broadcast options */
#define BMSG_POST 0x0000
#define BMSG_SEND 0x0001
#define BMSG_POSTQUEUE 0x0002
#define BMSG_DESCENDANTS 0x0004
#define BMSG_FRAMEONLY 0x0008

/* ---- Presentation parameters ---- */
#define PP_FOREGROUNDCOLOR 1
#define PP_FOREGROUNDCOLORINDEX 2
#define PP_BACKGROUNDCOLOR 3
#define PP_BACKGROUNDCOLORINDEX 4
#define PP_HILITEFOREGROUNDCOLOR 5
#define PP_HILITEBACKGROUNDCOLOR 7
#define PP_DISABLEDFOREGROUNDCOLOR 9
#define PP_DISABLEDBACKGROUNDCOLOR 11
#define PP_BORDERCOLOR 13
#define PP_FONTNAMESIZE 15

#define QPF_NOINHERIT 0x0001    /* only the window's own parameter */
#define QPF_PURERGBCOLOR 0x0002 /* answer only an RGB colour set on the window itself */
#define QPF_ID1COLORINDEX 0x0004
#define QPF_ID2COLORINDEX 0x0008

/* ---- Dialog results and ids ---- */
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xFFFF
#define FID_CLIENT 0x8008

/* ---- Message boxes ---- */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008
#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_ERROR MB_ICONHAND
#define MB_INFORMATION MB_ICONASTERISK
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

/* ---- Buttons ---- */
#define BM_CLICK 0x0120 /* mp1 = TRUE: up only */
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125 /* mp1 = 0, 1 (or 2) ; answers the previous state */
#define BM_SETDEFAULT 0x0126
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

/* ---- Statics ---- */
#define SM_SETHANDLE 0x0100 /* mp1 = bitmap or icon handle; answers the previous one */
#define SM_QUERYHANDLE 0x0101

/* ---- Entry fields ---- */
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142 /* mp1 = (first, last) */
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020

/* ---- List boxes (also answered by a combination box for its list) ---- */
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161 /* mp1 = index or LIT_*, mp2 = text; answers the index */
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164     /* mp1 = index, mp2 = TRUE select / FALSE deselect */
#define LM_QUERYSELECTION 0x0165 /* mp1 = LIT_FIRST or previous; answers index or LIT_NONE */
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168 /* mp1 = (index, buffer size), mp2 = buffer */
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LIT_FIRST (-1)
#define LIT_NONE (-1)
#define LIT_ERROR (-3)
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

/* ---- Combination boxes ---- */
#define CBM_SHOWLIST 0x0170
#define CBM_HILITE 0x0171
#define CBM_ISLISTSHOWING 0x0172
#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
#define CBN_LBSELECT 4
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6
#define CBN_ENTER 7

/* ---- Spin buttons ---- */
#define SPBM_OVERRIDESETLIMITS 0x0200
#define SPBM_QUERYLIMITS 0x0201
#define SPBM_SETTEXTLIMIT 0x0202
#define SPBM_SPINUP 0x0203
#define SPBM_SPINDOWN 0x0204
#define SPBM_QUERYVALUE 0x0205 /* mp1 = PLONG, mp2 = (buffer size, SPBQ_*) */
#define SPBM_SETARRAY 0x0206
#define SPBM_SETLIMITS 0x0207 /* mp1 = upper, mp2 = lower */
#define SPBM_SETCURRENTVALUE 0x0208
#define SPBM_SETMASTER 0x0209
#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3
#define SPBN_UPARROW 0x20A
#define SPBN_DOWNARROW 0x20B
#define SPBN_ENDSPIN 0x20C
#define SPBN_CHANGE 0x20D
#define SPBN_SETFOCUS 0x20E
#define SPBN_KILLFOCUS 0x20F

/* ---- Value sets ---- */
#define VM_QUERYITEM 0x0375 /* mp1 = (row, column) 1-based */
#define VM_QUERYITEMATTR 0x0376
#define VM_QUERYMETRICS 0x0377
#define VM_QUERYSELECTEDITEM 0x0378 /* answers (row, column), 0 when none */
#define VM_SELECTITEM 0x0379        /* mp1 = (row, column) */
#define VM_SETITEM 0x037A           /* mp1 = (row, column), mp2 = text */
#define VM_SETITEMATTR 0x037B       /* mp1 = (row, column), mp2 = (attribute, on) */
#define VM_SETMETRICS 0x037C
#define VIA_BITMAP 0x0001
#define VIA_ICON 0x0002
#define VIA_TEXT 0x0004
#define VIA_RGB 0x0008
#define VIA_COLORINDEX 0x0010
#define VIA_OWNERDRAW 0x0020
#define VIA_DISABLED 0x0040
#define VN_SELECT 120 /* mp2 = (row, column) */
#define VN_ENTER 121
#define VN_HELP 122

typedef struct _VSCDATA {
  ULONG cbSize;
  USHORT usRowCount;
  USHORT usColumnCount;
} VSCDATA, *PVSCDATA;

/* ---- Sliders ---- */
#define SLM_ADDDETENT 0x0369
#define SLM_QUERYSLIDERINFO 0x036C /* mp1 = (SMA_ attribute, SMA_ kind) */
#define SLM_SETSLIDERINFO 0x036F   /* mp1 = (SMA_ attribute, SMA_ kind), mp2 = value */
#define SMA_SLIDERARMPOSITION 0x0001
#define SMA_INCREMENTVALUE 0x0001 /* kind: a position number */
#define SMA_RANGEVALUE 0x0000     /* kind: pixels */
#define SLN_CHANGE 1
#define SLN_SLIDERTRACK 2
#define SLN_SETFOCUS 3
#define SLN_KILLFOCUS 4

typedef struct _SLDCDATA {
  ULONG cbSize;
  USHORT usScale1Increments;
  USHORT usScale1Spacing;
  USHORT usScale2Increments;
  USHORT usScale2Spacing;
} SLDCDATA, *PSLDCDATA;

/* ---- Scroll bars ----
 * SBS_VERT or SBS_HORZ.  The owner hears WM_VSCROLL or WM_HSCROLL with mp1 = the bar's id and
 * mp2 = (position, SB_ command); the position is the one the command leads to, within the
 * range.  A click on the trough pages, a drag of the thumb tracks. */
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001
#define SBM_SETSCROLLBAR 0x01A0 /* mp1 = position, mp2 = (first, last) */
#define SBM_SETPOS 0x01A1       /* mp1 = position */
#define SBM_QUERYPOS 0x01A2
#define SBM_QUERYRANGE 0x01A3   /* answers (first, last) */
#define SBM_SETTHUMBSIZE 0x01A6 /* mp1 = (visible, total) */
#define SB_LINEUP 1
#define SB_LINELEFT 1
#define SB_LINEDOWN 2
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGELEFT 3
#define SB_PAGEDOWN 4
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

/* ---- Menus ---- */
#define MM_INSERTITEM 0x0180 /* mp1 = PMENUITEM, mp2 = text; answers position */
#define MM_DELETEITEM 0x0181 /* mp1 = (id, include submenus) */
#define MM_QUERYITEM 0x0182  /* mp1 = (id, include submenus), mp2 = PMENUITEM */
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189 /* mp1 = (id, include submenus), mp2 = (0, dismiss) */
#define MM_QUERYSELITEMID 0x018A
#define MM_QUERYITEMTEXT 0x018B /* mp1 = (id, buffer size), mp2 = buffer */
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMHANDLE 0x018D
#define MM_SETITEMTEXT 0x018E /* mp1 = id, mp2 = text */
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191 /* mp1 = (id, include submenus), mp2 = attribute mask */
#define MM_SETITEMATTR 0x0192   /* mp1 = (id, include submenus), mp2 = (mask, data) */
#define MM_ISITEMVALID 0x0193
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MIT_FIRST (-2)
#define MIT_LAST (-3)
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_SUBMENU 0x0010
#define MIS_BREAK 0x0400
#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

typedef struct _MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  HWND hwndSubMenu;
  ULONG hItem;
} MENUITEM, *PMENUITEM;

/* WinPopupMenu flags */
#define PU_POSITIONONITEM 0x0001
#define PU_HCONSTRAIN 0x0002
#define PU_VCONSTRAIN 0x0004
#define PU_NONE 0x0000
#define PU_MOUSEBUTTON1DOWN 0x0008
#define PU_MOUSEBUTTON2DOWN 0x0010
#define PU_SELECTITEM 0x0020
#define PU_MOUSEBUTTON1 0x0040
#define PU_MOUSEBUTTON2 0x0080
#define PU_MOUSEBUTTON3 0x0100
#define PU_KEYBOARD 0x0200

/* ---- Window list ---- */
typedef struct _SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  ULONG hprog;
  PID idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  ULONG fbJump;
  CHAR szSwtitle[64];
  ULONG bProgType;
} SWCNTRL, *PSWCNTRL;

/* ---- Error information ---- */
/* One error of the calling thread: its id and its message texts (apszMessages[0] first). */
typedef struct _ERRINFO {
  ULONG cbFixedErrInfo;
  ERRORID idError;
  ULONG cMessages;
  PCSZ apszMessages[4];
} ERRINFO, *PERRINFO;

#define PMERR_OK 0x0000
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_INVALID_PARAMETER 0x1004
#define PMERR_RESOURCE_NOT_FOUND 0x1005
#define PMERR_NOT_IN_A_PM_SESSION 0x1006
#define PMERR_MSG_QUEUE_ALREADY_EXISTS 0x1007
#define PMERR_NO_MSG_QUEUE 0x1008
#define PMERR_CLASS_NOT_FOUND 0x1009
#define PMERR_WINDOW_NOT_LOCKED 0x100A
#define PMERR_INVALID_HPS 0x100B
#define PMERR_INVALID_HBITMAP 0x100C
#define PMERR_INVALID_MODULE 0x100D
#define PMERR_NO_MEMORY 0x100E
#define PMERR_INVALID_HELP_INSTANCE 0x100F
#define PMERR_HELP_LIBRARY_NOT_FOUND 0x1010
#define PMERR_INVALID_INI_FILE_HANDLE 0x1011
#define PMERR_INI_WRITE_FAILED 0x1012
#define PMERR_NOT_FOUND 0x1013
/* A call made on a thread that may not make it (windows on the screen belong to the display
 * thread, the first thread with a message queue). */
#define PMERR_WRONG_THREAD 0x1014
#define PMERR_INI_READ_FAILED 0x1015

/* ---- Creation ---- */
typedef struct _CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;
  HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

PM_BEGIN_DECLS

/* Anchor blocks and queues.  Each thread that owns windows creates one queue. */
PMAPI HAB WinInitialize(ULONG flOptions);
PMAPI BOOL WinTerminate(HAB hab);
PMAPI HAB WinQueryAnchorBlock(HWND hwnd);
PMAPI HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
PMAPI BOOL WinDestroyMsgQueue(HMQ hmq);
PMAPI BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
PMAPI BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast,
                      ULONG fl);
PMAPI MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
PMAPI MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PMAPI BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2); /* any thread */
PMAPI BOOL WinBroadcastMsg(HWND hwndParent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG rgf);
PMAPI BOOL WinQueryMsgPos(HAB hab, PPOINTL pptl);
PMAPI ULONG WinQueryMsgTime(HAB hab);

/* Classes and windows */
PMAPI BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                            ULONG cbWindowData);
PMAPI HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                           LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                           ULONG id, PVOID pCtlData, PVOID pPresParams);
PMAPI BOOL WinDestroyWindow(HWND hwnd);
PMAPI BOOL WinIsWindow(HAB hab, HWND hwnd);
PMAPI MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PMAPI PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
PMAPI HWND WinQueryWindow(HWND hwnd, LONG cmd);
PMAPI BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
PMAPI BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
PMAPI HWND WinWindowFromID(HWND hwndParent, ULONG id);
PMAPI HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
PMAPI BOOL WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch);
PMAPI BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
PMAPI LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer);
PMAPI LONG WinQueryWindowTextLength(HWND hwnd);
PMAPI BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
PMAPI ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
PMAPI BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
PMAPI MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
PMAPI BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                           ULONG fl);
PMAPI BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
PMAPI BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
PMAPI BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
PMAPI BOOL WinShowWindow(HWND hwnd, BOOL fShow);
PMAPI BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
PMAPI BOOL WinEnableControl(HWND hwndDlg, ULONG id, BOOL fEnable);
PMAPI BOOL WinIsWindowVisible(HWND hwnd);
PMAPI BOOL WinIsWindowEnabled(HWND hwnd);
PMAPI BOOL WinIsWindowShowing(HWND hwnd); /* false when hidden or wholly covered */
PMAPI BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
PMAPI HWND WinQueryFocus(HWND hwndDesktop);
PMAPI HWND WinQueryActiveWindow(HWND hwndDesktop);
PMAPI BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
PMAPI BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd); /* hwnd 0 releases */
PMAPI HWND WinQueryCapture(HWND hwndDesktop);
PMAPI BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
PMAPI BOOL WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y);
PMAPI LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
PMAPI BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

/* Window words (byte offsets; QWL_USER always holds a pointer) and reserved words */
PMAPI BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PMAPI PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
PMAPI BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PMAPI ULONG WinQueryWindowULong(HWND hwnd, LONG index);
PMAPI BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
PMAPI USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
PMAPI BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);

/* Presentation parameters: colours as 0x00RRGGBB, fonts as "10.Helv Bold" */
PMAPI BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
PMAPI ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                              PVOID pbBuf, ULONG fs);
PMAPI BOOL WinRemovePresParam(HWND hwnd, ULONG id);

/* Painting */
PMAPI BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
PMAPI BOOL WinUpdateWindow(HWND hwnd);
PMAPI BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable); /* suspend or resume repainting */
PMAPI BOOL WinIsWindowUpdateEnabled(HWND hwnd);
PMAPI HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
PMAPI BOOL WinEndPaint(HPS hps);
PMAPI HPS WinGetPS(HWND hwnd);
PMAPI BOOL WinReleasePS(HPS hps);
/* A field whose text changes often and alone (a clock's seconds) keeps its image: what lies
 * under its line and the glyphs of the texts it showed, so that WinSetWindowText draws a new
 * text at once, without repainting the field, its parent or its siblings.  Its drawing must
 * depend on nothing but its text's glyphs, its presentation parameters, its style, its size and
 * what lies under it.  FALSE gives the image up. */
PMAPI BOOL PmKeepFieldImage(HWND hwnd, BOOL fKeep);
/* Tells such a field the texts it will show next (a clock's coming minutes): it lays them out
 * together at the next text it draws from its image, so that it then shows each of them
 * without laying out a line and without loading a font.  A field keeps the glyphs of 64 texts;
 * FALSE when the field keeps no image. */
PMAPI BOOL PmExpectFieldTexts(HWND hwnd, const PCSZ *apszTexts, ULONG cTexts);

/* Timers */
PMAPI ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
PMAPI BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
PMAPI ULONG WinGetCurrentTime(HAB hab);

/* Dialogs.  pmod is a module handle (0 = the program), idDlg a dialog template id. */
PMAPI HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                      PVOID pCreateParams);
PMAPI ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                      PVOID pCreateParams);
PMAPI ULONG WinProcessDlg(HWND hwndDlg);
PMAPI BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
PMAPI MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

/* Menus */
PMAPI HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
PMAPI BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                        ULONG fs);

/* Strings from a module's string table; answers the length copied */
PMAPI LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);

/* Message box: callable from any thread, also one without a queue. */
PMAPI ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                          ULONG idWindow, ULONG flStyle);

/* Error information of the calling thread */
PMAPI ERRORID WinGetLastError(HAB hab);
PMAPI PERRINFO WinGetErrorInfo(HAB hab);
PMAPI BOOL WinFreeErrorInfo(PERRINFO perrinfo);

/* Window list */
PMAPI HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl);
PMAPI ULONG WinRemoveSwitchEntry(HSWITCH hsw);

/* How the desktop's window manager treats a top-level window (the layer's own call): on every
 * workspace and out of the pager, like a desktop clock; kept above other windows; marked as
 * wanting the user now.  Without PMWH_ALLWORKSPACES a window opens on the workspace in front.
 * The hints replace the window's earlier ones. */
#define PMWH_ALLWORKSPACES 0x0001
#define PMWH_ABOVE 0x0002
#define PMWH_ATTENTION 0x0004
PMAPI BOOL PmSetWindowHints(HWND hwnd, ULONG flHints);

/* Window position storage in the user profile */
PMAPI BOOL WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);
PMAPI BOOL WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);

/* Pointers (icons) from a module's resources */
PMAPI HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
PMAPI BOOL WinDestroyPointer(HPOINTER hptr);

PM_END_DECLS

#endif
