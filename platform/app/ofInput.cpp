/*
 * One InputState, built on first use, holds what the last key and mouse events left: which keys
 * and buttons are down, the modifier bits and the pointer's last two positions. ofCoreEvents'
 * notify methods fill it through the record functions before listeners run, and the query
 * functions only read it.
 */
#include "ofInput.h"

#include <GLFW/glfw3.h>

#include <set>

namespace {
struct InputState {
    std::set<int> pressedKeys;
    std::set<int> pressedButtons;
    int modifiers = 0;
    float mouseX = 0, mouseY = 0, previousX = 0, previousY = 0;
};

InputState& input() {
    static InputState state;
    return state;
}
}  // namespace

bool ofGetKeyPressed(int key) {
    const InputState& s = input();
    switch (key) {
        // The modifier codes are answered from the modifier bits of the last key or mouse event,
        // not from the set of pressed keys. Control and Command both read the Control bit.
        case OF_KEY_SHIFT: return s.modifiers & GLFW_MOD_SHIFT;
        case OF_KEY_CONTROL:
        case OF_KEY_COMMAND: return s.modifiers & GLFW_MOD_CONTROL;
        case OF_KEY_ALT: return s.modifiers & GLFW_MOD_ALT;
        case OF_KEY_SUPER: return s.modifiers & GLFW_MOD_SUPER;
        default: break;
    }
    // Only keys recorded as pressed count here; a held modifier does not.
    if (key < 0) return !s.pressedKeys.empty();
    return s.pressedKeys.count(key) > 0;
}

bool ofGetMousePressed(int button) {
    const InputState& s = input();
    if (button < 0) return !s.pressedButtons.empty();
    return s.pressedButtons.count(button) > 0;
}

// The cast truncates toward zero: 12.9 gives 12.
int ofGetMouseX() { return static_cast<int>(input().mouseX); }
int ofGetMouseY() { return static_cast<int>(input().mouseY); }
int ofGetPreviousMouseX() { return static_cast<int>(input().previousX); }
int ofGetPreviousMouseY() { return static_cast<int>(input().previousY); }

namespace of_detail {
void recordKeyEvent(const ofKeyEventArgs& args) {
    InputState& s = input();
    s.modifiers = args.modifiers;
    // Pressed keys are kept by their key value, and a release erases the same value. The release
    // of a key not held changes nothing.
    if (args.type == ofKeyEventArgs::Pressed) s.pressedKeys.insert(args.key);
    else s.pressedKeys.erase(args.key);
}

void recordMouseEvent(const ofMouseEventArgs& args) {
    InputState& s = input();
    s.modifiers = args.modifiers;
    // Scrolling leaves position and buttons as they were, so the previous position survives it.
    if (args.type == ofMouseEventArgs::Scrolled) return;
    s.previousX = s.mouseX;
    s.previousY = s.mouseY;
    s.mouseX = args.x;
    s.mouseY = args.y;
    if (args.type == ofMouseEventArgs::Pressed) s.pressedButtons.insert(args.button);
    if (args.type == ofMouseEventArgs::Released) s.pressedButtons.erase(args.button);
}

// Replaces the whole state: no keys or buttons down, no modifiers, and the pointer at 0, 0.
void resetInputState() { input() = InputState(); }
}  // namespace of_detail
