/* The window-tree dump: for bug reports and end-to-end tests, a program can write every window
 * it owns to a file as one JSON object (docs/windowdump.md has the format).
 *
 * PmEnableWindowDump takes the setting of TAMZEL_DUMP as it is now: when it names a file, each
 * SIGUSR1 that the process receives from then on makes the main thread's message loop write the
 * dump to that file (the signal handler only wakes the loop; the file is replaced atomically).
 * An empty or missing TAMZEL_DUMP turns the dump off again and gives SIGUSR1 back its default
 * action.  PmWriteWindowDump writes the dump at once from the calling thread. */
#ifndef PM_WINDOWDUMP_H
#define PM_WINDOWDUMP_H

#include "pm/types.h"

PM_BEGIN_DECLS

/* TRUE when TAMZEL_DUMP names a file and the signal handler is in place. */
PMAPI BOOL PmEnableWindowDump(void);
/* TRUE when the whole dump reached the file. */
PMAPI BOOL PmWriteWindowDump(PCSZ pszPath);

PM_END_DECLS

#endif
