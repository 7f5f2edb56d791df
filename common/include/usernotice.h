// Notices to the user: a message box that, unlike the internal error report, shows whatever
// the diagnostics switch says.  Each deliverable that carries it compiles its own copy, and so
// keeps its own record of what it has told.
#pragma once

#include <string>

#include "pm/types.h"

// Whether the caller waits for the user to close the box.  A caller that must not (the alarm
// scheduler waits for the main thread, which would wait for the user; the start-up) has the
// display thread show it, after the messages posted before, and goes on.
enum class NoticeWait { UntilClosed, No };

// One message box with the caption ("Tamzel - ...") and the text.
void showNotice(HWND owner, const char *caption, const std::string &text, NoticeWait wait);

// Tells the user that settings could not be stored in the profile: the lead ("Your alarms could
// not be stored."), the reason of the failed write (lastFailureText, which names the profile
// file) and what it means for them, each a paragraph of its own.  Only the first failure of a
// kind in a run of the deliverable is shown; every one goes to standard error.
void noticeSettingsNotStored(HWND owner, const char *kind, const std::string &lead,
                             const std::string &reason, const std::string &consequence,
                             NoticeWait wait);
