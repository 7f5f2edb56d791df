/* Basic types, handles and message-parameter packing of the Tamzel platform layer.
 *
 * The layer offers the window, graphics, profile and control-program services that the
 * program's modules call, under the names those modules use.  Everything is declared with
 * C linkage so that C programs and tests in any language can bind to it. */
#ifndef PM_TYPES_H
#define PM_TYPES_H

#include <stddef.h>
#include <stdint.h>

#include "pm/api.h"

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef uint32_t BOOL;
typedef ULONG APIRET;
typedef ULONG ERRORID;
typedef void *PVOID;
typedef char *PSZ;
typedef char *PCHAR;
typedef const char *PCSZ;
typedef ULONG *PULONG;
typedef LONG *PLONG;
typedef USHORT *PUSHORT;
typedef BOOL *PBOOL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* Handles are opaque pointer-sized numbers; 0 is never a valid handle. */
typedef uintptr_t LHANDLE;
typedef LHANDLE HWND, HAB, HMQ, HPS, HDC, HINI, HMODULE, HBITMAP, HPOINTER, HSWITCH;
typedef LHANDLE HEV, HTIMER, HSEM;
typedef LHANDLE *PHEV, *PHTIMER, *PHMODULE;
typedef ULONG TID, PID;
typedef TID *PTID;
typedef PID *PPID;
#define NULLHANDLE ((LHANDLE)0)

/* Message parameters and results are pointer-sized, so that an address fits. */
typedef PVOID MPARAM;
typedef PVOID MRESULT;
typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
typedef PFNWP FNWP;
typedef int (*PFN)(void);

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(h))
#define MPFROMLONG(l) ((MPARAM)(intptr_t)(LONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) \
  ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MPFROMSH2CH(s, c1, c2) MPFROM2SHORT(s, ((USHORT)(UCHAR)(c1)) | (((USHORT)(UCHAR)(c2)) << 8))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define LONGFROMMP(mp) ((LONG)(intptr_t)(mp))
#define ULONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(ULONG)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((ULONG)(uintptr_t)(mp)) >> 16))
#define CHAR1FROMMP(mp) ((UCHAR)(ULONG)(uintptr_t)(mp))
#define CHAR2FROMMP(mp) ((UCHAR)(((ULONG)(uintptr_t)(mp)) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)(((ULONG)(uintptr_t)(mp)) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)(((ULONG)(uintptr_t)(mp)) >> 24))
#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMLONG(l) ((MRESULT)(intptr_t)(LONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)MPFROM2SHORT(s1, s2))
#define LONGFROMMR(mr) ((LONG)(intptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(ULONG)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)(((ULONG)(uintptr_t)(mr)) >> 16))
#define PVOIDFROMMR(mr) ((PVOID)(mr))

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL, *PPOINTL;

/* Rectangles: origin bottom left, y upwards; xRight and yTop are exclusive. */
typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL, *PRECTL;

typedef struct _SIZEL {
  LONG cx;
  LONG cy;
} SIZEL, *PSIZEL;

#define CCHMAXPATH 260

#endif
