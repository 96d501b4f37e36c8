/*
 * One process-wide ofCoreEvents is built on the first use of ofEvents. Each notify method builds
 * the event's record, brings the input state up to date when the event is input, and returns the
 * notification's answer, true when a listener handled the event.
 */
#include "ofEvents.h"

#include "ofInput.h"

ofCoreEvents& ofEvents() {
    // A function-local static: it is constructed on the first call, and every caller gets the same
    // object.
    static ofCoreEvents events;
    return events;
}

bool ofCoreEvents::notifySetup() {
    ofEventArgs a;
    return setup.notify(a);
}
bool ofCoreEvents::notifyUpdate() {
    ofEventArgs a;
    return update.notify(a);
}
bool ofCoreEvents::notifyDraw() {
    ofEventArgs a;
    return draw.notify(a);
}
bool ofCoreEvents::notifyExit() {
    ofEventArgs a;
    return exit.notify(a);
}

bool ofCoreEvents::notifyWindowResized(int width, int height) {
    ofResizeEventArgs a(width, height);
    return windowResized.notify(a);
}

bool ofCoreEvents::notifyKeyEvent(ofKeyEventArgs& args) {
    // The pressed-key state changes before any listener runs.
    of_detail::recordKeyEvent(args);
    // Only Pressed goes to keyPressed; every other type, Released included, goes to keyReleased.
    return args.type == ofKeyEventArgs::Pressed ? keyPressed.notify(args) : keyReleased.notify(args);
}

bool ofCoreEvents::notifyMouseEvent(ofMouseEventArgs& args) {
    // Recorded first, as keys are, so listeners already see the new position and buttons.
    of_detail::recordMouseEvent(args);
    switch (args.type) {
        case ofMouseEventArgs::Pressed: return mousePressed.notify(args);
        case ofMouseEventArgs::Dragged: return mouseDragged.notify(args);
        case ofMouseEventArgs::Released: return mouseReleased.notify(args);
        case ofMouseEventArgs::Moved: return mouseMoved.notify(args);
        case ofMouseEventArgs::Scrolled: return mouseScrolled.notify(args);
        case ofMouseEventArgs::Entered: return mouseEntered.notify(args);
        case ofMouseEventArgs::Exited: return mouseExited.notify(args);
    }
    // Reached only for a value outside the enumeration: nothing is notified.
    return false;
}

// info is taken by value, so changes that listeners make to it are lost when the call returns.
bool ofCoreEvents::notifyDragEvent(ofDragInfo info) { return fileDragEvent.notify(info); }

bool ofCoreEvents::notifyMessage(const std::string& message) {
    ofMessage m(message);
    return messageEvent.notify(m);
}
