// The error state of a thread: the id and message text that the last failing call of any layer
// (window, graphics, profile) recorded, which WinGetLastError and WinGetErrorInfo hand out
// (core/errors.cpp).
#pragma once

#include <string>

#include "pm/window.h"

namespace pm {

// What the last failing call recorded (PMERR_OK: none).
struct ErrorRecord {
  ERRORID id = PMERR_OK;
  std::string message;
};

void setError(ERRORID id, const char *message);
// True, recording PMERR_INVALID_PARAMETER, when a pointer parameter is missing.
bool missing(const void *p);
ErrorRecord currentError();
// Replaces the calling thread's error state (an empty record clears it).
void restoreError(const ErrorRecord &error);
// The calling thread's error state itself, for the calls that hand it out.
ErrorRecord &threadError();

// The state belongs to the call that failed.  ApiCall is the first statement of every public
// Win, Gpi and Prf call (not of the calls that hand the state out): the outermost such call of
// a thread clears the state, so that afterwards it describes that call, its error or none,
// never an older one.  The calls the layer makes inside it leave the state to it, so that an
// error recorded on the way is not lost before the outer call returns.
class ApiCall {
 public:
  ApiCall();
  ~ApiCall();
  ApiCall(const ApiCall &) = delete;
  ApiCall &operator=(const ApiCall &) = delete;
};

// Around a call of the program's own code (a window procedure): the public calls it makes are
// outermost again, each with a state of its own.
class ProgramCall {
 public:
  ProgramCall();
  ~ProgramCall();
  ProgramCall(const ProgramCall &) = delete;
  ProgramCall &operator=(const ProgramCall &) = delete;

 private:
  int outerDepth_;
};

}  // namespace pm
