// Internal error reports: a beep, a message box and an entry in "tamzel.err", only while this
// deliverable's diagnostics switch is on.
#include "errorreport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "pm/dos.h"
#include "pm/window.h"

namespace {

LONG diagnostics = 0;

// The caption names the window system's own message when it holds one for the thread.  It is
// built as a string, so no message text can overflow it.
std::string buildCaption(HAB hab, const char *module, LONG line) {
  std::string caption = "Internal Error ";
  const std::string failure = lastFailureText(hab);
  if (!failure.empty()) caption += failure + " ";
  caption += "in module ";
  caption += module;
  caption += " line ";
  caption += std::to_string(line);
  return caption;
}

// A folder that cannot be written leaves the report complete otherwise.  Only a regular file
// is written: a FIFO or a device in its place is opened without waiting and left alone.
void appendToErrorFile(const std::string &caption, const char *message) {
  const int fd =
      open("tamzel.err", O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const std::string entry = caption + message;
    size_t done = 0;
    while (done < entry.size()) {
      const ssize_t written = write(fd, entry.data() + done, entry.size() - done);
      if (written <= 0) break;
      done += static_cast<size_t>(written);
    }
  }
  close(fd);
}

}  // namespace

void setDiagnostics(LONG on) { diagnostics = on; }

std::string lastFailureText(HAB hab) {
  std::string text;
  if (PERRINFO info = WinGetErrorInfo(hab)) {
    if (info->cMessages > 0 && info->apszMessages[0] != nullptr) text = info->apszMessages[0];
    WinFreeErrorInfo(info);
  }
  return text;
}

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
