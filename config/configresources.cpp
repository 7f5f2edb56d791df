// The resources of libtamzelcf: the product information window (template 600) with its
// picture, and the setup dialog (template 500) with its four icons.  Dialog coordinates are dialog
// units, origin at the bottom left of the parent.
#include "pm/pm.h"
#include "tamzelcfrc.h"

// The pictures, embedded from data/pictures at build time.
extern "C" {
// C linkage keeps the names unmangled, so that they match the symbols of the embedded data. The
// arrays have no length here and sizeof cannot measure them.
extern const unsigned char cfpicture_product[], cficon_setup_localzone[], cficon_setup_clock[],
    cficon_setup_calendar[], cficon_setup_alarm[];
// The values are set where the data is defined, so a rebuilt picture of another length needs no
// change here.
extern const unsigned int cfpicture_product_size, cficon_setup_localzone_size,
    cficon_setup_clock_size, cficon_setup_calendar_size, cficon_setup_alarm_size;
}

namespace {

// For the version and the notices. On a control subclassed by installTransStatic the DT_ flags
// have no effect: its paint centres the text and sets the baseline by itself.
constexpr ULONG kPlainText = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_BOTTOM;
// A rectangle filled with the item's foreground colour; one dialog unit wide or high, it serves as
// a line.
constexpr ULONG kEdge = WS_VISIBLE | SS_FGNDRECT;
// The DID_OK buttons add BS_DEFAULT, so that Enter presses them, and WS_GROUP, so that the arrow
// keys stay within the button pair.
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The entry with id 0 ends such a list, as the items that point to it pass no count. A colour
// stands in the number field as 0xRRGGBB, a font in the text field as "size.face".
const PMPRESPARAMDEF kProductFrame[] = {{PP_BACKGROUNDCOLOR, 0x7FBFFF, nullptr}, {0, 0, nullptr}};
// The Accept and Cancel buttons of the setup dialog use this list too, so a change here shows in
// both windows.
const PMPRESPARAMDEF kProductButton[] = {{PP_FOREGROUNDCOLOR, 0xFFFFFF, nullptr},
                                         {PP_BACKGROUNDCOLOR, 0x007FFF, nullptr},
                                         {PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                         {0, 0, nullptr}};
// Has no foreground colour on purpose of the drawing: the transparent static's paint takes red as
// soon as it finds one, whatever its value, and black otherwise.
const PMPRESPARAMDEF kVersionFont[] = {{PP_FONTNAMESIZE, 0, "11.Helv"}, {0, 0, nullptr}};
// The three notices are stacked without gaps, with bottoms at 9, 17 and 25 and a height of 8, so a
// larger font needs new positions as well.
const PMPRESPARAMDEF kNoticeFont[] = {{PP_FONTNAMESIZE, 0, "7.Helv"}, {0, 0, nullptr}};
// Shadow at the right and bottom and light at the left and top make the window look raised. The
// right edge stands at 255 - 1 = 254 and must move when the window's width changes.
const PMPRESPARAMDEF kShadowEdge[] = {{PP_FOREGROUNDCOLOR, 0x0969B8, nullptr}, {0, 0, nullptr}};
// The top edge stands at 136 - 1 = 135 and depends on the window's height in the same way.
const PMPRESPARAMDEF kLightEdge[] = {{PP_FOREGROUNDCOLOR, 0xCCFAFF, nullptr}, {0, 0, nullptr}};

// The picture static covers the whole window and holds every other control, so that the
// texts stand on the picture.  The texts are drawn by the transparent static subclass.
const PMDLGITEM kProductInfoItems[] = {
    {0, WC_FRAME, ID_PRODUCTINFO, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS, "Product Information",
     0, 0, 255, 136, kProductFrame, nullptr, 0},
    {1, WC_STATIC, IDC_PRODINFO_PICTURE, WS_VISIBLE | SS_TEXT, "", 0, 0, 255, 136, nullptr, nullptr,
     0},
    {2, WC_BUTTON, DID_OK, kButton | WS_GROUP | BS_DEFAULT, "I Agree", 146, 8, 50, 15,
     kProductButton, nullptr, 0},
    {2, WC_BUTTON, DID_CANCEL, kButton, "I Disagree", 199, 8, 50, 15, kProductButton, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_VERSION, kPlainText, "Version: C 2.0", 6, 40, 130, 11, kVersionFont,
     nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_NOTICE1, kPlainText, "Copyright (C) the Tamzel authors.", 6, 25,
     136, 8, kNoticeFont, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_NOTICE2, kPlainText, "Free software under the MIT licence.", 6,
     17, 136, 8, kNoticeFont, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_NOTICE3, kPlainText, "It comes with NO WARRANTY of any kind.", 6, 9,
     136, 8, kNoticeFont, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_RIGHT, kEdge, "", 254, 0, 1, 136, kShadowEdge, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_BOTTOM, kEdge, "", 0, 0, 255, 1, kShadowEdge, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_LEFT, kEdge, "", 0, 0, 1, 136, kLightEdge, nullptr, 0},
    {2, WC_STATIC, IDC_PRODINFO_TOP, kEdge, "", 0, 135, 255, 1, kLightEdge, nullptr, 0},
};

// ---- Setup dialog (template 500) ----

constexpr ULONG kGroupBox = WS_VISIBLE | SS_GROUPBOX;
// The item's text names the picture by number: "#527" is the pointer with the id ID_PTR_LOCALZONE,
// 527. Text, control id and the entry in kPointers have to change together.
constexpr ULONG kIcon = WS_VISIBLE | SS_ICON;
// A click checks the button and clears the others of its group without any code of the dialog. The
// WS_GROUP on IDC_SETUP_LISTHEADING therefore matters: it ends the group of the three Source
// buttons.
constexpr ULONG kRadio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
// Each box toggles by itself and leaves its neighbours alone, so several can share one group.
constexpr ULONG kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// For texts of one line. The summer time note spells out its own flags instead, because it wraps
// and has to start at the top of its box.
constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;

// Equal to kProductFrame but separate, so either window can change its background alone.
const PMPRESPARAMDEF kSetupFrame[] = {{PP_BACKGROUNDCOLOR, 0x7FBFFF, nullptr}, {0, 0, nullptr}};
// The name's box runs from 8 to 8 + 86 = 94, exactly where the slogan's begins; a wider font needs
// both items moved.
const PMPRESPARAMDEF kProductName[] = {{PP_FOREGROUNDCOLOR, 0xFFE650, nullptr},
                                       {PP_FONTNAMESIZE, 0, "26.Helvetica Bold Italic"},
                                       {0, 0, nullptr}};
const PMPRESPARAMDEF kSlogan[] = {{PP_FOREGROUNDCOLOR, 0xFFE67F, nullptr},
                                  {PP_FONTNAMESIZE, 0, "12.Helv Bold Italic"},
                                  {0, 0, nullptr}};
// Every group box of the setup dialog uses this list. It colours the border only and leaves the
// caption's colour to the control.
const PMPRESPARAMDEF kGroupLook[] = {{PP_BORDERCOLOR, 0x007FFF, nullptr},
                                     {PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                     {0, 0, nullptr}};
// White text marks the choices that the user can make.
const PMPRESPARAMDEF kChoiceLook[] = {
    {PP_FOREGROUNDCOLOR, 0xFFFFFF, nullptr}, {PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};
// For the choices with WS_DISABLED, which get no white text and so stand apart from the others. To
// enable one, remove the style and give it kChoiceLook as well.
const PMPRESPARAMDEF kDisabledChoiceLook[] = {{PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};
// The heading sits directly on the zone list, whose top is at 34 + 48 = 82, the heading's own
// bottom.
const PMPRESPARAMDEF kListHeading[] = {{PP_FOREGROUNDCOLOR, 0x00007F, nullptr},
                                       {PP_FONTNAMESIZE, 0, "8.Times New Roman Bold Italic"},
                                       {0, 0, nullptr}};
// Shared by a label, the zone list, the "Edit Default Msg" button and the summer time note, so a
// new font size has to fit all of them.
const PMPRESPARAMDEF kLabelLook[] = {{PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};
// For the top and left edges; the top one stands at 164 - 1 = 163 and follows the dialog's height.
const PMPRESPARAMDEF kRaisedLight[] = {{PP_FOREGROUNDCOLOR, 0xC1F1FF, nullptr}, {0, 0, nullptr}};
// For the bottom and right edges; the right one stands at 323 - 1 = 322 and follows the dialog's
// width.
const PMPRESPARAMDEF kRaisedDark[] = {{PP_FOREGROUNDCOLOR, 0x007FFF, nullptr}, {0, 0, nullptr}};

// Control data of the value set: its own size first, then one row and six columns. The item keeps
// only a pointer to it, so it must have static storage.
const VSCDATA kButtonIcons = {sizeof(VSCDATA), 1, 6};

// Each radio group runs from its group box to the window before the next WS_GROUP window.
// Every enabled choice is a tab stop; Tab visits a radio group once, at its checked button.
const PMDLGITEM kSetupItems[] = {
    {0, WC_FRAME, ID_SETUPDIALOG, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS, "Tamzel - Setup", 0,
     0, 323, 164, kSetupFrame, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_PRODUCT, kLabel | WS_GROUP, "Tamzel", 8, 139, 86, 22, kProductName,
     nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_SLOGAN, kLabel, "World Time at a Glance", 94, 141, 122, 13, kSlogan,
     nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_LOCALZONE, kGroupBox, "Local Time Zone", 4, 30, 152, 108, kGroupLook,
     nullptr, 0},
    {1, WC_STATIC, ID_PTR_LOCALZONE, kIcon, "#527", 10, 104, 22, 20, nullptr, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_SOURCE, kGroupBox | WS_GROUP, "Source", 36, 92, 114, 40, kGroupLook,
     nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_DEACTIVE, kRadio, "Deactive", 42, 114, 100, 9, kChoiceLook, nullptr,
     0},
    {1, WC_BUTTON, IDC_SETUP_TZVARIABLE, kRadio, "TZ Environ. Var.", 42, 104, 100, 9, kChoiceLook,
     nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_TZTABLE, kRadio, "TZ - Table", 42, 94, 100, 9, kChoiceLook, nullptr,
     0},
    {1, WC_STATIC, IDC_SETUP_LISTHEADING, kLabel | WS_GROUP, "Abbrev, ±UTC, Name & Cities", 10, 82,
     140, 8, kListHeading, nullptr, 0},
    {1, WC_LISTBOX, IDC_SETUP_ZONELIST, WS_VISIBLE | WS_TABSTOP, "", 10, 34, 140, 48, kLabelLook,
     nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_CLOCK, kGroupBox | WS_GROUP, "Clock", 160, 96, 159, 42, kGroupLook,
     nullptr, 0},
    {1, WC_STATIC, ID_PTR_CLOCK, kIcon, "#538", 166, 104, 22, 20, nullptr, nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_BEEPHOURLY, kCheck, "Beep Hourly", 192, 118, 80, 9, kChoiceLook,
     nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_SHOWWORLDMAP, kCheck, "Show World Map", 192, 108, 80, 9, kChoiceLook,
     nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_BUTTONICONSLABEL, kLabel, "Tamzel Button Icons ", 192, 98, 72, 9,
     kLabelLook, nullptr, 0},
    {1, WC_VALUESET, IDC_SETUP_BUTTONICONS, WS_VISIBLE | WS_DISABLED | VS_TEXT | VS_BORDER, "", 266,
     98, 50, 10, nullptr, &kButtonIcons, 0},
    {1, WC_STATIC, IDC_SETUP_HELPER, kGroupBox | WS_GROUP, "Helper Window", 160, 54, 80, 40,
     kGroupLook, nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_ALWAYSACTIVE, kRadio | WS_DISABLED, "Always Active", 166, 76, 70, 9,
     kDisabledChoiceLook, nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_HELPTIMEZONE, kRadio | WS_DISABLED, "Help & Timezone", 166, 66, 70, 9,
     kDisabledChoiceLook, nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_TIMEZONEINFO, kRadio, "Timezone Info", 166, 56, 70, 9, kChoiceLook,
     nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_CALENDAR, kGroupBox | WS_GROUP, "Calendar", 160, 4, 159, 48,
     kGroupLook, nullptr, 0},
    {1, WC_STATIC, ID_PTR_CALENDAR, kIcon, "#543", 166, 14, 22, 20, nullptr, nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_DAYOFYEAR, kCheck, "Day Of Year with every day", 192, 30, 122, 9,
     kChoiceLook, nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_CALENDARRESERVED, kCheck | WS_DISABLED, "Reserved for Future Use", 192,
     18, 122, 9, kDisabledChoiceLook, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_FUTURE, kGroupBox | WS_GROUP, "For Future Use", 242, 54, 77, 40,
     kGroupLook, nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_FUTURE1, kRadio | WS_DISABLED, "Future Use", 248, 72, 66, 9,
     kDisabledChoiceLook, nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_FUTURE2, kRadio | WS_DISABLED, "Future Use", 248, 62, 66, 9,
     kDisabledChoiceLook, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_ALARM, kGroupBox | WS_GROUP, "Alarm", 4, 4, 88, 24, kGroupLook,
     nullptr, 0},
    {1, WC_STATIC, ID_PTR_ALARM, kIcon, "#551", 6, 5, 20, 16, nullptr, nullptr, 0},
    {1, WC_BUTTON, IDC_SETUP_EDITMESSAGES, kButton | BS_NOPOINTERFOCUS, "Edit Default Msg", 26, 7,
     62, 13, kLabelLook, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_OTHER, kGroupBox | WS_GROUP, "Other Options", 94, 4, 62, 24,
     kGroupLook, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_SUMMERNOTE, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
     "Named zones follow summer time", 97, 5, 58, 17, kLabelLook, nullptr, 0},
    {1, WC_BUTTON, DID_OK, kButton | WS_GROUP | BS_DEFAULT, "Accept", 218, 143, 48, 14,
     kProductButton, nullptr, 0},
    {1, WC_BUTTON, DID_CANCEL, kButton, "Cancel", 269, 143, 50, 14, kProductButton, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_TOP, kEdge | WS_GROUP, "", 0, 163, 323, 1, kRaisedLight, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_BOTTOM, kEdge, "", 0, 0, 323, 1, kRaisedDark, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_LEFT, kEdge, "", 0, 0, 1, 164, kRaisedLight, nullptr, 0},
    {1, WC_STATIC, IDC_SETUP_RIGHT, kEdge, "", 322, 0, 1, 164, kRaisedDark, nullptr, 0},
};

// The id of a template is also that of its frame item. The first number of an item is its depth,
// and a deeper item belongs to the nearest shallower one before it, so reordering items can change
// their parent.
const PMDLGTEMPLATE kDialogs[] = {
    {ID_SETUPDIALOG, kSetupItems, sizeof kSetupItems / sizeof kSetupItems[0]},
    {ID_PRODUCTINFO, kProductInfoItems, sizeof kProductInfoItems / sizeof kProductInfoItems[0]},
};

// No template item names this picture: IDC_PRODINFO_PICTURE is a text static, so the picture has
// to be fetched by its id.
const PMBITMAPDEF kBitmaps[] = {
    {ID_BMP_PRODUCT, cfpicture_product, cfpicture_product_size},
};

// Icons use the same entry type as bitmaps; it is the place of this table in kResources that makes
// them pointers.
const PMBITMAPDEF kPointers[] = {
    {ID_PTR_LOCALZONE, cficon_setup_localzone, cficon_setup_localzone_size},
    {ID_PTR_CLOCK, cficon_setup_clock, cficon_setup_clock_size},
    {ID_PTR_CALENDAR, cficon_setup_calendar, cficon_setup_calendar_size},
    {ID_PTR_ALARM, cficon_setup_alarm, cficon_setup_alarm_size},
};

// The fields are matched by position, each table followed by its count, and a kind of resource
// that the library lacks still needs its null and 0. The counts come from sizeof, so a new entry
// in a table is counted without a change here.
const PMRESOURCES kResources = {kDialogs,  sizeof kDialogs / sizeof kDialogs[0],
                                nullptr,   0,
                                nullptr,   0,
                                kBitmaps,  sizeof kBitmaps / sizeof kBitmaps[0],
                                kPointers, sizeof kPointers / sizeof kPointers[0],
                                nullptr,   0};

}  // namespace

// The tables above are local to this source, so this line is their only way out: it offers them
// under the module name "tamzelcf".
PM_DEFINE_MODULE_RESOURCES("tamzelcf", kResources)
