#pragma once
// What the program does with errors that the X server reports, on every
// display connection of the process (the window's and the dialogs').
//
// Xlib's own answer to any error is to end the process. A protocol error
// about a resource that someone else owns and may have taken away (a drag
// source's window that closed right after the drop, a property or selection
// that vanished) is something the program lives with: it is logged once per
// kind (error code and request) and the program goes on. Losing the
// connection itself cannot be lived with: it is logged, and the frame loop
// then ends through its normal exit, so the application's exit steps run.
//
// The handlers are process-wide in Xlib, and libraries replace them (GDK does
// when it starts): whoever starts such a library installs ours again after it.

struct _XDisplay;

// Installs the program's handlers (again). With a display, its loss ends the
// frame loop rather than the process; the loss of a connection never given
// here is logged and then ends the process as Xlib does (status 1).
void ofHandleDisplayErrors(_XDisplay* display = nullptr);

// A display connection was lost. Set on whatever thread noticed the loss;
// read by the frame loop.
bool ofDisplayConnectionLost();
