/* The standard file dialog. */
#ifndef PM_FILEDIALOG_H
#define PM_FILEDIALOG_H

#include "pm/types.h"

#define FDS_CENTER 0x00000001
#define FDS_CUSTOM 0x00000002
#define FDS_FILTERUNION 0x00000004
#define FDS_HELPBUTTON 0x00000008
#define FDS_APPLYBUTTON 0x00000010
#define FDS_MODELESS 0x00000040
#define FDS_OPEN_DIALOG 0x00000100
#define FDS_SAVEAS_DIALOG 0x00000200
#define FDS_MULTIPLESEL 0x00000400

typedef struct _FILEDLG {
  ULONG cbSize;
  ULONG fl;
  ULONG ulUser;
  LONG lReturn; /* DID_OK or DID_CANCEL */
  LONG lSRC;
  PCSZ pszTitle;
  PCSZ pszOKButton;
  CHAR szFullFile[CCHMAXPATH]; /* in: initial name or mask such as "*.wav"; out: the full path */
  LONG x;
  LONG y;
} FILEDLG, *PFILEDLG;

PM_BEGIN_DECLS

/* Runs the dialog modally; answers the dialog handle (non-zero) when it could be shown. */
PMAPI HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);

PM_END_DECLS

#endif
