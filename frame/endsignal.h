// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP: the session ends, Ctrl+C,
// the terminal goes) end the clock's run as its Close command does, also from within a modal
// dialog or message box, so that shut-down stores the window positions and the program ends
// with exit code 0.
#pragma once

#include "pm/types.h"

// Blocks the end signals in the calling thread and so in every thread started after it.  The
// program's entry calls it first of all.
void blockEndSignals();

// Starts a thread that waits for an end signal and then posts WM_QUIT to the clock window's
// queue, which ends every dialog loop of the main thread.  Does nothing unless the end signals
// are blocked (blockEndSignals).
void closeOnEndSignal(HWND clock);
