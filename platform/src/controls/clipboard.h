// The text clipboard of the entry fields.  Process-local for now: cut, copy and paste work
// between the controls of the program, not yet with other programs.
#pragma once

#include <string>

namespace pm::controls {

void clipboardSetText(const std::string &utf8);
std::string clipboardText();

}  // namespace pm::controls
