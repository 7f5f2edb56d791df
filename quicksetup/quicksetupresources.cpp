// The resources of libtamzelqs: the alarm setup dialog (template 650), its quick-time menu
// (652), the title of the sound file dialog (string 690) and the picture of the quick-time
// button (1101).  Dialog coordinates are dialog units, origin at the bottom left.
//
// The items stand in the order the keyboard visits them, which is also the order of the
// groups: the alarm number with the three modes (Once on top, as they are drawn, so that Down
// moves down), the time, the quick-time button, the sound and message choices, Accept and
// Cancel.
#include "pm/pm.h"
#include "tamzelqsrc.h"

// The picture, embedded from data/pictures at build time.
extern "C" {
// The bound of the array is unknown here, so sizeof cannot give its length; the picture is usable
// only together with the size variable declared next. The C linkage must match that of the
// definitions, or the link fails.
extern const unsigned char qspicture_skybutton[];
extern const unsigned int qspicture_skybutton_size;
}

namespace {

// Without WS_GROUP, so the three modes fall into the group opened by the alarm number before them.
// BS_AUTORADIOBUTTON clears the other buttons of the group itself, so another WS_GROUP between the
// modes would break that.
constexpr ULONG kRadio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
// SPBS_MASTER gives each spin button its own entry field. The hour adds WS_GROUP, which makes
// hour, minute and AM/PM one group; the minute adds the fast spin.
constexpr ULONG kSpin =
    WS_VISIBLE | WS_TABSTOP | SPBS_NUMERICONLY | SPBS_MASTER | SPBS_PADWITHZEROS;
// A label takes no tab stop, so the keyboard passes it by.
constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER;
// SS_FGNDRECT fills the item with its foreground colour, so the edge tables below set
// PP_FOREGROUNDCOLOR and not the background.
constexpr ULONG kEdge = WS_VISIBLE | SS_FGNDRECT;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// An item hands over only the pointer to such a table, no count, so the zero entry must close each
// one. Colours stand in the number as 0xRRGGBB with a null string; fonts stand in the string as
// size.face with the number 0.
const PMPRESPARAMDEF kFrame[] = {{PP_BACKGROUNDCOLOR, 0x7FBFFF, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kMainButton[] = {{PP_FOREGROUNDCOLOR, 0xFFFFFF, nullptr},
                                      {PP_BACKGROUNDCOLOR, 0x007FFF, nullptr},
                                      {PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                      {0, 0, nullptr}};
const PMPRESPARAMDEF kProductName[] = {{PP_FOREGROUNDCOLOR, 0xFFE650, nullptr},
                                       {PP_FONTNAMESIZE, 0, "18.Helvetica Bold Italic"},
                                       {0, 0, nullptr}};
const PMPRESPARAMDEF kCaption[] = {{PP_BORDERCOLOR, 0x007FFF, nullptr},
                                   {PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                   {0, 0, nullptr}};
const PMPRESPARAMDEF kSmallFont[] = {{PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};
const PMPRESPARAMDEF kMode[] = {
    {PP_FOREGROUNDCOLOR, 0xFFFFFF, nullptr}, {PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};
const PMPRESPARAMDEF kPictureButton[] = {{PP_BACKGROUNDCOLOR, 0x007FFF, nullptr}, {0, 0, nullptr}};
// Repeats the background of kFrame so that the time fields match the dialog; change both together.
const PMPRESPARAMDEF kTime[] = {{PP_BACKGROUNDCOLOR, 0x7FBFFF, nullptr},
                                {PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                {0, 0, nullptr}};
// The AM/PM choice starts with WS_DISABLED, so it is the disabled foreground colour that shows at
// first.
const PMPRESPARAMDEF kNoon[] = {{PP_DISABLEDFOREGROUNDCOLOR, 0x808080, nullptr},
                                {PP_FONTNAMESIZE, 0, "4.System VIO"},
                                {0, 0, nullptr}};
const PMPRESPARAMDEF kChoicesBox[] = {{PP_BORDERCOLOR, 0x007FFF, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kChoiceLabel[] = {
    {PP_FOREGROUNDCOLOR, 0x00007F, nullptr}, {PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};
const PMPRESPARAMDEF kFindButton[] = {
    {PP_BACKGROUNDCOLOR, 0x007FFF, nullptr}, {PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};
// The light edges run along the top and left, the dark ones along the bottom and right, which
// makes the dialog look raised.
const PMPRESPARAMDEF kRaisedLight[] = {{PP_FOREGROUNDCOLOR, 0xC1F1FF, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kRaisedDark[] = {{PP_FOREGROUNDCOLOR, 0x007FFF, nullptr}, {0, 0, nullptr}};

// Three rows by one column: the row of the selected cell, counted from 1, tells the alarm.
const VSCDATA kAlarmNumbers = {sizeof(VSCDATA), 3, 1};
// One row by two columns, so here the column tells the choice: 1 for AM, 2 for PM.
const VSCDATA kNoonChoice = {sizeof(VSCDATA), 1, 2};

// The frame comes first at level 0 and its controls follow at level 1. WS_GROUP on an item opens a
// group that lasts until the next item with that style, so moving an item can change its group.
// The ids of the modes run against the drawing order: Once is 665, and 665 - 663 gives alarmMode
// 2. The height of the combination box includes its list: from 1 to 37, with the entry field at
// the upper end beside its label. The top edge is 274 wide and leaves the corner to the right
// edge.
const PMDLGITEM kAlarmSetupItems[] = {
    {0, WC_FRAME, ID_ALARMSETUP, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS, "Tamzel - Setup", 19,
     105, 275, 60, kFrame, nullptr, 0},
    {1, WC_STATIC, IDC_QS_PRODUCT, WS_VISIBLE | SS_TEXT | DT_CENTER | DT_BOTTOM | DT_WORDBREAK,
     "Tamzel\xC2\xAE", 8, 38, 63, 18, kProductName, nullptr, 0},
    {1, WC_STATIC, IDC_QS_CAPTION, WS_VISIBLE | SS_GROUPBOX, "Alarm Setup", 4, 30, 67, 8, kCaption,
     nullptr, 0},
    {1, WC_VALUESET, IDC_QS_ALARMS, WS_VISIBLE | WS_TABSTOP | WS_GROUP | VS_TEXT | VS_BORDER, "", 8,
     6, 15, 24, kSmallFont, &kAlarmNumbers, 0},
    {1, WC_BUTTON, IDC_QS_ONCE, kRadio, "Once", 29, 21, 27, 8, kMode, nullptr, 0},
    {1, WC_BUTTON, IDC_QS_DAILY, kRadio, "Daily", 29, 13, 26, 8, kMode, nullptr, 0},
    {1, WC_BUTTON, IDC_QS_OFF, kRadio, "Off", 29, 5, 23, 8, kMode, nullptr, 0},
    {1, WC_SPINBUTTON, IDC_QS_HOUR, kSpin | WS_GROUP, "", 73, 7, 23, 12, kTime, nullptr, 0},
    {1, WC_SPINBUTTON, IDC_QS_MINUTE, kSpin | SPBS_FASTSPIN, "", 97, 7, 23, 12, kTime, nullptr, 0},
    {1, WC_VALUESET, IDC_QS_AMPM, WS_VISIBLE | WS_TABSTOP | WS_DISABLED | VS_TEXT | VS_BORDER, "",
     122, 7, 24, 10, kNoon, &kNoonChoice, 0},
    {1, WC_BUTTON, IDC_QS_QUICKTIME, kButton | WS_GROUP | BS_BITMAP, "#1101", 58, 7, 14, 11,
     kPictureButton, nullptr, 0},
    {1, WC_STATIC, IDC_QS_CHOICES, WS_VISIBLE | WS_GROUP | SS_GROUPBOX, "", 73, 23, 196, 35,
     kChoicesBox, nullptr, 0},
    {1, WC_STATIC, IDC_QS_SOUNDLABEL, kLabel, "Sound:", 75, 41, 32, 8, kChoiceLabel, nullptr, 0},
    {1, WC_ENTRYFIELD, IDC_QS_SOUND, WS_VISIBLE | WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN, "", 112,
     42, 118, 8, nullptr, nullptr, 0},
    {1, WC_BUTTON, IDC_QS_FIND, kButton, "Find", 238, 40, 27, 11, kFindButton, nullptr, 0},
    {1, WC_STATIC, IDC_QS_MESSAGELABEL, kLabel, "Message:", 76, 28, 32, 8, kChoiceLabel, nullptr,
     0},
    {1, WC_COMBOBOX, IDC_QS_MESSAGE, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, "", 110, 1, 154, 36,
     nullptr, nullptr, 0},
    {1, WC_BUTTON, DID_OK, kButton | WS_GROUP | BS_DEFAULT, "Accept", 154, 5, 53, 14, kMainButton,
     nullptr, 0},
    {1, WC_BUTTON, DID_CANCEL, kButton, "Cancel", 213, 5, 53, 14, kMainButton, nullptr, 0},
    {1, WC_STATIC, IDC_QS_TOP, kEdge | WS_GROUP, "", 0, 59, 274, 1, kRaisedLight, nullptr, 0},
    {1, WC_STATIC, IDC_QS_BOTTOM, kEdge, "", 0, 0, 275, 1, kRaisedDark, nullptr, 0},
    {1, WC_STATIC, IDC_QS_LEFT, kEdge, "", 0, 1, 1, 59, kRaisedLight, nullptr, 0},
    {1, WC_STATIC, IDC_QS_RIGHT, kEdge, "", 274, 0, 1, 60, kRaisedDark, nullptr, 0},
};

// The count comes from the array itself, so an added control needs no other change.
const PMDLGTEMPLATE kDialogs[] = {
    {ID_ALARMSETUP, kAlarmSetupItems, sizeof kAlarmSetupItems / sizeof kAlarmSetupItems[0]},
};

// The dialog inserts the quick times after "Escape".
const PMMENUITEMDEF kQuickTimeItems[] = {
    {0, IDM_QUICKTIME_ESCAPE, MIS_TEXT, 0, "Escape"},
};

const PMMENUTEMPLATE kMenus[] = {
    {ID_QUICKTIMEMENU, kQuickTimeItems, sizeof kQuickTimeItems / sizeof kQuickTimeItems[0]},
};

const PMSTRINGDEF kStrings[] = {
    {IDS_SELECTSOUNDFILE, "Select Sound File to Play"},
};

// The size is defined in another source, so its value is not known when this one is compiled. The
// number 1101 must agree with the "#1101" in the text of the quick-time button, which names the
// picture.
const PMBITMAPDEF kBitmaps[] = {
    {ID_BMP_QUICKTIME, qspicture_skybutton, qspicture_skybutton_size},
};

// Pairs of table and count, in the order dialogs, menus, strings and pictures. The last two pairs
// are empty and must stay as null and 0.
const PMRESOURCES kResources = {kDialogs, sizeof kDialogs / sizeof kDialogs[0],
                                kMenus,   sizeof kMenus / sizeof kMenus[0],
                                kStrings, sizeof kStrings / sizeof kStrings[0],
                                kBitmaps, sizeof kBitmaps / sizeof kBitmaps[0],
                                nullptr,  0,
                                nullptr,  0};

}  // namespace

// Must follow kResources. The tables have static storage, so the pointers between them hold for as
// long as the module is loaded.
PM_DEFINE_MODULE_RESOURCES("tamzelqs", kResources)
