// The program's help instance.
#include "helptamzel.h"

#include "errorreport.h"
#include "pm/help.h"

namespace {

// Fills a HELPINIT, creates the help instance from it and ties it to the window. A failure is
// reported and answered with NULLHANDLE, and the program runs on without help.
constexpr const char kModule[] = "helptamzel";
constexpr LONG kNoHelpLine = 95;

}  // namespace

HWND installHelp(HWND window, ULONG helpTableId, const char *library, const char *title,
                 HMODULE helpTableModule) {
  HAB hab = WinQueryAnchorBlock(window);
  HELPINIT init{};
  init.cb = sizeof init;
  init.ulReturnCode = 0;
  init.pszTutorialName = nullptr;
  init.phtHelpTable = PM_HELPTABLE_RESOURCE(helpTableId);
  init.hmodHelpTableModule = helpTableModule;
  init.hmodAccelActionBarModule = 0;
  init.idAccelTable = 0;
  init.idActionBar = 0;
  init.pszHelpWindowTitle = title;
  init.fShowPanelId = CMIC_HIDE_PANEL_ID;
  init.pszHelpLibraryName = library;
  HWND instance = WinCreateHelpInstance(hab, &init);
  // Creation can return a handle and still set an error code; such an instance is destroyed and
  // then takes the same path as a missing one.
  if (instance != NULLHANDLE && init.ulReturnCode != 0) {
    WinDestroyHelpInstance(instance);
    instance = NULLHANDLE;
  }
  if (instance == NULLHANDLE) {
    reportInternalError(hab, "WinCreateHelpInstance failed. Program will continue without help.",
                        kModule, kNoHelpLine);
    return NULLHANDLE;
  }
  WinAssociateHelpInstance(instance, window);
  return instance;
}
