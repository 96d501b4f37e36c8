#pragma once
// A hidden real window (under Xvfb in the test run) with a frame-stepping
// driver. Input goes through the window's GLFW callbacks, the same dispatch
// real input takes, so listeners at priority 0 see it before the application.
#include <GLFW/glfw3.h>

#include <memory>
#include <string>
#include <vector>

#include "ofMain.h"

namespace testing_support {

class TestWindow {
public:
    // Opens the window (width x height framebuffer pixels) and makes it current.
    explicit TestWindow(int width = 640, int height = 480, bool visible = false, int samples = 0);
    // Drives a window opened elsewhere (the application's own main window).
    explicit TestWindow(std::shared_ptr<ofAppGLFWWindow> opened);
    ~TestWindow();

    bool ok() const { return window != nullptr; }
    ofAppGLFWWindow& get() { return *window; }
    GLFWwindow* glfw() { return window->getGLFWWindow(); }

    // Takes the application and runs its setup.
    void start(ofBaseApp* app);
    // Runs n frames (input, update, draw, swap) without pacing.
    void step(int frames = 1);
    // Ends the application (exit runs once).
    void finish();

    // Key with GLFW key code; codepoint 0 derives the character as GLFW would not deliver one.
    void pressKey(int glfwKey, int mods = 0, unsigned int codepoint = 0);
    void releaseKey(int glfwKey, int mods = 0);
    void tapKey(int glfwKey, int mods = 0, unsigned int codepoint = 0);
    void moveMouse(double x, double y);
    void pressMouse(int glfwButton = GLFW_MOUSE_BUTTON_LEFT, int mods = 0);
    void releaseMouse(int glfwButton = GLFW_MOUSE_BUTTON_LEFT, int mods = 0);
    void scroll(double dx, double dy);
    void dropFiles(const std::vector<std::string>& paths, double x, double y);

    // RGBA pixels of the back buffer's last drawn frame, first row on top.
    std::vector<unsigned char> readPixels(int x, int y, int w, int h);
    // RGBA of one pixel of the last frame (origin top-left).
    ofColor pixel(int x, int y);
    // Writes the current frame as a binary PPM (for a person to look at).
    bool savePPM(const std::string& path);

private:
    std::shared_ptr<ofAppGLFWWindow> window;
};

// A fresh, empty temporary folder removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

// Runs a command line (argument vector, no shell); returns its exit status.
int runCommand(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace testing_support
