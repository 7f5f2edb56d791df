/*
 * Describes two dialogs as constant tables and makes them loadable through a module handle. The
 * item tables feed kDialogs, which feeds kResources, and platformModule registers that under
 * kModuleName. The structures are linked by pointer, so the tables must live as long as the
 * registration.
 */
#include "controls/platformresources.h"

#include "controls/classes.h"
#include "pm/dos.h"
#include "pm/resources.h"
#include "pm/window.h"

namespace pm::controls {

namespace {

constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kList = WS_VISIBLE | WS_TABSTOP | WS_GROUP;

// The frame comes first with level 0 and its children follow with level 1. Heights count from the
// bottom: the buttons sit at 6, the lists end at 26 + 96 = 122, and their labels start there.
const PMDLGITEM kFileDialogItems[] = {
    {0, WC_FRAME, kFileDialogId, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, "Open", 0, 0, 296,
     176, nullptr, nullptr, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER},
    {1, WC_STATIC, kNameLabel, kLabel, "File name:", 6, 160, 284, 8, nullptr, nullptr, 0},
    {1, WC_ENTRYFIELD, kNameEntry, WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOSCROLL | ES_MARGIN,
     "", 8, 148, 280, 10, nullptr, nullptr, 0},
    {1, WC_STATIC, kDirectoryLabel, kLabel, "Folder:", 6, 134, 36, 8, nullptr, nullptr, 0},
    {1, WC_STATIC, kDirectoryText, kLabel, "", 42, 134, 248, 8, nullptr, nullptr, 0},
    {1, WC_STATIC, kFolderLabel, kLabel, "Folders:", 6, 122, 138, 8, nullptr, nullptr, 0},
    {1, WC_LISTBOX, kFolderList, kList, "", 6, 26, 138, 96, nullptr, nullptr, 0},
    {1, WC_STATIC, kFileLabel, kLabel, "Files:", 152, 122, 138, 8, nullptr, nullptr, 0},
    {1, WC_LISTBOX, kFileList, kList, "", 152, 26, 138, 96, nullptr, nullptr, 0},
    {1, WC_BUTTON, DID_OK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, "OK", 6,
     6, 50, 14, nullptr, nullptr, 0},
    {1, WC_BUTTON, DID_CANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "Cancel", 62, 6, 50, 14,
     nullptr, nullptr, 0},
    {1, WC_BUTTON, kHelpButton, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP, "Help", 118, 6,
     50, 14, nullptr, nullptr, 0},
};

// The help text and the contents list fill the same rectangle. The list lacks WS_VISIBLE, so the
// text shows first.
const PMDLGITEM kHelpWindowItems[] = {
    {0, WC_FRAME, kHelpWindowId, WS_CLIPSIBLINGS | FS_DLGBORDER, "Help", 0, 0, 260, 190, nullptr,
     nullptr, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER},
    {1, WC_HELPTEXT, kHelpTextId, WS_VISIBLE | WS_TABSTOP | WS_GROUP, "", 4, 24, 252, 162, nullptr,
     nullptr, 0},
    {1, WC_LISTBOX, kHelpContentsListId, WS_TABSTOP | WS_GROUP, "", 4, 24, 252, 162, nullptr,
     nullptr, 0},
    {1, WC_BUTTON, kHelpContentsButton, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
     "~Contents", 4, 4, 60, 14, nullptr, nullptr, 0},
    {1, WC_BUTTON, kHelpBackButton, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "~Back", 68, 4, 60, 14,
     nullptr, nullptr, 0},
    {1, WC_BUTTON, kHelpCloseButton, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "C~lose", 132, 4, 60,
     14, nullptr, nullptr, 0},
};

const PMDLGTEMPLATE kDialogs[] = {
    {kFileDialogId, kFileDialogItems,
     static_cast<USHORT>(sizeof kFileDialogItems / sizeof kFileDialogItems[0])},
    {kHelpWindowId, kHelpWindowItems,
     static_cast<USHORT>(sizeof kHelpWindowItems / sizeof kHelpWindowItems[0])},
};

// The 2 is the number of entries in kDialogs and must change with that table.
const PMRESOURCES kResources = {kDialogs, 2, nullptr, 0, nullptr, 0,
                                nullptr,  0, nullptr, 0, nullptr, 0};

constexpr PCSZ kModuleName = "tamzelpm";

}  // namespace

HMODULE platformModule() {
  // The static initialiser runs once, on the first call. Registration has to come before the
  // query, which finds the module by the same name; later calls return the stored handle.
  static HMODULE module = [] {
    PmRegisterModuleResources(kModuleName, &kResources);
    HMODULE h = 0;
    DosQueryModuleHandle(kModuleName, &h);
    return h;
  }();
  return module;
}

}  // namespace pm::controls
