// The resources of libtamzelcl: the calendar window (template 300) and its context menu (330).
// Dialog coordinates are dialog units, origin at the bottom left of the parent.  The first
// items of the template lie on top: the marker over the day-of-year numbers over the day
// cells.
#include "pm/pm.h"
#include "tamzelclrc.h"

namespace {

// Neither style sets WS_VISIBLE. An item that shows from the start adds it itself; the day-of-year
// numbers and the Sunday colour item leave it out and so are created hidden.
constexpr ULONG kText = SS_TEXT | DT_VCENTER;
constexpr ULONG kCentred = kText | DT_CENTER;
// Used by the marker and the statistics values. BS_NOPOINTERFOCUS keeps a click from taking the
// keyboard focus, and without WS_TABSTOP the Tab key passes them by.
constexpr ULONG kValue = WS_VISIBLE | BS_PUSHBUTTON | BS_NOPOINTERFOCUS;
constexpr ULONG kSundayRgb = 0xFF0014;

// A colour stands as a number in the second member, a font as "size.face" in the third. The {0, 0,
// nullptr} entry ends the list, since an item passes only a pointer and no length.
const PMPRESPARAMDEF kFrame[] = {
    {PP_BACKGROUNDCOLOR, 0xFFEE50, nullptr}, {PP_BORDERCOLOR, 0x000000, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kLightEdge[] = {{PP_FOREGROUNDCOLOR, 0xFFFFB4, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kShadowEdge[] = {{PP_FOREGROUNDCOLOR, 0xFFC11A, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kTitleFont[] = {{PP_FONTNAMESIZE, 0, "18.Times New Roman Bold"},
                                     {0, 0, nullptr}};
const PMPRESPARAMDEF kSundayColor[] = {{PP_FOREGROUNDCOLOR, kSundayRgb, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kDayFont[] = {{PP_FONTNAMESIZE, 0, "10.Helv Bold"}, {0, 0, nullptr}};
const PMPRESPARAMDEF kSundayDayFont[] = {{PP_FONTNAMESIZE, 0, "10.Helv Bold"},
                                         {PP_FOREGROUNDCOLOR, kSundayRgb, nullptr},
                                         {0, 0, nullptr}};
const PMPRESPARAMDEF kWeekNumber[] = {
    {PP_FONTNAMESIZE, 0, "4.System VIO"}, {PP_FOREGROUNDCOLOR, 0xB07000, nullptr}, {0, 0, nullptr}};
const PMPRESPARAMDEF kYearDay[] = {
    {PP_FONTNAMESIZE, 0, "3.System VIO"}, {PP_FOREGROUNDCOLOR, 0xD05A00, nullptr}, {0, 0, nullptr}};
// The background repeats kFrame's 0xFFEE50, so that the marker blends with the window; change both
// together.
const PMPRESPARAMDEF kMarker[] = {{PP_FOREGROUNDCOLOR, 0x00007F, nullptr},
                                  {PP_BACKGROUNDCOLOR, 0xFFEE50, nullptr},
                                  {PP_FONTNAMESIZE, 0, "10.Helv Bold"},
                                  {0, 0, nullptr}};
const PMPRESPARAMDEF kUnderlinedLabel[] = {{PP_FONTNAMESIZE, 0, "8.Helv.Underscore"},
                                           {0, 0, nullptr}};
const PMPRESPARAMDEF kSmall[] = {{PP_FONTNAMESIZE, 0, "8.Helv"}, {0, 0, nullptr}};

// Fourteen increments give the slider arm the positions 0 to 13. A spacing of 0 lets the control
// work out the distance between them itself.
const SLDCDATA kMonthSlider = {sizeof(SLDCDATA), 14, 0, 0, 0};

// The template's placeholders of the day-of-year numbers, which the first drawing replaces.
constexpr const char *kYearDayTexts[42] = {
    "325", "326", "327", "328", "329", "330", "331", "332", "333", "334", "335",
    "336", "337", "338", "339", "340", "341", "342", "343", "344", "345", "346",
    "347", "348", "349", "350", "351", "352", "353", "354", "355", "356", "357",
    "358", "359", "360", "361", "362", "363", "364", "365", "366"};

// Each text is the cell's own index, counted row by row from the top left, and not a day of a
// month. DAY indexes the list directly, so it needs an entry for each of the 42 cells.
constexpr const char *kDayTexts[42] = {
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
    "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27",
    "28", "29", "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "41"};

// The grid's geometry: column c at x 6 + 23c, row r at y 69 - 11r, cells of 23 x 11.
constexpr SHORT cellX(int i) { return static_cast<SHORT>(6 + 23 * (i % 7)); }
// Coordinates grow upwards, so later rows get a smaller y. Cell 16 is in row 2, column 2: x is 6 +
// 46 = 52 and y is 69 - 22 = 47.
constexpr SHORT cellY(int i) { return static_cast<SHORT>(69 - 11 * (i / 7)); }

// The 8 x 4 box fills the upper right corner of its day cell: 15 + 8 = 23 and 7 + 4 = 11 just
// reach the cell's edges. For cell 16, at 52, 47, it lies at 67, 54. A new cell size needs new
// offsets.
#define YEARDAY(i)                                                                                \
  {                                                                                               \
    1, WC_STATIC, static_cast<USHORT>(IDC_CAL_YEARDAYCELL + (i)), kText | DT_RIGHT,               \
        kYearDayTexts[i], static_cast<SHORT>(cellX(i) + 15), static_cast<SHORT>(cellY(i) + 7), 8, \
        4, kYearDay, nullptr, 0                                                                   \
  }
// The template is laid out for weeks that start on Monday, so column 6 gets the Sunday colour.
// This agrees with sundayColumn() while weekStartsMonday is 1: (0 - 1 + 7) % 7 = 6. When it is 0,
// Sunday is column 0 and column 6 is Saturday.
#define DAY(i)                                                                                 \
  {                                                                                            \
    1, WC_STATIC, static_cast<USHORT>(IDC_CAL_DAY + (i)), WS_VISIBLE | kCentred, kDayTexts[i], \
        cellX(i), cellY(i), 23, 11, (i) % 7 == 6 ? kSundayDayFont : kDayFont, nullptr, 0       \
  }
#define ROW7(M, r)                                                                            \
  M(7 * (r)), M(7 * (r) + 1), M(7 * (r) + 2), M(7 * (r) + 3), M(7 * (r) + 4), M(7 * (r) + 5), \
      M(7 * (r) + 6)
// Takes the name of an item macro, so that day cells and day-of-year numbers get matching indices.
// The items take consecutive ids, base + 0 to base + 41, which no other item may use.
#define GRID(M) ROW7(M, 0), ROW7(M, 1), ROW7(M, 2), ROW7(M, 3), ROW7(M, 4), ROW7(M, 5)
// The grid ends at x 6 + 7 * 23 = 167, so the numbers stand just to its right. The top of the box,
// 73 + 7 = 80 for row 0, meets the top of the row's cells.
#define WEEKNUMBER(r)                                                                           \
  {                                                                                             \
    1, WC_STATIC, static_cast<USHORT>(IDC_CAL_WEEKNUMBER + (r)), WS_VISIBLE | kText | DT_RIGHT, \
        "", 168, static_cast<SHORT>(73 - 11 * (r)), 7, 7, kWeekNumber, nullptr, 0               \
  }
// The y of 80 is the top edge of row 0 (69 + 11) and x follows cellX, so a heading stands straight
// above its column.
#define HEADING(c, name)                                                                    \
  {                                                                                         \
    1, WC_STATIC, static_cast<USHORT>(IDC_CAL_HEADING + (c)), WS_VISIBLE | kCentred, name,  \
        static_cast<SHORT>(6 + 23 * (c)), 80, 23, 11, (c) == 6 ? kSundayDayFont : kDayFont, \
        nullptr, 0                                                                          \
  }

// The frame is the level 0 item and comes first; the level 1 items are its children. The marker
// starts with the exact place and size of cell 0 (6, 69, 23 x 11), so moving it to another cell's
// position covers that cell fully.
const PMDLGITEM kCalendarItems[] = {
    {0, WC_FRAME, ID_CALENDARWINDOW, WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_BORDER, "", 0,
     40, 236, 120, kFrame, nullptr, FCF_BORDER},
    {1, WC_BUTTON, IDC_CAL_MARKER, kValue, "0", 6, 69, 23, 11, kMarker, nullptr, 0},
    GRID(YEARDAY),
    GRID(DAY),
    WEEKNUMBER(0),
    WEEKNUMBER(1),
    WEEKNUMBER(2),
    WEEKNUMBER(3),
    WEEKNUMBER(4),
    WEEKNUMBER(5),
    HEADING(0, "Mon"),
    HEADING(1, "Tue"),
    HEADING(2, "Wed"),
    HEADING(3, "Thu"),
    HEADING(4, "Fri"),
    HEADING(5, "Sat"),
    HEADING(6, "Sun"),
    {1, WC_STATIC, IDC_CAL_SUNDAYCOLOR, kCentred, "Sun", 6, 80, 23, 11, kSundayColor, nullptr, 0},
    {1, WC_STATIC, IDC_CAL_TITLE, WS_VISIBLE | kCentred, "January 1996", 7, 100, 222, 17,
     kTitleFont, nullptr, 0},
    {1, WC_STATIC, IDC_CAL_TITLEBOX, WS_VISIBLE | SS_GROUPBOX, "", 5, 98, 226, 22, nullptr, nullptr,
     0},
    {1, WC_STATIC, IDC_CAL_UPPERBAR, WS_VISIBLE | SS_GROUPBOX, "", 5, 94, 168, 5, nullptr, nullptr,
     0},
    {1, WC_STATIC, IDC_CAL_LOWERBAR, WS_VISIBLE | SS_GROUPBOX, "", 5, 12, 168, 2, nullptr, nullptr,
     0},
    {1, WC_STATIC, IDC_CAL_YEARDAYLABEL, WS_VISIBLE | kText | DT_CENTER, "Day of Year", 178, 86, 51,
     8, kUnderlinedLabel, nullptr, 0},
    {1, WC_BUTTON, IDC_CAL_YEARDAY, kValue, "347", 189, 74, 29, 11, kSmall, nullptr, 0},
    {1, WC_STATIC, IDC_CAL_WORKINGLABEL, WS_VISIBLE | kText | DT_CENTER, "Working days", 178, 62,
     51, 8, kSmall, nullptr, 0},
    {1, WC_BUTTON, IDC_CAL_WORKINGDAYS, kValue, "21", 189, 50, 29, 11, kSmall, nullptr, 0},
    {1, WC_STATIC, IDC_CAL_HOLIDAYLABEL, WS_VISIBLE | kText | DT_CENTER | DT_HALFTONE,
     "Legal Holidays", 178, 38, 51, 8, kSmall, nullptr, 0},
    {1, WC_BUTTON, IDC_CAL_HOLIDAYS, kValue | WS_DISABLED, "0", 189, 26, 29, 11, kSmall, nullptr,
     0},
    {1, WC_STATIC, IDC_CAL_STATISTICSBOX, WS_VISIBLE | SS_GROUPBOX, "", 176, 16, 55, 83, nullptr,
     nullptr, 0},
    {1, WC_STATIC, IDC_CAL_STATUS, WS_VISIBLE | kText | DT_LEFT, "", 5, 4, 125, 7, kSmall, nullptr,
     0},
    {1, WC_SLIDER, IDC_CAL_SLIDER,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | SLS_HORIZONTAL | SLS_SNAPTOINCREMENT | SLS_BUTTONSLEFT,
     "", 135, 4, 64, 8, nullptr, &kMonthSlider, 0},
    {1, WC_BUTTON, IDC_CAL_CLOSE, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "Close", 203, 3, 28, 10,
     kSmall, nullptr, 0},
    {1, WC_STATIC, IDC_CAL_EDGETOP, WS_VISIBLE | SS_FGNDRECT, "", 0, 119, 236, 1, kLightEdge,
     nullptr, 0},
    {1, WC_STATIC, IDC_CAL_EDGELEFT, WS_VISIBLE | SS_FGNDRECT, "", 0, 0, 1, 120, kLightEdge,
     nullptr, 0},
    {1, WC_STATIC, IDC_CAL_EDGEBOTTOM, WS_VISIBLE | SS_FGNDRECT, "", 0, 0, 236, 1, kShadowEdge,
     nullptr, 0},
    {1, WC_STATIC, IDC_CAL_EDGERIGHT, WS_VISIBLE | SS_FGNDRECT, "", 235, 0, 1, 120, kShadowEdge,
     nullptr, 0},
};

const PMDLGTEMPLATE kDialogs[] = {
    {ID_CALENDARWINDOW, kCalendarItems, sizeof kCalendarItems / sizeof kCalendarItems[0]},
};

// Show Today and Close carry the ids of the marker and of the Close button, so a menu choice and a
// push of the button reach the window with the same WM_COMMAND id.
const PMMENUITEMDEF kContextMenuItems[] = {
    {0, IDC_CAL_MARKER, MIS_TEXT, 0, "Show ~Today"},
    {0, IDM_CAL_AGENDA, MIS_TEXT, 0, "~Agenda"},
    {0, IDM_CAL_AGENDA, MIS_TEXT, MIA_DISABLED, "~Yearly Statistic"},
    {0, 0, MIS_SEPARATOR, 0, nullptr},
    {0, IDC_CAL_CLOSE, MIS_TEXT, 0, "~Close"},
    {0, IDM_HELP_CONTENTS, MIS_TEXT, 0, "~Help"},
};

const PMMENUTEMPLATE kMenus[] = {
    {ID_CAL_CONTEXTMENU, kContextMenuItems,
     static_cast<USHORT>(sizeof kContextMenuItems / sizeof kContextMenuItems[0])},
};

// Only dialogs and menus are supplied; each remaining pair, a null pointer with a count of 0, is a
// kind of resource left empty.
const PMRESOURCES kResources = {kDialogs, sizeof kDialogs / sizeof kDialogs[0],
                                kMenus,   sizeof kMenus / sizeof kMenus[0],
                                nullptr,  0,
                                nullptr,  0,
                                nullptr,  0,
                                nullptr,  0};

}  // namespace

// The name has to match the one showCalendarDialog gives to DosQueryModuleHandle, whose handle
// WinLoadDlg then uses for the template.
PM_DEFINE_MODULE_RESOURCES("tamzelcl", kResources)
