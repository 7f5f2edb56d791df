// Template 700, in dialog units: a thin-bordered frame of 253 x 36 units, the sky picture over
// its whole face, and on the picture the message, the four lines of a raised edge (light on
// top and left, dark on bottom and right) and the "OK" button.  The right edge line carries
// the message's id and comes after it, so the lookup of that id finds the message.
#include "alarmmsgresources.h"

#include "pm/pm.h"
#include "programrc.h"

namespace {

const PMPRESPARAMDEF kFrame[] = {{PP_BACKGROUNDCOLOR, 0x92AFFF, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kMessageFont[] = {{PP_FONTNAMESIZE, 0, "14.Times New Roman Bold Italic"},
                                       {0, 0, nullptr}};
const PMPRESPARAMDEF kDarkEdge[] = {{PP_FOREGROUNDCOLOR, 0x0969B8, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kLightEdge[] = {{PP_FOREGROUNDCOLOR, 0xCCFAFF, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kButton[] = {{PP_FONTNAMESIZE, 0, "9.Times New Roman Bold Italic"},
                                  {PP_BACKGROUNDCOLOR, 0xBFAEFF, nullptr},
                                  {PP_BORDERCOLOR, 0x00007F, nullptr},
                                  {0, 0, nullptr}};

constexpr ULONG kEdge = WS_VISIBLE | SS_FGNDRECT;
constexpr USHORT kFrameId = 100;  // the window's own id, as in the template

const PMDLGITEM kItems[] = {
    {0, WC_FRAME, kFrameId, WS_VISIBLE | WS_SAVEBITS | FS_BORDER, "Alarm Message", 0, 0, 253, 36,
     kFrame, nullptr, 0},
    {1, WC_STATIC, IDC_ALARM_PICTURE, WS_VISIBLE | SS_BITMAP, "#710", 0, 0, 251, 36, nullptr,
     nullptr, 0},
    {2, WC_STATIC, IDC_ALARM_MESSAGE, WS_VISIBLE | SS_TEXT | DT_CENTER | DT_WORDBREAK, "", 5, 15,
     243, 13, kMessageFont, nullptr, 0},
    {2, WC_STATIC, IDC_ALARM_MESSAGE, kEdge, "", 252, 0, 1, 36, kDarkEdge, nullptr, 0},
    {2, WC_STATIC, IDC_ALARM_BOTTOM, kEdge, "", 0, 0, 253, 1, kDarkEdge, nullptr, 0},
    {2, WC_STATIC, IDC_ALARM_LEFT, kEdge, "", 0, 0, 1, 36, kLightEdge, nullptr, 0},
    {2, WC_STATIC, IDC_ALARM_TOP, kEdge, "", 0, 35, 253, 1, kLightEdge, nullptr, 0},
    {2, WC_BUTTON, DID_OK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT, "OK",
     214, 3, 32, 9, kButton, nullptr, 0},
};

}  // namespace

const PMDLGTEMPLATE alarmMessageTemplate = {ID_ALARMMESSAGE, kItems,
                                            sizeof kItems / sizeof kItems[0]};
