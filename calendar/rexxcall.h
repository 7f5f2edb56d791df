// A REXX call as the calendar makes it, the same on both sides of the pipe to the macro worker
// (tamzelrx): its arguments, its outcome, and the REXX error numbers that the calendar hands out
// as negative results of its own.
#pragma once

#include <cstddef>

constexpr int kRexxProgramNotFound = -3;       // "Failure during initialization": no such program
constexpr int kRexxProgramHalted = -4;         // "Program interrupted": the time limit ran out
constexpr int kRexxNoResources = -5;           // "System resources exhausted": memory or stack
constexpr int kRexxInvalidWholeNumber = -26;   // the result is no whole number of 16 bits
constexpr int kRexxNoResult = -44;             // "Function did not return data"
constexpr int kRexxInterpretationError = -49;  // "Interpretation error": the worker broke down

// How a result text reads as a REXX whole number.
enum class RexxNumber {
  Whole16,     // a whole number from -32768 to 32767
  NotWhole16,  // a number with a fraction, one outside 16 bits, or no number at all
  Empty,       // no text (blanks only)
};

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
