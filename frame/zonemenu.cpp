// The zone label and its time zone popup menu.
#include "zonemenu.h"

#include "clockengine.h"
#include "commondata.h"
#include "errorreport.h"
#include "programrc.h"

namespace {

// Lets the user pick a time zone from a popup menu and passes the choice to the clock engine.
// installZoneLabel puts zoneLabelProc in front of the label's own procedure. UM_INIT must come
// before the other messages, since it stores the engine's window in the label and the menu in
// theZoneMenu; until then the menu messages open nothing.
constexpr const char kModule[] = "tamzel";
constexpr LONG kWindowWordLine = 1372;

constexpr ULONG kZoneButtonFlags = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD;
constexpr ULONG kButtonTwoFlags = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON2DOWN |
                                  PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD;

HWND theZoneMenu = NULLHANDLE;
PFNWP staticOfLabel = nullptr;

// Clamps the shared table's count, so a negative one makes the loops below run zero times.
int32_t zoneCount() {
  int32_t count = glbTimeZone.count;
  if (count < 0) return 0;
  return count > TIMEZONE_MAX_ZONES ? TIMEZONE_MAX_ZONES : count;
}

// Zone items can be chosen only when the local zone's offset is known: without it no table
// zone's time can be worked out.
USHORT zoneItemAttribute() { return localZoneKnown() ? 0 : MIA_DISABLED; }

void appendZoneItems(HWND menu) {
  USHORT attribute = zoneItemAttribute();
  for (int32_t i = 1; i <= zoneCount(); ++i) {
    MENUITEM item{MIT_END,    MIS_TEXT, attribute, static_cast<USHORT>(IDM_ZONE_LOCAL + i),
                  NULLHANDLE, 0};
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(glbTimeZone.zone[i].abbrev));
  }
}

// MIA_DISABLED is the mask as well as the possible value, so other attributes of an item stay as
// they are.
void refreshZoneItems(HWND menu) {
  USHORT attribute = zoneItemAttribute();
  for (int32_t i = 1; i <= zoneCount(); ++i) {
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_ZONE_LOCAL + i, TRUE),
               MPFROM2SHORT(MIA_DISABLED, attribute));
  }
}

void openMenu(HWND label, ULONG flags) {
  POINTL at{0, 0};
  WinQueryMsgPos(WinQueryAnchorBlock(label), &at);
  WinPopupMenu(HWND_DESKTOP, label, theZoneMenu, at.x, at.y, 0, flags);
}

// Covers messages that arrive before installZoneLabel has stored the previous procedure.
MRESULT passOn(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  return staticOfLabel ? staticOfLabel(window, message, mp1, mp2)
                       : WinDefWindowProc(window, message, mp1, mp2);
}

}  // namespace

HWND zoneMenu() { return theZoneMenu; }

BOOL installZoneLabel(HWND label) {
  PFNWP previous = WinSubclassWindow(label, zoneLabelProc);
  if (previous == nullptr) return FALSE;
  staticOfLabel = previous;
  return TRUE;
}

MRESULT zoneLabelProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case UM_INIT: {
      if (!WinSetWindowPtr(window, QWL_USER, mp2)) {
        reportInternalError(WinQueryAnchorBlock(window), "WinSetWindowPtr failed", kModule,
                            kWindowWordLine);
      }
      HWND menu = HWNDFROMMP(mp1);
      if (zoneCount() == 0) {
        // Without zones the label never takes the menu over.
        if (menu != NULLHANDLE) WinDestroyWindow(menu);
        // theZoneMenu stays null here, so later open and refresh requests do nothing.
        return MRFROMLONG(0);
      }
      theZoneMenu = menu;
      if (menu != NULLHANDLE) appendZoneItems(menu);
      break;
    }
    case UM_REFRESH:
      if (theZoneMenu != NULLHANDLE) refreshZoneItems(theZoneMenu);
      break;
    case UM_ZONEMENU:
      if (theZoneMenu != NULLHANDLE) {
        openMenu(window, kZoneButtonFlags);
        // Puts the selection on "~LOCAL" once the menu is open; FALSE keeps it from being
        // dismissed.
        WinSendMsg(theZoneMenu, MM_SELECTITEM, MPFROM2SHORT(IDM_ZONE_LOCAL, TRUE),
                   MPFROM2SHORT(0, FALSE));
      }
      return MRFROMLONG(1);
    case WM_BUTTON2DOWN:
      if (theZoneMenu != NULLHANDLE) openMenu(window, kButtonTwoFlags);
      return MRFROMLONG(1);
    case WM_COMMAND: {
      auto engine = reinterpret_cast<HWND>(WinQueryWindowPtr(window, QWL_USER));
      // Reverses the numbering of appendZoneItems: "~LOCAL" gives 0, the third zone 3.
      LONG zone = static_cast<LONG>(SHORT1FROMMP(mp1)) - IDM_ZONE_LOCAL;
      WinPostMsg(engine, UM_SELECTZONE, MPFROMLONG(zone), MPVOID);
      break;
    }
    case WM_DESTROY:
      if (theZoneMenu != NULLHANDLE) WinDestroyWindow(theZoneMenu);
      // Makes zoneMenu() answer 0 instead of a destroyed window.
      theZoneMenu = NULLHANDLE;
      break;
    default:
      break;
  }
  return passOn(window, message, mp1, mp2);
}
