/*
 * Plain records that the core events pass to their listeners by reference, and ofCoreEvents, which
 * holds one ofEvent for each kind of input or frame step. Most of those events have a notify
 * method that builds their record; no notify method is declared for the touch events.
 */
#pragma once
// Event records and the core events every window sends.
#include <string>
#include <vector>

#include "ofEvent.h"
#include "ofVectors.h"

// Empty: it is the record of setup, update, draw and exit, and the base of the input records.
class ofEventArgs {};

class ofKeyEventArgs : public ofEventArgs {
public:
    enum Type { Pressed, Released };
    Type type = Pressed;
    int key = 0;            // code point for printable keys, OF_KEY_* otherwise
    int keycode = 0;        // the GLFW key (letters are their upper-case ASCII value)
    int scancode = 0;
    unsigned int codepoint = 0;  // 0 when the key types no character
    int modifiers = 0;      // GLFW modifier bits
    bool isRepeat = false;
    // modifier is a bit mask: true when any of its bits is set in modifiers.
    bool hasModifier(int modifier) const { return (modifiers & modifier) != 0; }
};

class ofMouseEventArgs : public ofEventArgs {
public:
    enum Type { Pressed, Dragged, Released, Moved, Scrolled, Entered, Exited };
    Type type = Moved;
    float x = 0, y = 0;     // framebuffer pixels
    int button = 0;         // 0 left, 1 middle, 2 right
    float scrollX = 0, scrollY = 0;
    // Modifier bits as for key events; recordMouseEvent copies them into the input state.
    int modifiers = 0;
};

class ofTouchEventArgs : public ofEventArgs {
public:
    enum Type { down = 0, up = 1, move = 2, doubleTap = 3, cancel = 4 };
    Type type = down;
    int id = 0;
    int time = 0;
    int numTouches = 0;
    float x = 0, y = 0;
    float width = 0, height = 0, angle = 0, minoraxis = 0, majoraxis = 0, pressure = 0;
    float xspeed = 0, yspeed = 0, xaccel = 0, yaccel = 0;
};

class ofResizeEventArgs : public ofEventArgs {
public:
    ofResizeEventArgs() = default;
    // Built from the width and height that notifyWindowResized receives.
    ofResizeEventArgs(int w, int h) : width(w), height(h) {}
    int width = 0, height = 0;
};

class ofDragInfo {
public:
    std::vector<std::string> files;
    ofVec2f position;
};

class ofMessage {
public:
    ofMessage() = default;
    // explicit, so a string does not turn into a message without being asked to.
    explicit ofMessage(std::string msg) : message(std::move(msg)) {}
    std::string message;
};

class ofCoreEvents {
public:
    ofEvent<ofEventArgs> setup, update, draw, exit;
    ofEvent<ofResizeEventArgs> windowResized;
    ofEvent<ofKeyEventArgs> keyPressed, keyReleased;
    ofEvent<ofMouseEventArgs> mouseMoved, mouseDragged, mousePressed, mouseReleased, mouseScrolled,
        mouseEntered, mouseExited;
    ofEvent<ofTouchEventArgs> touchDown, touchUp, touchMoved, touchDoubleTap, touchCancelled;
    ofEvent<ofDragInfo> fileDragEvent;
    ofEvent<ofMessage> messageEvent;

    bool notifySetup();
    bool notifyUpdate();
    bool notifyDraw();
    bool notifyExit();
    bool notifyWindowResized(int width, int height);
    bool notifyKeyEvent(ofKeyEventArgs& args);
    bool notifyMouseEvent(ofMouseEventArgs& args);
    bool notifyDragEvent(ofDragInfo info);
    bool notifyMessage(const std::string& message);
};

// The events of the current window.
ofCoreEvents& ofEvents();
