// The calendar window (template 300).  Its two records: the window keeper's SmartWinData, as
// window word 0 of the dialog, and the CalendarInstance with the shown and the selected date,
// the holiday table, the Sunday colour and the calendar's own locale, as window word 0 of the
// hidden static that carries the Sunday colour.
//
// A drawing changes only what differs from what the window shows: texts are compared before
// they are set and cells are shown or hidden only when their state changes, so a month change
// repaints the cells whose numbers moved and a day change only the marker and the statistics.
#include "calendar.h"

#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "calendarlogic.h"
#include "calendarrexx.h"
#include "calendarsettings.h"
#include "errorreport.h"
#include "languagelocale.h"
#include "legalholidays.h"
#include "pm/help.h"
#include "pm/window.h"
#include "smartwin.h"
#include "tamzelclrc.h"
#include "windowplace.h"

namespace {

constexpr const char *kModule = "calendar";
constexpr ULONG kDefaultSundayColor = 0xFF0014;  // the template's, when it cannot be read
constexpr ULONG kMarkerColor = 0x000080;         // the marker's text on a day of no colour
constexpr size_t kCellTextSize = 81;             // cell texts are read up to 80 characters
constexpr int kFirstMonthPosition = 1;
constexpr int kLastMonthPosition = 12;

constexpr ULONG kFirstControl = ID_CALENDARWINDOW;
constexpr ULONG kLastControl = IDC_CAL_YEARDAYCELL + kGridCells - 1;

// The calendar windows with their instance data; they all live on the clock window's thread.
int openCalendars = 0;

struct CalendarInstance {
  struct tm shownDate;
  struct tm selectedDate;
  HolidayTable holidays;
  ULONG sundayColor;
  locale_t locale;     // month and weekday names; the process locale stays the clock's
  bool gridDrawn;      // a complete drawing has been made
  bool settingArm;     // the window moves the slider's arm itself
  int32_t drawnPosix;  // the settings of the last complete drawing
  int32_t drawnDayOfYear;
  HWND controls[kLastControl - kFirstControl + 1];  // by id, found once at creation

  HWND control(ULONG id) const {
    return id >= kFirstControl && id <= kLastControl ? controls[id - kFirstControl] : NULLHANDLE;
  }
};

// The window's controls by id, in one walk over its children.
void findControls(HWND window, CalendarInstance &instance) {
  for (HWND child = WinQueryWindow(window, QW_TOP); child != NULLHANDLE;
       child = WinQueryWindow(child, QW_NEXT)) {
    const ULONG id = WinQueryWindowUShort(child, QWS_ID);
    if (id >= kFirstControl && id <= kLastControl && instance.control(id) == NULLHANDLE) {
      instance.controls[id - kFirstControl] = child;
    }
  }
}

HAB anchorOf(HWND window) { return WinQueryAnchorBlock(window); }

SmartWinData *recordOf(HWND window) {
  return static_cast<SmartWinData *>(WinQueryWindowPtr(window, QWL_USER));
}

CalendarInstance *instanceOf(HWND window) {
  HWND carrier = WinWindowFromID(window, IDC_CAL_SUNDAYCOLOR);
  return carrier != NULLHANDLE
             ? static_cast<CalendarInstance *>(WinQueryWindowPtr(carrier, QWL_USER))
             : nullptr;
}

// ---- Small window helpers that touch a control only when its state changes ----

std::string textOf(HWND control) {
  char text[kCellTextSize] = "";
  WinQueryWindowText(control, sizeof text, text);
  return text;
}

// Sets a text with the control's repainting suspended, so that the grid does not flicker.
void setText(HWND control, const char *text) {
  if (control == NULLHANDLE || textOf(control) == text) return;
  WinEnableWindowUpdate(control, FALSE);
  WinSetWindowText(control, text);
  WinEnableWindowUpdate(control, TRUE);
}

void setNumber(HWND control, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  setText(control, text);
}

// The control's own visibility, whatever its parent's (a window being created is hidden).
bool isShown(HWND control) { return (WinQueryWindowULong(control, QWL_STYLE) & WS_VISIBLE) != 0; }

void show(HWND control, bool visible) {
  if (control != NULLHANDLE && isShown(control) != visible) {
    WinShowWindow(control, visible ? TRUE : FALSE);
  }
}

HWND item(HWND window, ULONG id) { return WinWindowFromID(window, id); }

bool ownColor(HWND control, ULONG *color) {
  return WinQueryPresParam(control, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof *color, color,
                           QPF_NOINHERIT | QPF_PURERGBCOLOR) == sizeof *color;
}

void setColor(HWND control, ULONG color) {
  ULONG current = 0;
  if (ownColor(control, &current) && current == color) return;
  WinSetPresParam(control, PP_FOREGROUNDCOLOR, sizeof color, &color);
}

// ---- The calendar's own locale ----

locale_t calendarLocale() {
  const std::string chosen = findLanguageLocale(languageName);
  locale_t locale = static_cast<locale_t>(nullptr);
  if (!chosen.empty()) locale = newlocale(LC_ALL_MASK, chosen.c_str(), locale);
  if (locale == static_cast<locale_t>(nullptr)) locale = newlocale(LC_ALL_MASK, "", locale);
  if (locale == static_cast<locale_t>(nullptr)) locale = newlocale(LC_ALL_MASK, "C", locale);
  return locale;
}

void formatDate(const CalendarInstance &instance, const char *format, const struct tm &date,
                char *text, size_t size) {
  const size_t length = instance.locale != static_cast<locale_t>(nullptr)
                            ? strftime_l(text, size, format, &date, instance.locale)
                            : std::strftime(text, size, format, &date);
  if (length == 0) text[0] = '\0';
}

// ---- Drawing ----

void showDayStatistics(const CalendarInstance &instance, const struct tm &date) {
  setNumber(instance.control(IDC_CAL_YEARDAY), static_cast<unsigned>(date.tm_yday + 1));
  setNumber(instance.control(IDC_CAL_WORKINGDAYS), static_cast<unsigned>(workingDaysOfMonth(date)));
}

void moveMarker(CalendarInstance &instance) {
  struct tm &date = instance.selectedDate;
  normalizeDate(&date);
  const int c1 = weekdayToColumn(firstWeekdayOfMonth(date));
  const HWND cell = instance.control(IDC_CAL_DAY + c1 + date.tm_mday - 1);
  const HWND marker = instance.control(IDC_CAL_MARKER);
  if (cell != NULLHANDLE && marker != NULLHANDLE) {
    SWP place{};
    WinQueryWindowPos(cell, &place);
    ULONG color = kMarkerColor;
    ownColor(cell, &color);
    const std::string text = textOf(cell);
    WinEnableWindowUpdate(marker, FALSE);
    setColor(marker, color);
    WinSetWindowText(marker, text.c_str());
    WinEnableWindowUpdate(marker, TRUE);
    SWP markerPlace{};
    WinQueryWindowPos(marker, &markerPlace);
    // Cells of one width in dialog units differ by a pixel on the screen: the marker takes
    // the cell's size as well, so that it covers the cell's day-of-year number whole.
    if (markerPlace.x != place.x || markerPlace.y != place.y || markerPlace.cx != place.cx ||
        markerPlace.cy != place.cy) {
      WinSetWindowPos(marker, NULLHANDLE, place.x, place.y, place.cx, place.cy,
                      SWP_MOVE | SWP_SIZE);
    }
  }
  if (const HolidayEntry *holiday = findHoliday(&instance.holidays, date.tm_yday)) {
    setText(instance.control(IDC_CAL_STATUS), holiday->text);
  }
  showDayStatistics(instance, date);
  instance.shownDate = date;
}

void fillGrid(const CalendarInstance &instance) {
  const struct tm &date = instance.selectedDate;
  const bool dayOfYear = showDayOfYear == 1;
  const int c1 = weekdayToColumn(firstWeekdayOfMonth(date));
  const int n = daysInMonth(date);
  char text[16];
  for (int i = 0; i < kGridCells; ++i) {
    const HWND cell = instance.control(IDC_CAL_DAY + i);
    const HWND yearDay = instance.control(IDC_CAL_YEARDAYCELL + i);
    const int day = i - c1 + 1;
    const bool inMonth = day >= 1 && day <= n;
    if (inMonth) {
      std::snprintf(text, sizeof text, "%d", day);
      setText(cell, text);
      if (dayOfYear) {
        std::snprintf(text, sizeof text, "%d", dayOfYearOfDay(date, day));
        setText(yearDay, text);
      }
    }
    // Rows 1 to 3 always hold days.  Every day-of-year cell follows the setting, which may have
    // changed since the last drawing without a refresh; show() touches only those that change.
    if (i < kGridColumns || i > 27) show(cell, inMonth);
    show(yearDay, dayOfYear && inMonth);
  }
}

void fillWeekNumbers(const CalendarInstance &instance) {
  const int rows = rowsOfMonth(instance.selectedDate);
  for (int row = 0; row < kGridRows; ++row) {
    const HWND cell = instance.control(IDC_CAL_WEEKNUMBER + row);
    if (row < rows) {
      char text[16];
      rowWeekNumber(instance.selectedDate, row, text, sizeof text);
      setText(cell, text);
    }
    show(cell, row < rows);
  }
}

void fillHeadings(const CalendarInstance &instance) {
  for (int column = 0; column < kGridColumns; ++column) {
    struct tm day {};
    day.tm_wday = columnToWeekday(column);
    char text[80];
    formatDate(instance, "%a", day, text, sizeof text);
    setText(instance.control(IDC_CAL_HEADING + column), text);
  }
}

// Draws the selected month; 1 when anything was redrawn, 0 when nothing changed.
int fillMonth(CalendarInstance &instance) {
  struct tm &selected = instance.selectedDate;
  const struct tm &shown = instance.shownDate;
  if (instance.gridDrawn && shown.tm_mon == selected.tm_mon && shown.tm_year == selected.tm_year) {
    if (shown.tm_mday == selected.tm_mday) return 0;
    moveMarker(instance);
    return 1;
  }
  if (!normalizeDate(&selected)) {
    selected = shown;
    return 0;
  }
  char title[80];
  formatDate(instance, "%B %Y", selected, title, sizeof title);
  setText(instance.control(IDC_CAL_TITLE), title);
  fillHeadings(instance);
  fillGrid(instance);
  moveMarker(instance);
  fillWeekNumbers(instance);
  instance.gridDrawn = true;
  instance.drawnPosix = posixWeekNumbers;
  instance.drawnDayOfYear = showDayOfYear;
  return 1;
}

void colorSundayColumn(const CalendarInstance &instance) {
  const int k = sundayColumn();
  setColor(instance.control(IDC_CAL_HEADING + k), instance.sundayColor);
  WinRemovePresParam(instance.control(IDC_CAL_HEADING + 6 - k), PP_FOREGROUNDCOLOR);
  for (int row = 0; row < kGridRows; ++row) {
    setColor(instance.control(IDC_CAL_DAY + k + 7 * row), instance.sundayColor);
    WinRemovePresParam(instance.control(IDC_CAL_DAY + 6 - k + 7 * row), PP_FOREGROUNDCOLOR);
  }
}

// ---- The slider ----

int armPosition(const CalendarInstance &instance) {
  return LONGFROMMR(WinSendMsg(instance.control(IDC_CAL_SLIDER), SLM_QUERYSLIDERINFO,
                               MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPVOID));
}

// The window's own moves of the arm produce notifications that find nothing to do.
void setArm(CalendarInstance &instance, int position) {
  instance.settingArm = true;
  WinSendMsg(instance.control(IDC_CAL_SLIDER), SLM_SETSLIDERINFO,
             MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPFROMLONG(position));
  instance.settingArm = false;
}

// Positions 1 to 12 are the months; 0 and 13 step into the neighbouring year, except beyond
// the first and the last year the calendar shows, where the arm stays on the month at the end.
void changeMonth(CalendarInstance &instance) {
  if (instance.settingArm) return;
  struct tm &selected = instance.selectedDate;
  const int year = selected.tm_year + 1900;
  const int position = armPosition(instance);
  if (position < kFirstMonthPosition) {
    if (year > firstCalendarYear()) {
      setArm(instance, kLastMonthPosition);
      selected.tm_year -= 1;
      selected.tm_mon = 11;
    } else {
      setArm(instance, kFirstMonthPosition);
      selected.tm_mon = 0;
    }
  } else if (position > kLastMonthPosition) {
    if (year < lastCalendarYear()) {
      setArm(instance, kFirstMonthPosition);
      selected.tm_year += 1;
      selected.tm_mon = 0;
    } else {
      setArm(instance, kLastMonthPosition);
      selected.tm_mon = 11;
    }
  } else {
    selected.tm_mon = position - 1;
  }
  fillMonth(instance);
}

void goToToday(CalendarInstance &instance) {
  instance.selectedDate = today();
  fillMonth(instance);
  setArm(instance, instance.selectedDate.tm_mon + 1);
}

// ---- The day cells ----

// A double click with mouse button 1 selects the cell's day; every message then goes on to the
// cell's own procedure, kept in the cell's window word.
MRESULT dayCellProc(HWND cell, ULONG message, MPARAM mp1, MPARAM mp2) {
  const auto own = reinterpret_cast<PFNWP>(WinQueryWindowPtr(cell, QWL_USER));
  if (message == WM_BUTTON1DBLCLK) {
    const HWND window = WinQueryWindow(cell, QW_PARENT);
    if (CalendarInstance *instance = instanceOf(window)) {
      const int day = std::atoi(textOf(cell).c_str());
      if (day >= 1 && day <= 31) {
        instance->selectedDate.tm_mday = day;
        moveMarker(*instance);
      }
    }
  }
  return own != nullptr ? own(cell, message, mp1, mp2) : WinDefWindowProc(cell, message, mp1, mp2);
}

void subclassDayCells(HWND window) {
  for (ULONG id = IDC_CAL_DAY; id < IDC_CAL_DAY + kGridCells; ++id) {
    const HWND cell = item(window, id);
    if (cell == NULLHANDLE) {
      reportInternalError(anchorOf(window), "Getting Field Handle failed", kModule, 216);
      continue;
    }
    const PFNWP own = WinSubclassWindow(cell, dayCellProc);
    if (own == nullptr) {
      reportInternalError(anchorOf(window), "Subclassing the of Field failed!", kModule, 218);
      continue;
    }
    WinSetWindowPtr(cell, QWL_USER, reinterpret_cast<void *>(own));
  }
}

// ---- Commands ----

void runAgendaFor(HWND window, const CalendarInstance &instance) {
  std::string said;
  if (runAgenda(instance.selectedDate, &said) < 0) {
    reportInternalError(anchorOf(window), "Could'nt run Agenda.", kModule, 333);
  }
  while (!said.empty() && said.back() == '\n') said.pop_back();
  if (said.empty()) return;
  char day[80];
  formatDate(instance, "%A, %-d %B %Y", instance.selectedDate, day, sizeof day);
  const std::string caption = std::string("Agenda: ") + day;
  WinMessageBox(HWND_DESKTOP, window, said.c_str(), caption.c_str(), 0,
                MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

MRESULT command(HWND window, CalendarInstance &instance, ULONG id) {
  switch (id) {
    case IDC_CAL_MARKER:
      goToToday(instance);
      break;
    case IDM_CAL_AGENDA:
      runAgendaFor(window, instance);
      break;
    case IDC_CAL_CLOSE:
      WinDismissDlg(window, 1);
      WinPostMsg(window, WM_CLOSE, MPVOID, MPVOID);
      break;
    case IDM_HELP_CONTENTS:
      if (const SmartWinData *data = recordOf(window); data && data->helpInstance) {
        WinSendMsg(data->helpInstance, HM_HELP_CONTENTS, MPVOID, MPVOID);
      }
      break;
    default:
      break;  // the value buttons and "~Yearly Statistic" do nothing
  }
  return MRFROMLONG(0);
}

// The day-of-year cells of rows 1 to 3 follow the setting here; a setting changed since the
// last drawing (a confirmed setup dialog) redraws the whole month.
void refresh(HWND window, CalendarInstance &instance) {
  for (int i = kGridColumns; i <= 27; ++i) {
    show(instance.control(IDC_CAL_YEARDAYCELL + i), showDayOfYear == 1);
  }
  if (instance.drawnPosix != posixWeekNumbers || instance.drawnDayOfYear != showDayOfYear) {
    instance.gridDrawn = false;
    fillMonth(instance);
  }
  WinUpdateWindow(window);
}

// ---- Creation and destruction ----

MRESULT create(HWND window, MPARAM mp1, MPARAM mp2) {
  auto *data = static_cast<SmartWinData *>(PVOIDFROMMP(mp2));
  if (data == nullptr) {
    reportInternalError(anchorOf(window), "Could not allocate Memory for Instance Data", kModule,
                        181);
    return MRFROMLONG(FALSE);
  }
  WinSetWindowPtr(window, QWL_USER, data);

  auto *instance = static_cast<CalendarInstance *>(std::calloc(1, sizeof(CalendarInstance)));
  const HWND carrier = item(window, IDC_CAL_SUNDAYCOLOR);
  if (instance == nullptr || carrier == NULLHANDLE) {
    reportInternalError(anchorOf(window), "Could not allocate Memory for Calendar Instance Data",
                        kModule, 190);
    std::free(instance);
    return MRFROMLONG(FALSE);
  }
  instance->locale = calendarLocale();
  findControls(window, *instance);
  WinSetWindowPtr(carrier, QWL_USER, instance);
  ++openCalendars;
  clearHolidays(&instance->holidays);
  loadLegalHolidays(&instance->holidays);

  data->contextMenu = WinLoadMenu(window, data->resourceModule, ID_CAL_CONTEXTMENU);
  if (data->contextMenu == NULLHANDLE) {
    reportInternalError(anchorOf(window), "Contex menu could not be loaded", kModule, 204);
  } else {
    WinSendMsg(data->contextMenu, MM_SETITEMATTR, MPFROM2SHORT(IDM_CAL_AGENDA, TRUE),
               MPFROM2SHORT(MIA_DISABLED, agendaAvailable == 1 ? 0 : MIA_DISABLED));
  }
  subclassDayCells(window);
  smartWinProc(window, WM_INITDLG, mp1, mp2);
  keepOnScreen(window);

  if (!ownColor(carrier, &instance->sundayColor)) {
    reportInternalError(anchorOf(window), "Could'nt get sundays color.", kModule, 258);
    instance->sundayColor = kDefaultSundayColor;
  }
  colorSundayColumn(*instance);
  instance->selectedDate = today();
  WinSendDlgItemMsg(window, IDC_CAL_SLIDER, SLM_SETSLIDERINFO,
                    MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE),
                    MPFROMLONG(instance->selectedDate.tm_mon + 1));
  WinSendMsg(window, UM_REFRESH, MPVOID, MPVOID);
  return MRFROMLONG(FALSE);
}

void destroy(HWND window) {
  if (SmartWinData *data = recordOf(window); data && data->contextMenu) {
    WinDestroyWindow(data->contextMenu);
    data->contextMenu = NULLHANDLE;
  }
  CalendarInstance *instance = instanceOf(window);
  if (instance == nullptr) return;
  WinSetWindowPtr(instance->control(IDC_CAL_SUNDAYCOLOR), QWL_USER, nullptr);
  releaseHolidays(&instance->holidays);
  if (instance->locale != static_cast<locale_t>(nullptr)) freelocale(instance->locale);
  std::free(instance);
  // The macros run only for open calendars: the last one lets their process go.
  if (--openCalendars == 0) endMacroRuns();
}

}  // namespace

MRESULT calendarWindowProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  if (message == WM_INITDLG) return create(window, mp1, mp2);
  const bool own = message == WM_CONTROL || message == WM_COMMAND || message == UM_REFRESH;
  if (CalendarInstance *instance = own ? instanceOf(window) : nullptr) {
    switch (message) {
      case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IDC_CAL_SLIDER) {
          changeMonth(*instance);
          return MRFROMLONG(0);
        }
        break;
      case WM_COMMAND:
        return command(window, *instance, SHORT1FROMMP(mp1));
      case UM_REFRESH:
        refresh(window, *instance);
        break;
      default:
        break;
    }
  }
  switch (message) {
    case WM_CLOSE:
      WinDestroyWindow(window);
      return MRFROMLONG(0);
    case WM_DESTROY:
      destroy(window);
      break;
    default:
      break;
  }
  return smartWinProc(window, message, mp1, mp2);
}
