/* Test and tool hooks: the layer's clock, backend choice, input injection and screenshots.
 * Programs never need these; tests, benchmarks and the gallery use them. */
#ifndef PM_TESTING_H
#define PM_TESTING_H

#include "pm/types.h"

PM_BEGIN_DECLS

/* The clock.  By default it follows the system clocks.  PmClockSet switches it to virtual time
 * starting at the given wall-clock moment (milliseconds since the epoch, UTC); PmClockAdvance
 * moves virtual time on.  Asynchronous timers that fall due post their semaphores at once;
 * window timers that fall due fire when their thread's queue is next processed
 * (PmProcessPending or a message loop). */
PMAPI void PmClockSet(int64_t epochMs);
PMAPI void PmClockAdvance(int64_t ms);
/* A suspend of the machine for ms: the wall clock and the boot-time clock move on, the monotonic
 * clock stands (window timers and timed waits do not see the time slept; asynchronous timers,
 * which count real elapsed time, do). */
PMAPI void PmClockSuspend(int64_t ms);
PMAPI void PmClockUseSystem(void);
PMAPI int64_t PmClockNowMs(void);       /* wall clock, ms since the epoch */
PMAPI int64_t PmClockMonotonicMs(void); /* monotonic, ms */

/* The backend actually in use: "headless" or "x11" (after WinInitialize). */
PMAPI PCSZ PmBackendName(void);

/* Dispatches every message and timer that is due now, without blocking; answers how many. */
PMAPI ULONG PmProcessPending(HAB hab);
/* How often the calling process's message loops have woken from their idle wait so far. */
PMAPI ULONG PmQueryIdleWakeups(void);
/* Message-order tests: the hook (0 removes it) is called on the dispatching thread for every
 * message WinDispatchMsg hands to a window procedure, with fDone FALSE just before the call and
 * TRUE after it, so that a recorder can tell the messages that came from the queue from those
 * that were sent. */
typedef void (*PFNPMDISPATCHHOOK)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, BOOL fDone);
PMAPI void PmSetDispatchHook(PFNPMDISPATCHHOOK hook);

/* Input at screen (desktop) coordinates, through the same hit-testing as a real backend.  The
 * PmQueue calls put the events into the display thread's queue as the display's own events
 * arrive, and nothing more: a loop (WinGetMsg, WinPeekMsg, PmProcessPending) delivers them
 * after the sent and posted messages.  The PmInject calls queue the same events and, on the
 * display thread, then process everything that is due (PmProcessPending), so that the input
 * has been delivered when they return. */
#define PM_MOUSE_MOVE 0
#define PM_MOUSE_DOWN 1
#define PM_MOUSE_UP 2
PMAPI void PmQueueMouse(LONG x, LONG y, ULONG button /* 1 or 2, 0 for a move */, ULONG action);
/* A key's press and release: vk is VK_* or 0; ch the character (a code point) or 0; fl
 * KC_SHIFT, KC_CTRL... */
PMAPI void PmQueueKey(ULONG vk, ULONG ch, ULONG fl);
PMAPI void PmInjectMouse(LONG x, LONG y, ULONG button, ULONG action);
PMAPI void PmInjectClick(LONG x, LONG y, ULONG button);
PMAPI void PmInjectKey(ULONG vk, ULONG ch, ULONG fl);
PMAPI void PmInjectText(PCSZ utf8);

/* How many records of asynchronous children the layer keeps: those running, and those started
 * with EXEC_ASYNCRESULT that ended and wait for DosWaitChild. */
PMAPI ULONG PmQueryChildRecords(void);

/* How many lines of text the layer has laid out (shaped) so far; a line a window draws again
 * unchanged is not laid out again. */
PMAPI ULONG PmQueryTextShapes(void);

/* Where text shows, for layout tests: the hook (0 removes it) is called on the drawing thread
 * for every line of text drawn (WinDrawText, GpiCharString) that has visible glyphs, with the
 * window of the presentation space, the line as drawn (UTF-8, mnemonic marks removed), the
 * room it may show in (the rectangle given to WinDrawText, or the whole space for a string at
 * a point, within what the space may draw on) and the pixels its glyphs cover, both in the
 * window's coordinates.  Glyphs outside the room are cut off. */
typedef void (*PFNPMTEXTHOOK)(HWND hwnd, PCSZ pszLine, const RECTL *prclRoom, const RECTL *prclInk);
PMAPI void PmSetTextHook(PFNPMTEXTHOOK hook);

/* Message boxes in tests: with an answer set (an MBID_ value; 0 turns it off) WinMessageBox
 * shows nothing and answers it at once.  The caption and text of the last box asked for, shown
 * or answered, can be read back (FALSE when there was none). */
PMAPI void PmSetMessageBoxAnswer(ULONG mbid);
PMAPI BOOL PmQueryLastMessageBox(PCHAR pszCaption, ULONG cbCaption, PCHAR pszText, ULONG cbText);

/* The window list: the title under which a top-level window is in it (FALSE when it is not). */
PMAPI BOOL PmQuerySwitchEntry(HWND hwnd, PCHAR pszTitle, ULONG cbTitle);

/* The window manager hints (PMWH_*) a top-level window asked for (PmSetWindowHints). */
PMAPI ULONG PmQueryWindowHints(HWND hwnd);

/* The headless backend's virtual screen: a new size and a work area within it (NULL: the whole
 * screen), which the windows then hear of as of a display's change (a window keeps its
 * distance from the top edge, as on X).  FALSE on other backends. */
PMAPI BOOL PmSetVirtualScreen(LONG cx, LONG cy, PRECTL prclWorkArea);

/* Screenshots as PNG: the whole virtual screen, or one top-level window with its children. */
PMAPI BOOL PmSaveScreenPng(PCSZ path);
PMAPI BOOL PmSaveWindowPng(HWND hwnd, PCSZ path);
/* The colour of one screen pixel as 0x00RRGGBB, after pending painting; desktop coordinates. */
PMAPI ULONG PmQueryScreenPixel(LONG x, LONG y);

PM_END_DECLS

#endif
