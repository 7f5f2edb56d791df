// The calendar's REXX calls, run in the macro worker tamzelrx (rexxworker.cpp), a program of
// ours that lives beside the clock program.  The worker starts with the first call, stays
// while the calendar needs it and is started again after a call that it did not survive.
//
// Each call has a hard deadline: the interpreter halts a program at the call's limit, and a
// worker that has not answered shortly after is killed with whatever its macro started.  A
// call that overruns, crashes the worker or breaks a bound of the worker's fails as a halted,
// exhausted or broken REXX run fails; the next call gets a fresh worker.
//
// The macro space is kept here: a macro's text is read when it is added and handed to each
// worker that has not seen that text, which keeps its tokenised image for later calls.  Calls
// may come from any thread; they run one at a time.
#pragma once

#include <cstddef>
#include <string>

#include "rexxcall.h"

// Keeps the program in `file` (read now, at most 1 MiB of a regular file) as the macro `name`,
// replacing an earlier one of that name; a file whose text is unchanged keeps the tokenised
// image of earlier runs.  Answers false, leaving an earlier macro of that name as it was, when
// the file cannot be read.
bool addRexxMacro(const char *name, const char *file);

// Runs the macro `name` as a function with a result buffer of `resultSize` bytes.  A macro
// that has not been added gives kRexxProgramNotFound, as does a worker that cannot be started;
// one that runs longer than `limitMs` is halted (kRexxProgramHalted).
RexxOutcome callRexxMacro(const char *name, const RexxArguments &arguments, size_t resultSize,
                          unsigned limitMs);

// Runs the program file `file` as a function, with the same result handling and time limit.  A
// name without a folder is looked for in the current folder only.  The lines the program says
// (and the interpreter's error messages) are appended to `*output` up to 64 KiB; reads from the
// terminal get an empty line.  A run that the worker did not survive adds the interpreter's
// kind of message for its failure.
RexxOutcome runRexxFile(const char *file, const RexxArguments &arguments, size_t resultSize,
                        unsigned limitMs, std::string *output);

// Lets the worker go, with the memory its macros took; the macros stay added.
void endRexxWorker();
