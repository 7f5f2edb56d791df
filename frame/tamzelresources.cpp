// The clock program's resources, in dialog units (origin bottom left) and colours as 0xRRGGBB.
#include "tamzelresources.h"

#include "alarmmsgresources.h"
#include "pm/help.h"
#include "pm/resources.h"
#include "pm/window.h"
#include "programrc.h"

// The pictures, compiled in from data/pictures (tamzel_embed in frame/CMakeLists.txt).
extern "C" {
// The arrays are declared without a length, so sizeof cannot measure them here; each picture
// therefore brings its byte count in a partner symbol ending in _size, and kBitmaps and kPointers
// must pair the two. C linkage keeps the symbol names exactly as spelled.
extern const unsigned char tamzelpicture_alarmglobe[];
extern const unsigned int tamzelpicture_alarmglobe_size;
extern const unsigned char tamzelpicture_worldmap[];
extern const unsigned int tamzelpicture_worldmap_size;
extern const unsigned char tamzelpicture_tamzel_48[];
extern const unsigned int tamzelpicture_tamzel_48_size;
}

namespace {

// ---- Clock window (template 100) ----

constexpr ULONG kClockGreen = 0x5FBF00;
// Shared by the date, zone and alarm buttons, so a change here recolours the whole button row.
constexpr ULONG kButtonPurple = 0x7C42BC;
constexpr ULONG kFieldYellow = 0xFFFF7F;

// A presentation parameter list has no count: the entry with id 0 ends it and must stay last.
// Colour entries use the number and leave the text null, font entries the reverse.
const PMPRESPARAMDEF kClockFramePres[] = {{PP_BACKGROUNDCOLOR, kClockGreen, nullptr},
                                          {0, 0, nullptr}};
const PMPRESPARAMDEF kDateButtonPres[] = {{PP_FOREGROUNDCOLOR, 0xFFFFFF, nullptr},
                                          {PP_BACKGROUNDCOLOR, kButtonPurple, nullptr},
                                          {PP_FONTNAMESIZE, 0, "10.Times New Roman Bold Italic"},
                                          {0, 0, nullptr}};
// The zone button's text is empty, so it needs neither a font nor a foreground colour.
const PMPRESPARAMDEF kZoneButtonPres[] = {{PP_BACKGROUNDCOLOR, kButtonPurple, nullptr},
                                          {0, 0, nullptr}};
// Edges are SS_FGNDRECT statics, which fill themselves with the foreground colour; a background
// colour here would not show. Dark edges run along the bottom and right, light ones along the top
// and left, which makes the window look raised.
const PMPRESPARAMDEF kDarkEdgePres[] = {{PP_FOREGROUNDCOLOR, 0x3F7F00, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kLightEdgePres[] = {{PP_FOREGROUNDCOLOR, 0xBFFF7F, nullptr}, {0, 0, nullptr}};
// paintWorldMap in worldmap.cpp reads both colours back from the field: the foreground for the
// time drawn over the map, the background as the fill when the picture cannot be loaded.
const PMPRESPARAMDEF kTimePres[] = {{PP_FOREGROUNDCOLOR, kFieldYellow, nullptr},
                                    {PP_BACKGROUNDCOLOR, 0x000000, nullptr},
                                    {PP_FONTNAMESIZE, 0, "19.Times New Roman Bold Italic"},
                                    {0, 0, nullptr}};
const PMPRESPARAMDEF kSecondsPres[] = {{PP_FOREGROUNDCOLOR, kFieldYellow, nullptr},
                                       {PP_BACKGROUNDCOLOR, 0x000000, nullptr},
                                       {PP_FONTNAMESIZE, 0, "8.Tms Rmn"},
                                       {0, 0, nullptr}};
const PMPRESPARAMDEF kZoneLabelPres[] = {{PP_FOREGROUNDCOLOR, kFieldYellow, nullptr},
                                         {PP_BACKGROUNDCOLOR, 0x000000, nullptr},
                                         {PP_FONTNAMESIZE, 0, "4.System VIO"},
                                         {0, 0, nullptr}};
const PMPRESPARAMDEF kAlarmButtonPres[] = {{PP_FOREGROUNDCOLOR, 0xFFEE50, nullptr},
                                           {PP_BACKGROUNDCOLOR, kButtonPurple, nullptr},
                                           {PP_FONTNAMESIZE, 0, "9.Times New Roman Bold Italic"},
                                           {0, 0, nullptr}};

constexpr ULONG kStatic = WS_VISIBLE;
// A static that is nothing but a filled rectangle, used for all the edge lines of the three
// windows below.
constexpr ULONG kEdge = kStatic | SS_FGNDRECT;

// Item 0 is the frame and the level 1 items are its children; positions add up without gaps. The
// time field spans x 3 to 45, where seconds and zone label begin and run to 61. Seconds reach from
// y 14 to 22, the label from 22 to 27, which is also the time field's top (14 + 13). In the lower
// row the zone button ends at 47 (42 + 5), where the alarm button starts. With BS_BITMAP the text
// "#1102" names a bitmap resource instead of a caption, so kBitmaps must hold that id.
const PMDLGITEM kClockItems[] = {
    {0, WC_FRAME, ID_CLOCKWINDOW, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_BORDER, "", 28,
     99, 64, 29, kClockFramePres, nullptr, 0},
    {1, WC_BUTTON, IDC_CLOCK_DATEBUTTON,
     WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "Fri 29", 3, 2, 38, 11,
     kDateButtonPres, nullptr, 0},
    {1, WC_BUTTON, IDC_CLOCK_ZONEBUTTON, WS_VISIBLE | BS_PUSHBUTTON, "", 42, 2, 5, 11,
     kZoneButtonPres, nullptr, 0},
    {1, WC_STATIC, IDC_CLOCK_BORDERBOTTOM, kEdge, "", 0, 0, 64, 1, kDarkEdgePres, nullptr, 0},
    {1, WC_STATIC, IDC_CLOCK_BORDERTOP, kEdge, "", 0, 28, 64, 1, kLightEdgePres, nullptr, 0},
    {1, WC_STATIC, IDC_CLOCK_BORDERLEFT, kEdge, "", 0, 1, 1, 28, kLightEdgePres, nullptr, 0},
    {1, WC_STATIC, IDC_CLOCK_BORDERRIGHT, kEdge, "", 63, 1, 1, 28, kDarkEdgePres, nullptr, 0},
    {1, WC_STATIC, IDC_CLOCK_TIME, kStatic | SS_TEXT | DT_LEFT | DT_VCENTER, " 19:41", 3, 14, 42,
     13, kTimePres, nullptr, 0},
    {1, WC_STATIC, IDC_CLOCK_SECONDS, kStatic | SS_TEXT | DT_CENTER | DT_TOP, ":27", 45, 14, 16, 8,
     kSecondsPres, nullptr, 0},
    {1, WC_STATIC, IDC_CLOCK_ZONELABEL, kStatic | SS_TEXT | DT_CENTER | DT_BOTTOM, "", 45, 22, 16,
     5, kZoneLabelPres, nullptr, 0},
    {1, WC_BUTTON, IDC_CLOCK_ALARMBUTTON, WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, "#1102", 47, 2,
     14, 11, kAlarmButtonPres, nullptr, 0},
};

// ---- Helper windows (templates 150 and 151) ----

const PMPRESPARAMDEF kHelperPres[] = {{PP_BACKGROUNDCOLOR, 0xFFEE50, nullptr},
                                      {PP_FOREGROUNDCOLOR, 0x00007F, nullptr},
                                      {PP_FONTNAMESIZE, 0, "8.Helv"},
                                      {0, 0, nullptr}};
// The helper windows have a double border: an outer line two units wide in this colour, and inside
// it a light line at the top and left and a shaded one at the bottom and right.
const PMPRESPARAMDEF kHelperOuterPres[] = {{PP_FOREGROUNDCOLOR, 0x400080, nullptr},
                                           {0, 0, nullptr}};
const PMPRESPARAMDEF kHelperLightPres[] = {{PP_FOREGROUNDCOLOR, 0xFFFFB4, nullptr},
                                           {0, 0, nullptr}};
const PMPRESPARAMDEF kHelperShadePres[] = {{PP_FOREGROUNDCOLOR, 0xFFC11A, nullptr},
                                           {0, 0, nullptr}};

// Without FS_BORDER, unlike the clock window: the edge statics draw the whole border.
constexpr ULONG kHelperFrame = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS;
constexpr ULONG kHelperText = kStatic | SS_TEXT | DT_CENTER | DT_WORDBREAK;

// The frame's top lies at -30 + 27 = -3, so the template places the window wholly below its
// origin. The text item has no parameter list of its own; colours and font stand in the frame's
// list, which Presentation Manager controls inherit. Its area, y 3 to 23, lies between the inner
// bottom line (2 to 3) and the inner top line at 24, so a change of height must move the lines
// too.
const PMDLGITEM kZoneHelperItems[] = {
    {0, WC_FRAME, ID_ZONEHELPER, kHelperFrame, "", -100, -30, 119, 27, kHelperPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_TEXT, kHelperText, "", 4, 3, 111, 20, nullptr, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_TOP, kEdge, "", 0, 25, 119, 2, kHelperOuterPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_INNERTOP, kEdge, "", 2, 24, 114, 1, kHelperLightPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_BOTTOM, kEdge, "", 0, 0, 119, 2, kHelperOuterPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_INNERLEFT, kEdge, "", 2, 3, 1, 22, kHelperLightPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_INNERRIGHT, kEdge, "", 116, 2, 1, 23, kHelperShadePres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_INNERBOTTOM, kEdge, "", 2, 2, 114, 1, kHelperShadePres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_LEFT, kEdge, "", 0, 0, 2, 26, kHelperOuterPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_RIGHT, kEdge, "", 117, 0, 2, 26, kHelperOuterPres, nullptr, 0},
};

// The one-line variant: its text area is 5 units high instead of 20. The top again comes to -16 +
// 13 = -3, so both helpers end at the same distance below the origin.
const PMDLGITEM kStartupHelperItems[] = {
    {0, WC_FRAME, ID_STARTUPHELPER, kHelperFrame, "", -100, -16, 119, 13, kHelperPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_TEXT, kHelperText | DT_VCENTER, "", 4, 4, 111, 5, nullptr, nullptr,
     0},
    {1, WC_STATIC, IDC_HELPER_TOP, kEdge, "", 0, 11, 119, 2, kHelperOuterPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_INNERTOP, kEdge, "", 2, 10, 114, 1, kHelperLightPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_BOTTOM, kEdge, "", 0, 0, 119, 2, kHelperOuterPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_INNERLEFT, kEdge, "", 2, 2, 2, 9, kHelperLightPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_INNERRIGHT, kEdge, "", 116, 2, 1, 9, kHelperShadePres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_INNERBOTTOM, kEdge, "", 2, 2, 114, 1, kHelperShadePres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_LEFT, kEdge, "", 0, 0, 2, 12, kHelperOuterPres, nullptr, 0},
    {1, WC_STATIC, IDC_HELPER_RIGHT, kEdge, "", 117, 0, 2, 12, kHelperOuterPres, nullptr, 0},
};

// Taking the array by reference lets the compiler deduce N, and a plain pointer is refused instead
// of giving a wrong count. The frame counts as an item: kClockItems gives 11.
template <size_t N>
constexpr USHORT countOf(const PMDLGITEM (&)[N]) {
  // USHORT has 16 bits, so a list may hold at most 65535 items.
  return static_cast<USHORT>(N);
}

// A template is found by the id in its entry. The last entry comes from alarmmsgresources.h, so
// the alarm message window is registered together with the program's own.
const PMDLGTEMPLATE kDialogs[] = {
    {ID_CLOCKWINDOW, kClockItems, countOf(kClockItems)},
    {ID_ZONEHELPER, kZoneHelperItems, countOf(kZoneHelperItems)},
    {ID_STARTUPHELPER, kStartupHelperItems, countOf(kStartupHelperItems)},
    alarmMessageTemplate,
};

// ---- Menus ----

const PMMENUITEMDEF kContextMenuItems[] = {
    {0, IDM_CLOCK_PREFERENCES, MIS_TEXT, 0, "Set ~Preferences"},
    {0, 0, MIS_SEPARATOR, 0, nullptr},
    {0, IDM_CLOCK_ALARMSETUP, MIS_TEXT, 0, "~Alarm Setup"},
    {0, IDM_CLOCK_CLOSE, MIS_TEXT, 0, "~Close"},
    {0, IDM_CLOCK_ABOUT, MIS_TEXT, 0, "A~bout"},
    {0, IDM_HELP, MIS_TEXT | MIS_SUBMENU, 0, "~Help"},
    {1, IDM_HELP_SPECIFIC, MIS_TEXT, 0, "~Specific Help"},
    {1, IDM_HELP_CONTENTS, MIS_TEXT, 0, "~Help Contents"},
    {1, IDM_HELP_USING, MIS_TEXT, 0, "~Using Help"},
};
// Only the fixed head of the menu. appendZoneItems in zonemenu.cpp adds the zones behind the
// separator with the ids IDM_ZONE_LOCAL + 1 onwards, so those ids must stay free for them.
const PMMENUITEMDEF kZoneMenuItems[] = {
    {0, IDM_ZONE_LOCAL, MIS_TEXT, 0, "~LOCAL"},
    {0, 0, MIS_SEPARATOR, 0, nullptr},
};
// The counts include submenu entries: the context menu has 9, three of them at level 1 under
// "~Help".
const PMMENUTEMPLATE kMenus[] = {
    {ID_CLOCK_CONTEXTMENU, kContextMenuItems,
     static_cast<USHORT>(sizeof kContextMenuItems / sizeof kContextMenuItems[0])},
    {ID_ZONEMENU, kZoneMenuItems,
     static_cast<USHORT>(sizeof kZoneMenuItems / sizeof kZoneMenuItems[0])},
};

// ---- Help table 100: each window's extended help panel has the window's id ----

const HELPTABLE kHelpTable[] = {
    {ID_CLOCKWINDOW, ID_CLOCKWINDOW, ID_HELPPANEL_CLOCK},
    {ID_CALENDARWINDOW, ID_CALENDARWINDOW, ID_HELPPANEL_CALENDAR},
    {ID_SETUPDIALOG, ID_SETUPDIALOG, ID_HELPPANEL_SETUP},
    {ID_ALARMSETUP, ID_ALARMSETUP, ID_HELPPANEL_ALARMSETUP},
};
// The row count, 4, is stored beside the table, so kHelpTable needs no closing zero row.
const PMHELPTABLEDEF kHelpTables[] = {
    {ID_HELPTABLE, kHelpTable, static_cast<USHORT>(sizeof kHelpTable / sizeof kHelpTable[0])},
};

// Code loads a picture by these ids with module handle 0, as paintWorldMap does with
// ID_BMP_WORLDMAP.
const PMBITMAPDEF kBitmaps[] = {
    {ID_BMP_ALARMGLOBE, tamzelpicture_alarmglobe, tamzelpicture_alarmglobe_size},
    {ID_BMP_WORLDMAP, tamzelpicture_worldmap, tamzelpicture_worldmap_size},
    {ID_BMP_ALARMSKY, alarmpicture_sky, alarmpicture_sky_size},
};

// Kept apart from the bitmaps because pointers and icons are a resource type of their own.
const PMBITMAPDEF kPointers[] = {
    {ID_ICON_PROGRAM, tamzelpicture_tamzel_48, tamzelpicture_tamzel_48_size},
};

// Filled by position, as pairs of table and count. The empty third pair holds its place: without
// it the bitmaps and all that follows would land in the wrong fields.
const PMRESOURCES kResources = {
    kDialogs,    static_cast<USHORT>(sizeof kDialogs / sizeof kDialogs[0]),
    kMenus,      static_cast<USHORT>(sizeof kMenus / sizeof kMenus[0]),
    nullptr,     0,
    kBitmaps,    static_cast<USHORT>(sizeof kBitmaps / sizeof kBitmaps[0]),
    kPointers,   static_cast<USHORT>(sizeof kPointers / sizeof kPointers[0]),
    kHelpTables, static_cast<USHORT>(sizeof kHelpTables / sizeof kHelpTables[0]),
};

}  // namespace

// Only the address is handed over; kResources and the tables it points to have static storage and
// so stay valid until the program ends.
void registerProgramResources() { PmRegisterModuleResources(nullptr, &kResources); }
