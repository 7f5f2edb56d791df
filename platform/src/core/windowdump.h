// The window-tree dump's hook in the main thread's message loop: SIGUSR1 makes a descriptor
// readable that the loop's idle wait watches, and the loop writes the dump on its next turn.
#pragma once

namespace pm {

// The descriptor that becomes readable when a dump is asked for, or -1 while the dump is off.
int windowDumpWakeFd();
// Writes the dump when one was asked for since the last call.  The main thread's loop calls
// it on every turn; without a request it only reads one flag.
void serviceWindowDump();

}  // namespace pm
