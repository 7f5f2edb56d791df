/* Control-program services: date and time, beeps, event semaphores, asynchronous timers,
 * threads, modules and run-time loading, child processes, the environment, data files read
 * whole. */
#ifndef PM_DOS_H
#define PM_DOS_H

#include "pm/types.h"

#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_BAD_FORMAT 11
#define ERROR_INVALID_PARAMETER 87
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_WAIT_NO_CHILDREN 128
#define ERROR_CHILD_NOT_COMPLETE 129
#define ERROR_INVALID_FUNCTION 1
#define ERROR_ENVVAR_NOT_FOUND 203
#define ERROR_TOO_MANY_SEMAPHORES 100
#define ERROR_ALREADY_POSTED 299
#define ERROR_ALREADY_RESET 300
#define ERROR_SEM_BUSY 301
#define ERROR_TOO_MANY_POSTS 298
#define ERROR_TS_NOTIMER 455
#define ERROR_TS_HANDLE 457
#define ERROR_TIMEOUT 640
#define ERROR_INVALID_PROCID 303
#define ERROR_READ_FAULT 30
#define ERROR_OPEN_FAILED 110
#define ERROR_FILE_TOO_LARGE 223      /* more than the reader's bound */
#define ERROR_NOT_REGULAR_FILE 0x7F01 /* ours: a FIFO, a device, a socket or a folder */

#define SEM_INDEFINITE_WAIT ((ULONG)-1)
#define SEM_IMMEDIATE_RETURN 0
#define DC_SEM_SHARED 0x01

#define CREATE_READY 0
#define CREATE_SUSPENDED 1
#define STACK_SPARSE 0
#define STACK_COMMITTED 2

#define EXEC_SYNC 0
#define EXEC_ASYNC 1
#define EXEC_ASYNCRESULT 2
#define DCWA_PROCESS 0
#define DCWA_PROCESSTREE 1
#define DCWW_WAIT 0
#define DCWW_NOWAIT 1

typedef struct _DATETIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR hundredths;
  UCHAR day;
  UCHAR month;
  USHORT year;
  SHORT timezone; /* minutes west of UTC */
  UCHAR weekday;  /* 0 = Sunday */
} DATETIME, *PDATETIME;

typedef struct _RESULTCODES {
  ULONG codeTerminate; /* 0 normal end, otherwise how it ended */
  ULONG codeResult;    /* exit code */
} RESULTCODES, *PRESULTCODES;

typedef void (*PFNTHREAD)(ULONG ulThreadArg);

PM_BEGIN_DECLS

PMAPI APIRET DosGetDateTime(PDATETIME pdt); /* local time, from the layer's clock */
PMAPI APIRET DosSleep(ULONG msec);
/* A square-wave tone through the sound device; returns when it has sounded. */
PMAPI APIRET DosBeep(ULONG frequency, ULONG duration);
/* The same tone without waiting for it: it sounds on a thread of its own, after the display
 * thread's next turn when that thread started it. */
PMAPI APIRET PmStartBeep(ULONG frequency, ULONG duration);

PMAPI APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL fState);
PMAPI APIRET DosCloseEventSem(HEV hev);
PMAPI APIRET DosPostEventSem(HEV hev);
PMAPI APIRET DosResetEventSem(HEV hev, PULONG pulPostCt);
PMAPI APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout);
PMAPI APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt);

/* One-shot timer: posts hsem once after msec; DosStopTimer cancels it. */
PMAPI APIRET DosAsyncTimer(ULONG msec, HSEM hsem, PHTIMER phtimer);
/* One-shot timer on the wall clock (ours, without a counterpart): posts hsem once when the
 * wall clock reaches llWallMs (milliseconds since the epoch, UTC), or as soon as the wall clock
 * is set (also by the resume from a suspend), whichever comes first, so that the caller can
 * look at the clock again.  A moment already past posts at once.  DosStopTimer cancels it. */
PMAPI APIRET DosAsyncTimerAt(int64_t llWallMs, HSEM hsem, PHTIMER phtimer);
PMAPI APIRET DosStopTimer(HTIMER htimer);

PMAPI APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);

/* Modules: the program is module 0; a library is found by its short name ("tamzelcl"). */
PMAPI APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod);
PMAPI APIRET DosFreeModule(HMODULE hmod);
PMAPI APIRET DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod);
PMAPI APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN *ppfn);

/* Starts pszName without a shell.  pArg holds the program name, a NUL, the argument text
 * (split at blanks), and a second NUL.  pEnv 0 passes the caller's environment. */
PMAPI APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,
                        PRESULTCODES pRes, PCSZ pName);
PMAPI APIRET DosWaitChild(ULONG action, ULONG option, PRESULTCODES pres, PPID ppid, PID pid);
PMAPI APIRET DosScanEnv(PCSZ pszName, PCSZ *ppszValue);
/* Ours: sets what the libraries under the layer read as they start.  Only for a program's
 * pre-initialisers (.preinit_array), which run before any library's start-up; it touches
 * nothing of the layer's own, which has not started then. */
PMAPI void PmBeforeLibrariesStart(void);

/* A data file read whole, and only when it is a regular file of at most cbLimit bytes: the
 * open never waits (a FIFO without a writer is refused at once) and at most cbLimit + 1 bytes
 * are read.  On NO_ERROR *ppchContent holds the *pcbContent bytes and a NUL after them, for
 * PmFreeBoundedFile; otherwise it is 0: ERROR_OPEN_FAILED (missing or unreadable),
 * ERROR_NOT_REGULAR_FILE, ERROR_FILE_TOO_LARGE, ERROR_READ_FAULT (a failure part way). */
PMAPI APIRET PmReadBoundedFile(PCSZ pszPath, ULONG cbLimit, PCHAR *ppchContent, PULONG pcbContent);
PMAPI void PmFreeBoundedFile(PCHAR pchContent);

PM_END_DECLS

#endif
