/* The entry points of a system library that the caller loaded itself (dlopen), bound by
 * name.  Plain C types only, so that it goes beside the headers of libraries that name the
 * platform's types themselves (the REXX interpreter's rexxsaa.h). */
#ifndef PM_ENTRYPOINTS_H
#define PM_ENTRYPOINTS_H

#include "pm/api.h"

typedef struct _PMENTRYPOINT {
  const char *pszName;
  void **ppvEntry; /* a function pointer's storage, given as (void **)&pfn */
} PMENTRYPOINT;

PM_BEGIN_DECLS

/* Each name's address to its place.  All or none: when a name is missing, every place is 0
 * and the answer 0; otherwise 1. */
PMAPI int PmBindEntryPoints(void *library, const PMENTRYPOINT *entries, unsigned count);

PM_END_DECLS

#endif
