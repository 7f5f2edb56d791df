// The macro worker's calls into the Regina REXX interpreter: a macro space kept in storage,
// program files run from the current folder, a time limit on every run, and the result read
// as a whole number (rexxnumber).
//
// Regina accepts RexxAddMacro but does not run the function from its macro space afterwards,
// and it looks a bare program name up along REGINA_MACROS and PATH, never in the current
// folder.  So a macro's source is kept here and run as an in-storage program, with the
// tokenised image that the first run hands back reused by every later run; and a program file
// named without a folder is run from the current folder only.
//
// This header uses plain types only: Regina's own header defines ULONG, LONG and friends with
// other widths than the platform layer, so only rexxinterpreter.cpp includes it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "rexxcall.h"

// Keeps `source` as the program of the macro `name`, replacing an earlier one of that name; an
// unchanged text keeps the tokenised image of earlier runs.
void keepRexxProgram(const std::string &name, const std::string &source);

// Runs the macro `name` as a function.  The result comes back in `buffer` (`size` bytes) or, when
// it does not fit, in storage of the interpreter that is released before this returns.  A
// macro that has not been kept gives kRexxProgramNotFound; one that runs longer than `limitMs`
// is halted (kRexxProgramHalted).
RexxOutcome runKeptRexxProgram(const std::string &name, const RexxArguments &arguments,
                               char *buffer, size_t size, unsigned limitMs);

// Receives each line that a program file says, and each error message of the interpreter, with
// its line feed.
using RexxLineSink = std::function<void(const std::string &line)>;

// Runs the program file `file` as a function, with the same result handling and time limit.  A
// name without a folder is looked for in the current folder only.  The lines the program says
// go to `said`, when given, as they are said, up to 64 KiB in all (instead of to the standard
// output); reads from the terminal then get an empty line.
RexxOutcome runRexxProgramFile(const char *file, const RexxArguments &arguments, char *buffer,
                               size_t size, unsigned limitMs, const RexxLineSink &said);
