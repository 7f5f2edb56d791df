// The reading of a REXX program's result as the calendar takes it: a whole number of 16 bits,
// or why it is none.
#pragma once

#include <cstddef>

#include "rexxcall.h"

// Reads `text` (of `length` bytes, not necessarily terminated) with REXX's rules for numbers:
// blanks around it and after the sign, a fraction and an exponent are allowed, and the value
// counts when it is whole.  Sets `*value` only for Whole16.
RexxNumber readRexxWholeNumber(const char *text, size_t length, int *value);
