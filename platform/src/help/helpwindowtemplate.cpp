/*
 * Describes the help window as data: a frame, then its child controls, with the item count derived
 * from the table. The text view and the contents list share one rectangle, and just the text view
 * starts visible, so one can replace the other in place.
 */
#include "help/helpwindowtemplate.h"

#include "pm/window.h"

namespace pm::help {
namespace {

// Buttons end at y 18 (4 + 14), below the shared view area, which starts at 24.
const PMDLGITEM kItems[] = {
    {0, WC_FRAME, kHelpWindowId, WS_CLIPSIBLINGS | FS_DLGBORDER, "Help", 0, 0, 260, 190, nullptr,
     nullptr, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER},
    {1, kHelpTextClass, kHelpTextId, WS_VISIBLE | WS_TABSTOP | WS_GROUP, "", 4, 24, 252, 162,
     nullptr, nullptr, 0},
    {1, WC_LISTBOX, kHelpContentsListId, WS_TABSTOP | WS_GROUP, "", 4, 24, 252, 162, nullptr,
     nullptr, 0},
    {1, WC_BUTTON, kHelpContentsButton, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
     "~Contents", 4, 4, 60, 14, nullptr, nullptr, 0},
    {1, WC_BUTTON, kHelpBackButton, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "~Back", 68, 4, 60, 14,
     nullptr, nullptr, 0},
    {1, WC_BUTTON, kHelpCloseButton, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "C~lose", 132, 4, 60,
     14, nullptr, nullptr, 0},
};

}  // namespace

const PMDLGTEMPLATE kHelpWindowTemplate = {kHelpWindowId, kItems,
                                           static_cast<USHORT>(sizeof kItems / sizeof kItems[0])};

}  // namespace pm::help
