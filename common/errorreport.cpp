// Internal error reports: a beep, a message box and an entry in "tamzel.err", only while this
// deliverable's diagnostics switch is on.
#include "errorreport.h"

#include <cstdio>
#include <string>

#include "pm/dos.h"
#include "pm/window.h"

namespace {

LONG diagnostics = 0;

// The caption names the window system's own message when it holds one for the thread.  It is
// built as a string, so no message text can overflow it.
std::string buildCaption(HAB hab, const char *module, LONG line) {
  std::string caption = "Internal Error ";
  if (PERRINFO info = WinGetErrorInfo(hab)) {
    if (info->cMessages > 0 && info->apszMessages[0] != nullptr) {
      caption += info->apszMessages[0];
    }
    WinFreeErrorInfo(info);
    caption += " ";
  }
  caption += "in module ";
  caption += module;
  caption += " line ";
  caption += std::to_string(line);
  return caption;
}

// A folder that cannot be written leaves the report complete otherwise.
void appendToErrorFile(const std::string &caption, const char *message) {
  if (FILE *file = std::fopen("tamzel.err", "a")) {
    std::fputs(caption.c_str(), file);
    std::fputs(message, file);
    std::fclose(file);
  }
}

}  // namespace

void setDiagnostics(LONG on) { diagnostics = on; }

void reportInternalError(HAB hab, const char *message, const char *module, LONG line) {
  if (diagnostics == 0) return;
  if (message == nullptr) message = "";
  if (module == nullptr) module = "";

  DosBeep(100, 10);
  const std::string caption = buildCaption(hab, module, line);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, message, caption.c_str(), 1200,
                MB_ABORTRETRYIGNORE | MB_ICONHAND | MB_MOVEABLE);
  // A box that could not be shown is not reported again, and its error must not stand in the
  // caption of the next report, which belongs to the next failure.
  WinGetLastError(hab);
  appendToErrorFile(caption, message);
}
