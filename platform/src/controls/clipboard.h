// The text clipboard of the entry fields: the display's own, through the backend.
#pragma once

#include <string>

namespace pm::controls {

void clipboardSetText(const std::string &utf8);
std::string clipboardText();

}  // namespace pm::controls
