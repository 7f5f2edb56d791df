// The clipboard of entry fields is the display's: the X11 backend serves the CLIPBOARD selection,
// so text copied in Tamzel pastes in other programs and the other way round; the headless
// backend keeps it in memory.
#include "controls/clipboard.h"

#include "core/session.h"

namespace pm::controls {

void clipboardSetText(const std::string &utf8) { backend().setClipboardText(utf8); }

std::string clipboardText() { return backend().clipboardText(); }

}  // namespace pm::controls
