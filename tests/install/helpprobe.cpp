// Creates a help instance for "tamzel.hlp" as the clock program does, from wherever it is
// started, and ends with 0 when the help library was found, 1 when not.  The install test
// puts it beside the installed program to see that the installed data folder is found from
// the program's own folder.
#include <cstdio>

#include "pm/help.h"
#include "pm/resources.h"
#include "pm/window.h"

namespace {

const HELPTABLE kTable[] = {{100, 100, 100}};
const PMHELPTABLEDEF kHelpTables[] = {{100, kTable, 1}};
const PMRESOURCES kResources = {nullptr, 0, nullptr, 0, nullptr,     0,
                                nullptr, 0, nullptr, 0, kHelpTables, 1};

}  // namespace

int main() {
  PmRegisterModuleResources(nullptr, &kResources);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HELPINIT hi{};
  hi.cb = sizeof hi;
  hi.phtHelpTable = PM_HELPTABLE_RESOURCE(100);
  hi.pszHelpWindowTitle = "Help";
  hi.pszHelpLibraryName = "tamzel.hlp";
  HWND instance = WinCreateHelpInstance(hab, &hi);
  std::printf("%s\n", instance ? "help library found" : "help library not found");
  if (instance) WinDestroyHelpInstance(instance);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return instance ? 0 : 1;
}
