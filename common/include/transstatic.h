// Transparent static texts: a static text control subclassed with transStaticProc draws its
// text, centred on one line, straight over whatever lies under it (a picture of its dialog),
// without filling its rectangle first.  The text is red when the control has a foreground
// colour of its own, black otherwise.  Each deliverable that carries it compiles its own copy.
//
// Use: installTransStatic(control) once, in the dialog's WM_INITDLG.  It subclasses the control
// and keeps the procedure it had as the control's window word 0 (QWL_USER), where
// transStaticProc finds it for every message other than WM_PAINT.
#pragma once

#include "pm/window.h"

// Subclasses a static control with transStaticProc; FALSE when the control is no window.
BOOL installTransStatic(HWND control);

// The subclass procedure; window word 0 of the control holds the procedure it replaced.
MRESULT transStaticProc(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);
