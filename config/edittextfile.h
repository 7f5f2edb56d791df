// Opens a text file of the program's in the user's editor.
#pragma once

#include <cstdint>

// Starts the user's editor on directory/fileName and does not wait for it.  The editor is
// TAMZEL_EDITOR (one program, by name or path), else the desktop's opener for files
// (xdg-open), else VISUAL or EDITOR run in the desktop's terminal (x-terminal-emulator -e); a
// variable with a quote left open is reported and passed over.
// It runs with the program's environment and is started without a shell; its end is reaped.
// A file that does not exist yet is created empty, so that every editor opens it.  Answers 0
// when the editor started, 1 after a failure (reported with the start's return code).
int32_t editTextFile(const char *directory, const char *fileName);
