#pragma once
// Key codes and the keyboard and mouse state queries.
//
// Printable keys are delivered as their (shifted) code point, also while
// Control or Alt is held. Named keys without a character use codes in a
// private range that no key ever types. Modifier queries use the bits below;
// on Linux the Control key plays the Command key's role, so
// ofGetKeyPressed(OF_KEY_COMMAND) is true while Control is held.
#include "ofEvents.h"

enum : int {
    OF_KEY_SHIFT = 1,
    OF_KEY_CONTROL = 2,
    OF_KEY_ALT = 4,
    OF_KEY_SUPER = 8,
    OF_KEY_COMMAND = 16,

    OF_KEY_BACKSPACE = 8,
    OF_KEY_TAB = 9,
    OF_KEY_RETURN = 13,
    OF_KEY_ESC = 27,
    OF_KEY_DEL = 127,

    OF_KEY_LEFT = 0xE00C,
    OF_KEY_UP = 0xE00D,
    OF_KEY_RIGHT = 0xE00E,
    OF_KEY_DOWN = 0xE00F,
    OF_KEY_PAGE_UP = 0xE010,
    OF_KEY_PAGE_DOWN = 0xE011,
    OF_KEY_HOME = 0xE012,
    OF_KEY_END = 0xE013,
    OF_KEY_INSERT = 0xE014,
    OF_KEY_F1 = 0xE020,  // F1..F25 follow in order
    OF_KEY_LEFT_SHIFT = 0xE040,
    OF_KEY_RIGHT_SHIFT,
    OF_KEY_LEFT_CONTROL,
    OF_KEY_RIGHT_CONTROL,
    OF_KEY_LEFT_ALT,
    OF_KEY_RIGHT_ALT,
    OF_KEY_LEFT_SUPER,
    OF_KEY_RIGHT_SUPER,
    OF_KEY_CAPS_LOCK,
    OF_KEY_SCROLL_LOCK,
    OF_KEY_NUM_LOCK,
    OF_KEY_PRINT_SCREEN,
    OF_KEY_PAUSE,
    OF_KEY_MENU,
    OF_KEY_UNKNOWN,
};

enum : int {
    OF_MOUSE_BUTTON_LEFT = 0,
    OF_MOUSE_BUTTON_MIDDLE = 1,
    OF_MOUSE_BUTTON_RIGHT = 2,
};

// key < 0: any key. A modifier bit asks for that modifier.
bool ofGetKeyPressed(int key = -1);
// button < 0: any button.
bool ofGetMousePressed(int button = -1);
int ofGetMouseX();
int ofGetMouseY();
int ofGetPreviousMouseX();
int ofGetPreviousMouseY();

namespace of_detail {
void recordKeyEvent(const ofKeyEventArgs& args);
void recordMouseEvent(const ofMouseEventArgs& args);
void resetInputState();
}  // namespace of_detail
