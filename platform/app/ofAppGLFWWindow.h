#pragma once
// The application window on GLFW 3.3 with an OpenGL 2.1 compatibility context.
//
// GLFW's callbacks translate input into the core events (ofEvents()). They are
// public so a test can inject input through exactly the path real input takes.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ofClipboard.h"

#include "ofEvents.h"
#include "ofVectors.h"

struct GLFWwindow;

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };

class ofAppGLFWWindow;

struct ofGLFWWindowSettings {
    void setSize(int w, int h) { width = w; height = h; sizeSet = true; }
    void setGLVersion(int major, int minor) { glVersionMajor = major; glVersionMinor = minor; }
    void setPosition(const ofVec2f& p) { position = p; positionSet = true; }

    int width = 1024, height = 768;
    bool sizeSet = false;
    ofVec2f position;
    bool positionSet = false;
    ofWindowMode windowMode = OF_WINDOW;
    int glVersionMajor = 2, glVersionMinor = 1;
    int numSamples = 4;
    bool doubleBuffering = true;
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 0;
    bool stereo = false;
    bool visible = true;
    bool iconified = false;
    bool decorated = true;
    bool resizable = true;
    int monitor = 0;
    std::string title;
    std::shared_ptr<ofAppGLFWWindow> shareContextWith;
};

class ofAppGLFWWindow {
public:
    ofAppGLFWWindow() = default;
    ~ofAppGLFWWindow();
    ofAppGLFWWindow(const ofAppGLFWWindow&) = delete;
    ofAppGLFWWindow& operator=(const ofAppGLFWWindow&) = delete;

    // Opens the window and its context; false (and a log line) on failure.
    bool setup(const ofGLFWWindowSettings& settings);
    void close();

    GLFWwindow* getGLFWWindow() const { return window; }
    ofCoreEvents& events() { return ofEvents(); }

    void setWindowTitle(const std::string& title);
    std::string getWindowTitle() const { return title; }

    // Framebuffer pixels.
    int getWidth() const;
    int getHeight() const;
    ofVec2f getWindowSize() const;
    ofVec2f getWindowPosition() const;
    ofVec2f getScreenSize() const;
    void setWindowShape(int w, int h);
    void setWindowPosition(int x, int y);
    // Framebuffer pixels per screen coordinate (2 on a high-density display).
    int getPixelScreenCoordScale() const { return pixelScreenCoordScale; }

    void setFullscreen(bool fullscreen);
    void toggleFullscreen() { setFullscreen(windowMode != OF_FULLSCREEN); }
    ofWindowMode getWindowMode() const { return windowMode; }

    void setClipboardString(const std::string& text);
    // The clipboard's text, valid UTF-8 (invalid bytes are replaced); empty
    // also when it could not be read.
    std::string getClipboardString();
    // The same, but nothing when the clipboard could not be read: its owner
    // did not answer within ofClipboardPatience, closed first, or the program
    // is ending (see ofClipboard.h). An empty clipboard gives an empty text.
    std::optional<std::string> readClipboardString();

    void setVerticalSync(bool sync);
    void makeCurrent();
    void swapBuffers();
    void pollEvents();
    bool getWindowShouldClose() const;
    void setWindowShouldClose();

    // GLFW callbacks (also the injection points for tests).
    static void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void charCallback(GLFWwindow* w, unsigned int codepoint, int mods);
    static void mouseButtonCallback(GLFWwindow* w, int button, int action, int mods);
    static void cursorPosCallback(GLFWwindow* w, double x, double y);
    static void cursorEnterCallback(GLFWwindow* w, int entered);
    static void scrollCallback(GLFWwindow* w, double xOffset, double yOffset);
    static void dropCallback(GLFWwindow* w, int count, const char** paths);
    static void framebufferSizeCallback(GLFWwindow* w, int width, int height);
    static void windowSizeCallback(GLFWwindow* w, int width, int height);
    // Sends a printable key press whose character never arrived (Control or
    // Alt held), with the character derived from the key. Runs after each poll.
    void flushPendingKey();

private:
    struct PendingKey {
        bool active = false;
        ofKeyEventArgs args;
    };
    void dispatchKey(ofKeyEventArgs& args);
    void dispatchMouse(ofMouseEventArgs::Type type, int button, int mods);
    void updatePixelScale();
    unsigned int fallbackCodepoint(int key, int scancode, int mods) const;

    GLFWwindow* window = nullptr;
    std::string title;
    ofWindowMode windowMode = OF_WINDOW;
    int pixelScreenCoordScale = 1;
    int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;
    double cursorX = 0, cursorY = 0;  // framebuffer pixels
    int buttonsHeld = 0;
    int lastButton = 0;
    PendingKey pendingKey;
    std::map<int, int> keyOfKeycode;  // what a held key reported when pressed
    ofClipboardWrite clipboardWritten;
};
