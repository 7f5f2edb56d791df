// The calendar's calls into the Regina REXX interpreter: a macro space kept in storage, program
// files run from the current folder, a time limit on every run, and the reading of a result as
// a whole number.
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
#include <string>

// REXX error numbers that the calendar hands out as negative results of its own.
constexpr int kRexxProgramNotFound = -3;      // "Failure during initialization": no such program
constexpr int kRexxProgramHalted = -4;        // "Program interrupted": the time limit ran out
constexpr int kRexxInvalidWholeNumber = -26;  // the result is no whole number of 16 bits
constexpr int kRexxNoResult = -44;            // "Function did not return data"

// How a result text reads as a REXX whole number.
enum class RexxNumber {
  Whole16,     // a whole number from -32768 to 32767
  NotWhole16,  // a number with a fraction, one outside 16 bits, or no number at all
  Empty,       // no text (blanks only)
};

// Reads `text` (of `length` bytes, not necessarily terminated) with REXX's rules for numbers:
// blanks around it and after the sign, a fraction and an exponent are allowed, and the value
// counts when it is whole.  Sets `*value` only for Whole16.
RexxNumber readRexxWholeNumber(const char *text, size_t length, int *value);

// The outcome of one run.
struct RexxOutcome {
  int code = 0;  // negative: the interpreter's error number, the program did not run to its
                 // end; 0: it ran; positive: the interpreter refused the call itself
  RexxNumber number = RexxNumber::Empty;  // the program's result read as a whole number
  int value = 0;                          // its value when number is Whole16
};

// A program's arguments: up to four integers, handed over in decimal.
struct RexxArguments {
  int count = 0;
  long values[4] = {};
};

// Keeps the program in `file` (read now, at most 1 MiB of a regular file) as the macro `name`,
// replacing an earlier one of that name; a file whose text is unchanged keeps the tokenised
// image of earlier runs.  Answers false, leaving an earlier macro of that name as it was, when
// the file cannot be read.
bool addRexxMacro(const char *name, const char *file);

// Runs the macro `name` as a function.  The result comes back in `buffer` (`size` bytes) or, when
// it does not fit, in storage of the interpreter that is released before this returns.  A
// macro that has not been added gives kRexxProgramNotFound; one that runs longer than
// `limitMs` is halted (kRexxProgramHalted).
RexxOutcome callRexxMacro(const char *name, const RexxArguments &arguments, char *buffer,
                          size_t size, unsigned limitMs);

// Runs the program file `file` as a function, with the same result handling and time limit.  A
// name without a folder is looked for in the current folder only.  The lines the program says
// (and the interpreter's error messages) are appended to `*output` up to 64 KiB instead of
// going to the standard output; reads from the terminal get an empty line.
RexxOutcome runRexxFile(const char *file, const RexxArguments &arguments, char *buffer, size_t size,
                        unsigned limitMs, std::string *output);
