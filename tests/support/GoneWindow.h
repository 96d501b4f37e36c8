#pragma once
// Provokes the X error a drag source leaves behind when it closes before the
// target answers: a client message sent to a window that was just
// destroyed, then a round trip so the error has come back. Include after
// gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>

namespace testing_support {

inline void sendToAGoneWindow(Display* display) {
    Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.message_type = XInternAtom(display, "XdndFinished", False);
    event.xclient.format = 32;
    XSendEvent(display, gone, False, NoEventMask, &event);
    XSync(display, False);
}

}  // namespace testing_support
