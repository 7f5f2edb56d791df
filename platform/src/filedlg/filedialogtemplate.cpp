/*
 * Describes the standard file dialog as a constant table, a frame followed by its controls, and
 * wraps it with its item count for WinFileDlg to build the window from. The dialog procedure finds
 * the controls by the ids given here, so both sides must use the same ones.
 */
#include "filedlg/filedialogtemplate.h"

#include "pm/window.h"

namespace pm::filedlg {
namespace {

constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kList = WS_VISIBLE | WS_TABSTOP | WS_GROUP;

// The leading number is the nesting level, 0 for the frame and 1 for its children. Coordinates
// start at the bottom left, so the buttons at y 6 are the lowest row.
const PMDLGITEM kItems[] = {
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

}  // namespace

// The count follows the array, so a new item needs no change here.
const PMDLGTEMPLATE kFileDialogTemplate = {kFileDialogId, kItems,
                                           static_cast<USHORT>(sizeof kItems / sizeof kItems[0])};

}  // namespace pm::filedlg
