// The clock engine of the clock window: the one-second tick on the seconds field.
#include "clockengine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commondata.h"
#include "configureinterface.h"
#include "errorreport.h"
#include "pm/dos.h"
#include "programrc.h"
#include "systemzone.h"
#include "tamzel.h"
#include "timetexts.h"

namespace {

constexpr const char kModule[] = "tamzel";
constexpr LONG kWindowWordLine = 1009;

constexpr uint8_t kNothingShown = 255;
constexpr int64_t kSecondsPerDay = 86400;
constexpr ULONG kHourlyBeepHz = 300;
constexpr ULONG kHourlyBeepMs = 100;
constexpr ULONG kTickMs = 1000;
constexpr LONG kFieldTextMax = 80;

// The static class's own procedure, which the subclass hands what it does not answer.
PFNWP staticOfSeconds = nullptr;

ClockFaceData *recordOf(HWND engine) {
  return static_cast<ClockFaceData *>(WinQueryWindowPtr(engine, QWL_USER));
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int32_t zoneCount() {
  int32_t count = glbTimeZone.count;
  if (count < 0) return 0;
  return count > TIMEZONE_MAX_ZONES ? TIMEZONE_MAX_ZONES : count;
}

void invalidate(ClockFaceData &face) {
  face.lastHour = kNothingShown;
  face.lastMinute = kNothingShown;
  face.lastDay = kNothingShown;
}

// Sets a field's text only when it differs, so that only a changed field is drawn again.
void setFieldText(HWND field, const char *text) {
  char shown[kFieldTextMax + 1] = {};
  LONG length = WinQueryWindowText(field, sizeof shown, shown);
  if (length == static_cast<LONG>(strlen(text)) && strcmp(shown, text) == 0) return;
  WinSetWindowText(field, text);
}

// The texts the time and seconds fields show in the coming half hour, laid out by the fields
// all at once: each minute and second then shows from the field's image without a font
// loaded, and the fonts are loaded twice an hour (a field keeps the glyphs of 64 texts).
constexpr int kComingMinutes = 30;
constexpr int kSecondsShown = 60;

void expectComingTexts(HWND clock, HWND engine, const NationalSettings &national, bool tableZone,
                       const ZoneTime &zone) {
  constexpr int kListed = std::max(kComingMinutes, kSecondsShown);
  char texts[kListed][kFieldTextMax];
  PCSZ list[kListed];
  for (int i = 0; i < kComingMinutes; ++i) {
    const int minutes = zone.hour * 60 + zone.minute + 1 + i;
    list[i] = formatTime(texts[i], sizeof texts[i], national, minutes / 60 % 24, minutes % 60);
  }
  PmExpectFieldTexts(WinWindowFromID(clock, IDC_CLOCK_TIME), list, kComingMinutes);
  for (int second = 0; second < kSecondsShown; ++second)
    list[second] = formatSecondsField(texts[second], sizeof texts[second], national, tableZone,
                                      zone.hour, second);
  PmExpectFieldTexts(engine, list, kSecondsShown);
}

bool showsTableZone(const ClockFaceData &face) { return face.zone > 0 && face.zone <= zoneCount(); }

// Steps 1 and 2 of a refresh: without a local zone only local time can be shown.
void takeLocalZone(ClockFaceData &face) {
  if (!localZoneKnown()) face.zone = 0;
}

// A table zone's offset in force at `utc`; its abbreviation in force goes to `label`, and the
// engine's next change comes no later than the zone's.
int64_t tableZoneAt(ClockFaceData &face, int32_t zone, int64_t utc, char *label, size_t size) {
  ZoneInForce inForce;
  queryZoneInForce(zone, utc, &inForce);
  snprintf(label, size, "%s", inForce.abbrev);
  face.nextChange = std::min(face.nextChange, inForce.nextChange);
  return inForce.offsetSeconds;
}

// The offsets in force of the local and the shown zone at the moment `now`, their difference,
// their abbreviations and when one of them changes next.
void takeOffsetsInForce(ClockFaceData &face, const DATETIME &now) {
  const ProgramSettings &settings = programSettings;
  const int64_t utc = utcSecondsOf(now);
  face.nextChange = INT64_MAX;
  face.systemWest = now.timezone;
  snprintf(face.localLabel, sizeof face.localLabel, "%.*s",
           static_cast<int>(sizeof face.localLabel - 1), settings.nationalSettings.tzAbbrev);
  int64_t localOffset = 0;
  const int32_t local = findLocalZone();
  if (settings.localZoneFromSystem) {
    localOffset = systemZoneAt(utc, face.localLabel, sizeof face.localLabel);
  } else if (local != 0) {
    localOffset = tableZoneAt(face, local, utc, face.localLabel, sizeof face.localLabel);
  }
  face.zoneOffset = 0;
  face.zoneLabel[0] = '\0';
  if (showsTableZone(face)) {
    face.zoneOffset =
        tableZoneAt(face, face.zone, utc, face.zoneLabel, sizeof face.zoneLabel) - localOffset;
  }
}

// Whether an offset in force changed since they were taken: a table zone's change is due, or
// the system's zone has another offset now.
bool offsetChanged(const ClockFaceData &face, const DATETIME &now) {
  return utcSecondsOf(now) >= face.nextChange ||
         (programSettings.localZoneFromSystem && now.timezone != face.systemWest);
}

// Shows the time of the shown zone in the clock window's fields: the date when the day
// changed, hours and minutes and the zone label when the minute or an offset changed (with
// the hourly beep on a new hour), and the seconds.  The timer is set again for the next whole
// second, so that the shown seconds follow the system clock without skipping one.
//
// The hour that a change of offset brings is a full hour only when it shows minute 0: Berlin's
// second 02:00 in October beeps, Lord Howe's jump from 01:59 to 02:30 does not.
void tick(HWND engine, ClockFaceData &face) {
  DATETIME now{};
  DosGetDateTime(&now);
  const ProgramSettings &settings = programSettings;
  const NationalSettings &national = settings.nationalSettings;
  const bool tableZone = showsTableZone(face);
  const bool changed = offsetChanged(face, now);
  if (changed) takeOffsetsInForce(face, now);
  ZoneTime zone = zoneTimeOf(face.zoneOffset, now.hours, now.minutes);
  int32_t day = now.day + zone.dayChange;
  char text[kFieldTextMax];
  const bool newDay = day != face.lastDay;
  const bool newMinute = zone.hour != face.lastHour || zone.minute != face.lastMinute;
  const HWND clock =
      newDay || newMinute || changed ? WinQueryWindow(engine, QW_PARENT) : NULLHANDLE;
  if (newDay) {
    formatDateButton(text, sizeof text, now, zone.dayChange);
    setFieldText(WinWindowFromID(clock, IDC_CLOCK_DATEBUTTON), text);
  }
  if (newMinute || changed) {
    // Expected before the new time shows, which then lays them out.
    if (changed || zone.hour != face.lastHour || zone.minute % kComingMinutes == 0)
      expectComingTexts(clock, engine, national, tableZone, zone);
    formatTime(text, sizeof text, national, zone.hour, zone.minute);
    setFieldText(WinWindowFromID(clock, IDC_CLOCK_TIME), text);
    formatZoneLabel(text, sizeof text, national, tableZone ? face.zoneLabel : nullptr,
                    face.localLabel, settings.showZoneAbbrev != 0, zone.hour);
    setFieldText(WinWindowFromID(clock, IDC_CLOCK_ZONELABEL), text);
    const bool fullHour = changed ? newMinute && zone.minute == 0 : zone.hour != face.lastHour;
    // The beep sounds while the clock goes on (at the first tick, once the window shows).
    if (fullHour && settings.beepHourly) PmStartBeep(kHourlyBeepHz, kHourlyBeepMs);
  }
  formatSecondsField(text, sizeof text, national, tableZone, zone.hour, now.seconds);
  // The seconds differ at nearly every tick, and the static ignores its own text given again.
  WinSetWindowText(engine, text);
  face.lastHour = static_cast<uint8_t>(zone.hour);
  face.lastMinute = static_cast<uint8_t>(zone.minute);
  face.lastDay = day;
  WinStartTimer(WinQueryAnchorBlock(engine), engine, ID_CLOCK_TIMER_ENGINE,
                kTickMs - now.hundredths * 10u);
}

MRESULT initEngine(HWND engine) {
  auto *face = static_cast<ClockFaceData *>(calloc(1, sizeof(ClockFaceData)));
  if (face == nullptr || !WinSetWindowPtr(engine, QWL_USER, face)) {
    free(face);
    reportInternalError(WinQueryAnchorBlock(engine), "WinSetWindowPtr failed", kModule,
                        kWindowWordLine);
    return MRFROMLONG(0);
  }
  const char *initial = programSettings.initialZone;
  for (int32_t i = 1; initial[0] != '\0' && i <= zoneCount(); ++i) {
    if (strcmp(glbTimeZone.zone[i].abbrev, initial) == 0) {
      face->zone = i;
      break;
    }
  }
  takeLocalZone(*face);
  DATETIME now{};
  DosGetDateTime(&now);
  takeOffsetsInForce(*face, now);
  invalidate(*face);
  // The seconds change every second and alone, the time every minute: the fields draw them
  // from their images.
  PmKeepFieldImage(engine, TRUE);
  PmKeepFieldImage(WinWindowFromID(WinQueryWindow(engine, QW_PARENT), IDC_CLOCK_TIME), TRUE);
  return MRFROMLONG(0);
}

// The local zone may have changed: take it again, tell the zone helper window what to show,
// and rebuild every field at once.
MRESULT refreshEngine(HWND engine, ClockFaceData &face) {
  takeLocalZone(face);
  HWND clock = WinQueryWindow(engine, QW_PARENT);
  if (!showsTableZone(face)) {
    face.zone = 0;
    WinPostMsg(clock, UM_HELPERTEXT, MPVOID, MPFROMSHORT(1));
  } else {
    WinPostMsg(clock, UM_HELPERTEXT, MPFROMP(glbTimeZone.zone[face.zone].nameCities),
               MPFROMSHORT(0));
  }
  DATETIME now{};
  DosGetDateTime(&now);
  takeOffsetsInForce(face, now);
  invalidate(face);
  // The time field shows the world map only behind a table zone: draw it anew even when its
  // text stays the same.
  WinInvalidateRect(WinWindowFromID(clock, IDC_CLOCK_TIME), nullptr, FALSE);
  tick(engine, face);
  return MRFROMLONG(0);
}

}  // namespace

ZoneTime zoneTimeOf(int64_t offsetSeconds, int hours, int minutes) {
  int64_t t = offsetSeconds + minutes * 60 + hours * 3600 + kSecondsPerDay;
  int64_t days = floorDiv(t, kSecondsPerDay);
  int64_t inDay = t - days * kSecondsPerDay;
  return ZoneTime{static_cast<int>(days - 1), static_cast<int>(inDay / 3600),
                  static_cast<int>(inDay % 3600 / 60)};
}

int32_t findLocalZone() {
  const char *local = programSettings.nationalSettings.tzAbbrev;
  for (int32_t i = 1; i <= zoneCount(); ++i) {
    if (strcmp(glbTimeZone.zone[i].abbrev, local) == 0) return i;
  }
  return 0;
}

bool localZoneKnown() { return programSettings.localZoneFromSystem != 0 || findLocalZone() != 0; }

BOOL installClockFace(HWND seconds) {
  PFNWP previous = WinSubclassWindow(seconds, clockFaceProc);
  if (previous == nullptr) return FALSE;
  staticOfSeconds = previous;
  return TRUE;
}

MRESULT clockFaceProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  ClockFaceData *face = recordOf(window);
  switch (message) {
    case UM_INIT:
      return initEngine(window);
    case UM_REFRESH:
      return face ? refreshEngine(window, *face) : MRFROMLONG(0);
    case UM_SELECTZONE:
      if (!face) return MRFROMLONG(0);
      face->zone = LONGFROMMP(mp1);
      return refreshEngine(window, *face);
    case UM_QUERYZONE:
      return MRFROMLONG(face ? face->zone : 0);
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != ID_CLOCK_TIMER_ENGINE) break;
      if (face) tick(window, *face);
      return MRFROMLONG(0);
    case WM_MOUSEMOVE:
      return MRFROMLONG(0);
    case WM_DESTROY:
      WinStopTimer(WinQueryAnchorBlock(window), window, ID_CLOCK_TIMER_ENGINE);
      WinSetWindowPtr(window, QWL_USER, nullptr);
      free(face);
      break;
    default:
      break;
  }
  return staticOfSeconds ? staticOfSeconds(window, message, mp1, mp2)
                         : WinDefWindowProc(window, message, mp1, mp2);
}
