/*
 * Connects one GLFW window and its OpenGL context to the core event system. setup() must succeed
 * before anything else: it creates the window, stores this object as the window's user pointer,
 * and registers the static callbacks. Those callbacks find the object again through owner() and
 * turn raw input into key, mouse, drag and resize events. A printable key press is held in
 * pendingKey until its character callback arrives; flushPendingKey() sends it with a derived
 * character if the next event or the end of a poll comes first. keyOfKeycode records what each
 * held key reported so that its release reports the same value.
 */
#include "ofAppGLFWWindow.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "ofDisplayErrors.h"
#include "ofInput.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

// An X server under heavy load has been seen to refuse a connection for a
// moment. A display that is named is tried again for this long before the
// window gives up; without one the answer is final at once.
constexpr auto kDisplayPatience = std::chrono::seconds(3);
constexpr auto kDisplayRetryPause = std::chrono::milliseconds(100);

// Returns as soon as glfwInit succeeds. With DISPLAY unset or empty, a first failure is final.
// Otherwise it tries about every 100 ms until kDisplayPatience has passed, which is roughly 30
// attempts.
bool initialiseGlfw() {
    const char* display = std::getenv("DISPLAY");
    const bool displayNamed = display && *display;
    const auto deadline = std::chrono::steady_clock::now() + kDisplayPatience;
    while (!glfwInit()) {
        if (!displayNamed || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kDisplayRetryPause);
    }
    return true;
}
// Gives null for a null window, and for any window whose user pointer was never set, so every
// callback returns early instead of dispatching.
ofAppGLFWWindow* owner(GLFWwindow* w) {
    return w ? static_cast<ofAppGLFWWindow*>(glfwGetWindowUserPointer(w)) : nullptr;
}

// Covers the GLFW key codes that produce a character, including the keypad digits and operators.
// These presses wait for a character callback instead of being sent at once.
bool isPrintableKey(int key) {
    return (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_GRAVE_ACCENT) || key == GLFW_KEY_WORLD_1 ||
           key == GLFW_KEY_WORLD_2 || (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_ADD) ||
           key == GLFW_KEY_KP_EQUAL;
}

bool isModifierKey(int key) { return key >= GLFW_KEY_LEFT_SHIFT && key <= GLFW_KEY_RIGHT_SUPER; }

// Gives the GLFW modifier flag that a modifier key controls, or 0. Left and right keys share one
// flag.
int modifierBitOf(int key) {
    switch (key) {
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT: return GLFW_MOD_SHIFT;
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL: return GLFW_MOD_CONTROL;
        case GLFW_KEY_LEFT_ALT:
        case GLFW_KEY_RIGHT_ALT: return GLFW_MOD_ALT;
        case GLFW_KEY_LEFT_SUPER:
        case GLFW_KEY_RIGHT_SUPER: return GLFW_MOD_SUPER;
        default: return 0;
    }
}

// Keys that have a code of their own rather than a character.
int namedKey(int key) {
    switch (key) {
        case GLFW_KEY_ESCAPE: return OF_KEY_ESC;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return OF_KEY_RETURN;
        case GLFW_KEY_TAB: return OF_KEY_TAB;
        case GLFW_KEY_BACKSPACE: return OF_KEY_BACKSPACE;
        case GLFW_KEY_DELETE: return OF_KEY_DEL;
        case GLFW_KEY_LEFT: return OF_KEY_LEFT;
        case GLFW_KEY_RIGHT: return OF_KEY_RIGHT;
        case GLFW_KEY_UP: return OF_KEY_UP;
        case GLFW_KEY_DOWN: return OF_KEY_DOWN;
        case GLFW_KEY_PAGE_UP: return OF_KEY_PAGE_UP;
        case GLFW_KEY_PAGE_DOWN: return OF_KEY_PAGE_DOWN;
        case GLFW_KEY_HOME: return OF_KEY_HOME;
        case GLFW_KEY_END: return OF_KEY_END;
        case GLFW_KEY_INSERT: return OF_KEY_INSERT;
        case GLFW_KEY_LEFT_SHIFT: return OF_KEY_LEFT_SHIFT;
        case GLFW_KEY_RIGHT_SHIFT: return OF_KEY_RIGHT_SHIFT;
        case GLFW_KEY_LEFT_CONTROL: return OF_KEY_LEFT_CONTROL;
        case GLFW_KEY_RIGHT_CONTROL: return OF_KEY_RIGHT_CONTROL;
        case GLFW_KEY_LEFT_ALT: return OF_KEY_LEFT_ALT;
        case GLFW_KEY_RIGHT_ALT: return OF_KEY_RIGHT_ALT;
        case GLFW_KEY_LEFT_SUPER: return OF_KEY_LEFT_SUPER;
        case GLFW_KEY_RIGHT_SUPER: return OF_KEY_RIGHT_SUPER;
        case GLFW_KEY_CAPS_LOCK: return OF_KEY_CAPS_LOCK;
        case GLFW_KEY_SCROLL_LOCK: return OF_KEY_SCROLL_LOCK;
        case GLFW_KEY_NUM_LOCK: return OF_KEY_NUM_LOCK;
        case GLFW_KEY_PRINT_SCREEN: return OF_KEY_PRINT_SCREEN;
        case GLFW_KEY_PAUSE: return OF_KEY_PAUSE;
        case GLFW_KEY_MENU: return OF_KEY_MENU;
        default: break;
    }
    // Function keys map by offset, so F3 becomes OF_KEY_F1 + 2.
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25) return OF_KEY_F1 + (key - GLFW_KEY_F1);
    return OF_KEY_UNKNOWN;
}

// Control codes a named key also stands for as a character.
unsigned int namedKeyCodepoint(int ofKey) {
    switch (ofKey) {
        case OF_KEY_RETURN: return '\r';
        case OF_KEY_TAB: return '\t';
        case OF_KEY_BACKSPACE: return 8;
        case OF_KEY_DEL: return 127;
        case OF_KEY_ESC: return 27;
        default: return 0;
    }
}

// Applies a US layout's Shift to a character. Letters are upper-cased, and the punctuation in
// plain maps to the entry at the same index in shifted ('1' becomes '!'). The c check is needed
// because strchr also finds the terminator when c is 0, and 0 must stay 0.
unsigned int shiftedUS(unsigned int c) {
    static const char plain[] = "`1234567890-=[]\\;',./";
    static const char shifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    const char* p = std::strchr(plain, static_cast<int>(c));
    return (p && c) ? static_cast<unsigned char>(shifted[p - plain]) : c;
}

// Decodes only the first UTF-8 sequence, chosen by the lead byte's pattern. It relies on the
// sanitized string holding whole sequences. For example, "é" (C3 A9) gives (0x03 << 6) | 0x29 =
// 0xE9.
unsigned int decodeFirstCodepoint(const char* utf8) {
    std::string s = ofSanitizeUTF8(utf8 ? utf8 : "");
    if (s.empty()) return 0;
    auto* b = reinterpret_cast<const unsigned char*>(s.data());
    if (b[0] < 0x80) return b[0];
    if ((b[0] & 0xE0) == 0xC0) return ((b[0] & 0x1F) << 6) | (b[1] & 0x3F);
    if ((b[0] & 0xF0) == 0xE0) return ((b[0] & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F);
    return ((b[0] & 0x07) << 18) | ((b[1] & 0x3F) << 12) | ((b[2] & 0x3F) << 6) | (b[3] & 0x3F);
}

// Only the right and middle buttons are renamed. Every other GLFW button number passes through
// unchanged.
int ofButtonOf(int glfwButton) {
    switch (glfwButton) {
        case GLFW_MOUSE_BUTTON_RIGHT: return OF_MOUSE_BUTTON_RIGHT;
        case GLFW_MOUSE_BUTTON_MIDDLE: return OF_MOUSE_BUTTON_MIDDLE;
        default: return glfwButton;
    }
}
}  // namespace

ofAppGLFWWindow::~ofAppGLFWWindow() { close(); }

// Returns false, with a log line, if GLFW cannot start or no window can be created. On success the
// context is current on the calling thread.
bool ofAppGLFWWindow::setup(const ofGLFWWindowSettings& s) {
    if (!initialiseGlfw()) {
        ofLogError("ofAppGLFWWindow") << "could not initialise GLFW (is a display available?)";
        const char* reason = nullptr;
        if (glfwGetError(&reason) != GLFW_NO_ERROR && reason) ofLogError("ofAppGLFWWindow") << reason;
        return false;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, s.glVersionMajor);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, s.glVersionMinor);
    if (s.glVersionMajor >= 3 && s.glVersionMinor >= 2) glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_SAMPLES, s.numSamples);
    glfwWindowHint(GLFW_DOUBLEBUFFER, s.doubleBuffering);
    glfwWindowHint(GLFW_RED_BITS, s.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, s.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, s.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, s.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, s.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, s.stencilBits);
    glfwWindowHint(GLFW_STEREO, s.stereo);
    glfwWindowHint(GLFW_VISIBLE, s.visible);
    glfwWindowHint(GLFW_DECORATED, s.decorated);
    glfwWindowHint(GLFW_RESIZABLE, s.resizable);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);

    GLFWwindow* share = s.shareContextWith ? s.shareContextWith->getGLFWWindow() : nullptr;
    title = s.title;
    // The share window must already exist, so its context's objects become visible to this one.
    window = glfwCreateWindow(s.width, s.height, title.c_str(), nullptr, share);
    if (!window) {
        // Multisampling is the most likely request a driver turns down.
        glfwWindowHint(GLFW_SAMPLES, 0);
        window = glfwCreateWindow(s.width, s.height, title.c_str(), nullptr, share);
    }
    if (!window) {
        ofLogError("ofAppGLFWWindow") << "could not create an OpenGL " << s.glVersionMajor << "."
                                      << s.glVersionMinor << " window";
        return false;
    }
    // A drop's answer to a source window that has closed, or any other error
    // about a window that is gone, must not end the program (Xlib's default).
    ofHandleDisplayErrors(glfwGetX11Display());
    // Must come before any callback can fire, since owner() reads this pointer.
    glfwSetWindowUserPointer(window, this);
    glfwMakeContextCurrent(window);
    // GLEW can only load function pointers once a context is current, which is why this follows
    // glfwMakeContextCurrent.
    glewExperimental = GL_TRUE;
    GLenum glewStatus = glewInit();
    if (glewStatus != GLEW_OK) {
        ofLogError("ofAppGLFWWindow") << "GLEW: " << reinterpret_cast<const char*>(glewGetErrorString(glewStatus));
    }
    glfwSwapInterval(0);  // the main loop paces frames itself
    if (s.positionSet) glfwSetWindowPos(window, int(s.position.x), int(s.position.y));
    if (s.iconified) glfwIconifyWindow(window);

    glfwSetKeyCallback(window, keyCallback);
    glfwSetCharModsCallback(window, charCallback);
    glfwSetMouseButtonCallback(window, mouseButtonCallback);
    glfwSetCursorPosCallback(window, cursorPosCallback);
    glfwSetCursorEnterCallback(window, cursorEnterCallback);
    glfwSetScrollCallback(window, scrollCallback);
    glfwSetDropCallback(window, dropCallback);
    glfwSetFramebufferSizeCallback(window, framebufferSizeCallback);
    glfwSetWindowSizeCallback(window, windowSizeCallback);

    // Sets pixelScreenCoordScale before any cursor event is scaled by it.
    updatePixelScale();
    if (s.windowMode == OF_FULLSCREEN) setFullscreen(true);
    return true;
}

void ofAppGLFWWindow::close() {
    if (window) {
        glfwDestroyWindow(window);
        window = nullptr;
    }
}

void ofAppGLFWWindow::setWindowTitle(const std::string& t) {
    title = t;
    if (window) glfwSetWindowTitle(window, title.c_str());
}

// Reports framebuffer pixels, not screen coordinates, and 0 when there is no window.
int ofAppGLFWWindow::getWidth() const {
    int w = 0, h = 0;
    if (window) glfwGetFramebufferSize(window, &w, &h);
    return w;
}

int ofAppGLFWWindow::getHeight() const {
    int w = 0, h = 0;
    if (window) glfwGetFramebufferSize(window, &w, &h);
    return h;
}

ofVec2f ofAppGLFWWindow::getWindowSize() const { return ofVec2f(float(getWidth()), float(getHeight())); }

ofVec2f ofAppGLFWWindow::getWindowPosition() const {
    int x = 0, y = 0;
    if (window) glfwGetWindowPos(window, &x, &y);
    return ofVec2f(float(x), float(y));
}

ofVec2f ofAppGLFWWindow::getScreenSize() const {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode ? ofVec2f(float(mode->width), float(mode->height)) : ofVec2f();
}

void ofAppGLFWWindow::setWindowShape(int w, int h) {
    // Takes framebuffer pixels. At scale 2, a request of 2048×1536 sets a window of 1024×768
    // screen coordinates.
    if (window) glfwSetWindowSize(window, w / pixelScreenCoordScale, h / pixelScreenCoordScale);
}

void ofAppGLFWWindow::setWindowPosition(int x, int y) {
    if (window) glfwSetWindowPos(window, x, y);
}

void ofAppGLFWWindow::setFullscreen(bool fullscreen) {
    // Returning when the mode already matches keeps a second call from overwriting the saved
    // windowed geometry with fullscreen values.
    if (!window || fullscreen == (windowMode == OF_FULLSCREEN)) return;
    if (fullscreen) {
        // The position and size are saved before switching so that leaving fullscreen restores
        // them.
        glfwGetWindowPos(window, &windowedX, &windowedY);
        glfwGetWindowSize(window, &windowedW, &windowedH);
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        // With no video mode nothing changes, and windowMode stays OF_WINDOW.
        if (!mode) return;
        glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        windowMode = OF_FULLSCREEN;
    } else {
        glfwSetWindowMonitor(window, nullptr, windowedX, windowedY, windowedW, windowedH, GLFW_DONT_CARE);
        windowMode = OF_WINDOW;
    }
}

void ofAppGLFWWindow::setClipboardString(const std::string& text) {
    if (!window) return;
    glfwSetClipboardString(window, text.c_str());
    // The record of this write is kept and passed to later clipboard reads.
    clipboardWritten = ofNoteClipboardWrite(glfwGetX11Display(), text);
}

std::string ofAppGLFWWindow::getClipboardString() { return readClipboardString().value_or(std::string()); }

// Not GLFW's getter: it waits for the clipboard's owner without a limit.
std::optional<std::string> ofAppGLFWWindow::readClipboardString() {
    // With no window this gives an empty text, not nullopt, so it counts as a successful read of
    // nothing.
    if (!window) return std::string();
    const ofClipboardReading reading = ofReadClipboard(glfwGetX11Display(), clipboardWritten);
    if (!reading.read()) return std::nullopt;
    return ofSanitizeUTF8(reading.text);
}

void ofAppGLFWWindow::setVerticalSync(bool sync) {
    makeCurrent();
    glfwSwapInterval(sync ? 1 : 0);
}

void ofAppGLFWWindow::makeCurrent() {
    if (window) glfwMakeContextCurrent(window);
}

void ofAppGLFWWindow::swapBuffers() {
    if (window) glfwSwapBuffers(window);
}

void ofAppGLFWWindow::pollEvents() {
    glfwPollEvents();
    // Sends any printable press whose character never came during this poll, so it is not delayed
    // until the next event.
    flushPendingKey();
}

bool ofAppGLFWWindow::getWindowShouldClose() const { return window && glfwWindowShouldClose(window); }

void ofAppGLFWWindow::setWindowShouldClose() {
    if (window) glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void ofAppGLFWWindow::updatePixelScale() {
    int fw = 0, fh = 0, ww = 0, wh = 0;
    glfwGetFramebufferSize(window, &fw, &fh);
    glfwGetWindowSize(window, &ww, &wh);
    // Integer ratio of framebuffer width to window width, never below 1. For example, 2048/1024
    // gives 2, and 3072/2048 gives 1.
    pixelScreenCoordScale = (ww > 0 && fw > 0) ? std::max(1, fw / ww) : 1;
}

// ---------------------------------------------------------------- keyboard

unsigned int ofAppGLFWWindow::fallbackCodepoint(int key, int scancode, int mods) const {
    unsigned int c = 0;
    // Keypad keys map to fixed characters whatever the layout's names for them.
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return '0' + (key - GLFW_KEY_KP_0);
    switch (key) {
        case GLFW_KEY_KP_DECIMAL: return '.';
        case GLFW_KEY_KP_DIVIDE: return '/';
        case GLFW_KEY_KP_MULTIPLY: return '*';
        case GLFW_KEY_KP_SUBTRACT: return '-';
        case GLFW_KEY_KP_ADD: return '+';
        case GLFW_KEY_KP_EQUAL: return '=';
        case GLFW_KEY_SPACE: return ' ';
        default: break;
    }
    // Uses the layout's name for the key, so Ctrl+A on a letter key gives 'a'.
    if (const char* name = glfwGetKeyName(key, scancode)) c = decodeFirstCodepoint(name);
    // With no name, GLFW codes under 128 equal their ASCII character (letters in upper case), so
    // they are lowered here. Shift then re-applies case or punctuation.
    if (c == 0 && key < 128) c = static_cast<unsigned int>(std::tolower(key));
    if (mods & GLFW_MOD_SHIFT) c = shiftedUS(c);
    return c;
}

void ofAppGLFWWindow::dispatchKey(ofKeyEventArgs& args) { ofEvents().notifyKeyEvent(args); }

void ofAppGLFWWindow::flushPendingKey() {
    if (!pendingKey.active) return;
    pendingKey.active = false;
    ofKeyEventArgs args = pendingKey.args;
    // The character is derived here because the character callback never arrived, as happens when
    // Control or Alt is held.
    args.codepoint = fallbackCodepoint(args.keycode, args.scancode, args.modifiers);
    args.key = static_cast<int>(args.codepoint);
    // Recorded so the later release reports the same key value as this press.
    keyOfKeycode[args.keycode] = args.key;
    dispatchKey(args);
}

void ofAppGLFWWindow::keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods) {
    ofAppGLFWWindow* self = owner(w);
    if (!self) return;
    // Any earlier printable press is sent first, keeping events in the order they happened.
    self->flushPendingKey();

    // A modifier key's own event reports the modifier as it is after the event.
    if (int bit = modifierBitOf(key)) mods = action == GLFW_RELEASE ? (mods & ~bit) : (mods | bit);

    ofKeyEventArgs args;
    args.keycode = key;
    args.scancode = scancode;
    args.modifiers = mods;
    args.isRepeat = action == GLFW_REPEAT;

    if (action == GLFW_RELEASE) {
        args.type = ofKeyEventArgs::Released;
        auto held = self->keyOfKeycode.find(key);
        // The key value recorded at press time wins. A key pressed with Shift as '!' still
        // releases as '!' after Shift is let go.
        if (held != self->keyOfKeycode.end()) {
            args.key = held->second;
            self->keyOfKeycode.erase(held);
        } else {
            // With no record, the value is rebuilt from the current state, the same way a press
            // would be.
            args.key = isPrintableKey(key) ? int(self->fallbackCodepoint(key, scancode, mods)) : namedKey(key);
        }
        args.codepoint = isPrintableKey(key) ? static_cast<unsigned int>(args.key) : namedKeyCodepoint(args.key);
        self->dispatchKey(args);
        return;
    }

    args.type = ofKeyEventArgs::Pressed;
    if (isPrintableKey(key)) {
        // The character arrives in the character callback that follows.
        self->pendingKey.active = true;
        self->pendingKey.args = args;
        return;
    }
    args.key = namedKey(key);
    // Modifier keys carry no character. Other named keys get their control code, such as 27 for
    // Escape.
    args.codepoint = isModifierKey(key) ? 0 : namedKeyCodepoint(args.key);
    self->keyOfKeycode[key] = args.key;
    self->dispatchKey(args);
}

void ofAppGLFWWindow::charCallback(GLFWwindow* w, unsigned int codepoint, int mods) {
    ofAppGLFWWindow* self = owner(w);
    if (!self) return;
    ofKeyEventArgs args;
    // A pending press takes its key, scancode and modifiers from the key callback. Only the
    // character comes from here.
    if (self->pendingKey.active) {
        args = self->pendingKey.args;
        self->pendingKey.active = false;
    } else {
        // A character without its own key press (an input method): press and release.
        args.type = ofKeyEventArgs::Pressed;
        args.modifiers = mods;
    }
    args.codepoint = codepoint;
    args.key = static_cast<int>(codepoint);
    // A zero keycode marks a character with no key of its own, so nothing is recorded for a
    // release.
    if (args.keycode) self->keyOfKeycode[args.keycode] = args.key;
    self->dispatchKey(args);
    // Such a character has no key release of its own, so a matching release is sent at once.
    if (!args.keycode) {
        args.type = ofKeyEventArgs::Released;
        self->dispatchKey(args);
    }
}

// ---------------------------------------------------------------- mouse

void ofAppGLFWWindow::dispatchMouse(ofMouseEventArgs::Type type, int button, int mods) {
    ofMouseEventArgs args;
    args.type = type;
    args.x = static_cast<float>(cursorX);
    args.y = static_cast<float>(cursorY);
    args.button = button;
    args.modifiers = mods;
    ofEvents().notifyMouseEvent(args);
}

void ofAppGLFWWindow::mouseButtonCallback(GLFWwindow* w, int button, int action, int mods) {
    ofAppGLFWWindow* self = owner(w);
    if (!self) return;
    // Flushing first puts a pending key press ahead of this click.
    self->flushPendingKey();
    int ofButton = ofButtonOf(button);
    if (action == GLFW_PRESS) {
        // buttonsHeld is a bit mask indexed by GLFW button number, and decides drag versus move on
        // cursor motion.
        self->buttonsHeld |= 1 << button;
        self->lastButton = ofButton;
        self->dispatchMouse(ofMouseEventArgs::Pressed, ofButton, mods);
    } else {
        self->buttonsHeld &= ~(1 << button);
        self->dispatchMouse(ofMouseEventArgs::Released, ofButton, mods);
    }
}

void ofAppGLFWWindow::cursorPosCallback(GLFWwindow* w, double x, double y) {
    ofAppGLFWWindow* self = owner(w);
    if (!self) return;
    // Screen coordinates are scaled into framebuffer pixels. At scale 2, (100.5, 40) becomes (201,
    // 80).
    self->cursorX = x * self->pixelScreenCoordScale;
    self->cursorY = y * self->pixelScreenCoordScale;
    int mods = 0;
    // GLFW's cursor callback carries no modifiers, so they are rebuilt from the tracked key state.
    if (ofGetKeyPressed(OF_KEY_SHIFT)) mods |= GLFW_MOD_SHIFT;
    if (ofGetKeyPressed(OF_KEY_CONTROL)) mods |= GLFW_MOD_CONTROL;
    if (ofGetKeyPressed(OF_KEY_ALT)) mods |= GLFW_MOD_ALT;
    if (ofGetKeyPressed(OF_KEY_SUPER)) mods |= GLFW_MOD_SUPER;
    // A drag reports the most recently pressed button, even when several are held.
    if (self->buttonsHeld) self->dispatchMouse(ofMouseEventArgs::Dragged, self->lastButton, mods);
    else self->dispatchMouse(ofMouseEventArgs::Moved, 0, mods);
}

void ofAppGLFWWindow::cursorEnterCallback(GLFWwindow* w, int entered) {
    ofAppGLFWWindow* self = owner(w);
    if (!self) return;
    self->dispatchMouse(entered ? ofMouseEventArgs::Entered : ofMouseEventArgs::Exited, 0, 0);
}

void ofAppGLFWWindow::scrollCallback(GLFWwindow* w, double xOffset, double yOffset) {
    ofAppGLFWWindow* self = owner(w);
    if (!self) return;
    ofMouseEventArgs args;
    args.type = ofMouseEventArgs::Scrolled;
    args.x = static_cast<float>(self->cursorX);
    args.y = static_cast<float>(self->cursorY);
    // The position is the last cursor position seen, and no button or modifiers are set.
    args.scrollX = static_cast<float>(xOffset);
    args.scrollY = static_cast<float>(yOffset);
    ofEvents().notifyMouseEvent(args);
}

void ofAppGLFWWindow::dropCallback(GLFWwindow* w, int count, const char** paths) {
    ofAppGLFWWindow* self = owner(w);
    if (!self) return;
    ofDragInfo info;
    for (int i = 0; i < count; ++i) {
        // Null entries are skipped, so the file list can be shorter than count.
        if (paths[i]) info.files.emplace_back(paths[i]);
    }
    // The drop is placed at the last reported cursor position, in framebuffer pixels.
    info.position = ofVec2f(static_cast<float>(self->cursorX), static_cast<float>(self->cursorY));
    ofEvents().notifyDragEvent(info);
}

void ofAppGLFWWindow::framebufferSizeCallback(GLFWwindow* w, int width, int height) {
    ofAppGLFWWindow* self = owner(w);
    if (!self) return;
    // The scale is recomputed before listeners hear of the resize, so their next cursor events
    // already use the new ratio.
    self->updatePixelScale();
    ofEvents().notifyWindowResized(width, height);
}

void ofAppGLFWWindow::windowSizeCallback(GLFWwindow* w, int, int) {
    // A window-size change can arrive without a framebuffer change, so the scale is recomputed
    // here as well.
    if (ofAppGLFWWindow* self = owner(w)) self->updatePixelScale();
}
