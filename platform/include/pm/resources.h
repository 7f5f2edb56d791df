/* Resources compiled into a module: dialog templates, menus, strings, pictures, help tables.
 *
 * Each module (the program and each library) defines one PMRESOURCES table and registers it
 * with PM_DEFINE_MODULE_RESOURCES(name, table) in one of its sources; WinLoadDlg, WinLoadMenu,
 * WinLoadString, GpiLoadBitmap, WinLoadPointer and the help manager find it through the
 * module handle (0 = the program). */
#ifndef PM_RESOURCES_H
#define PM_RESOURCES_H

#include "pm/types.h"

/* One presentation parameter of a template item: a colour (id with rgb) or a font (id
 * PP_FONTNAMESIZE with font). */
typedef struct _PMPRESPARAMDEF {
  ULONG id;
  ULONG rgb;
  PCSZ font;
} PMPRESPARAMDEF;

/* One window of a dialog template, depth first: depth 0 is the dialog frame, depth 1 its
 * controls, depth 2 the children of a depth-1 control, and so on.  Positions and sizes are
 * in dialog units, relative to the parent. */
typedef struct _PMDLGITEM {
  UCHAR depth;
  PCSZ cls; /* WC_* or a registered class name */
  USHORT id;
  ULONG style; /* WS_* | class styles */
  PCSZ text;
  SHORT x, y, cx, cy;
  const PMPRESPARAMDEF *pres; /* terminated by an entry with id 0; may be 0 */
  const void *ctlData;        /* VSCDATA, SLDCDATA, ...; may be 0 */
  ULONG frameFlags;           /* FCF_* for a frame */
} PMDLGITEM;

typedef struct _PMDLGTEMPLATE {
  USHORT id;
  const PMDLGITEM *items;
  USHORT count;
} PMDLGTEMPLATE;

/* One menu item, depth first: items of depth n + 1 that follow a MIS_SUBMENU item of depth n
 * form its submenu. */
typedef struct _PMMENUITEMDEF {
  UCHAR depth;
  USHORT id;
  USHORT style; /* MIS_* */
  USHORT attr;  /* MIA_* */
  PCSZ text;    /* "~" marks the mnemonic */
} PMMENUITEMDEF;

typedef struct _PMMENUTEMPLATE {
  USHORT id;
  const PMMENUITEMDEF *items;
  USHORT count;
} PMMENUTEMPLATE;

typedef struct _PMSTRINGDEF {
  USHORT id;
  PCSZ text;
} PMSTRINGDEF;

/* A picture: PNG bytes embedded at build time. */
typedef struct _PMBITMAPDEF {
  USHORT id;
  const unsigned char *png;
  ULONG size;
} PMBITMAPDEF;

typedef struct _PMHELPTABLEDEF {
  USHORT id;
  const struct _HELPTABLE *entries; /* see pm/help.h */
  USHORT count;
} PMHELPTABLEDEF;

typedef struct _PMRESOURCES {
  const PMDLGTEMPLATE *dialogs;
  USHORT cDialogs;
  const PMMENUTEMPLATE *menus;
  USHORT cMenus;
  const PMSTRINGDEF *strings;
  USHORT cStrings;
  const PMBITMAPDEF *bitmaps;
  USHORT cBitmaps;
  const PMBITMAPDEF *pointers; /* icons */
  USHORT cPointers;
  const PMHELPTABLEDEF *helpTables;
  USHORT cHelpTables;
} PMRESOURCES;

PM_BEGIN_DECLS

/* pszModule 0 registers the program's own table (module handle 0). */
PMAPI void PmRegisterModuleResources(PCSZ pszModule, const PMRESOURCES *res);
PMAPI const PMRESOURCES *PmQueryModuleResources(HMODULE hmod);

PM_END_DECLS

#define PM_DEFINE_MODULE_RESOURCES(moduleName, table)                          \
  __attribute__((constructor)) static void pmRegisterResources_##table(void) { \
    PmRegisterModuleResources(moduleName, &(table));                           \
  }

#endif
