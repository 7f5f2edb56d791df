/* Help manager: help instances, help tables from module resources, help panels. */
#ifndef PM_HELP_H
#define PM_HELP_H

#include "pm/types.h"

#define HM_RESOURCEID 0
#define HM_PANELNAME 1

#define HM_DISPLAY_HELP 0x0222 /* mp1 = panel id (0 = help on using help), mp2 = HM_RESOURCEID */
#define HM_HELP_CONTENTS 0x0223
#define HM_HELP_INDEX 0x0224
#define HM_EXT_HELP 0x0225
#define HM_SET_ACTIVE_WINDOW 0x0226
#define HM_DISMISS_WINDOW 0x0227
#define HM_ERROR 0x0228

#define CMIC_HIDE_PANEL_ID 0x0000
#define CMIC_SHOW_PANEL_ID 0x0001

typedef struct _HELPSUBTABLEENTRY {
  USHORT idControl;
  USHORT idPanel;
} HELPSUBTABLEENTRY;

typedef struct _HELPTABLE {
  USHORT idAppWindow;
  USHORT idSubTable; /* id of a help subtable of the same module */
  USHORT idExtPanel;
} HELPTABLE, *PHELPTABLE;

/* A help table given by resource id is (PHELPTABLE)(uintptr_t)(0xFFFF0000 | id). */
#define PM_HELPTABLE_RESOURCE(id) ((PHELPTABLE)(uintptr_t)(0xFFFF0000u | (USHORT)(id)))

typedef struct _HELPINIT {
  ULONG cb;
  ULONG ulReturnCode;
  PCSZ pszTutorialName;
  PHELPTABLE phtHelpTable;
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PCSZ pszHelpWindowTitle;
  ULONG fShowPanelId;
  PCSZ pszHelpLibraryName;
} HELPINIT, *PHELPINIT;

PM_BEGIN_DECLS

/* Answers the help instance, or 0 when the help library cannot be found or read; the record's
 * ulReturnCode says why. */
PMAPI HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
PMAPI BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
PMAPI BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
PMAPI HWND WinQueryHelpInstance(HWND hwndApp);

PM_END_DECLS

#endif
