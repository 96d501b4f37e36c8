/*
 * Keeps the one dialog backend behind a mutex and creates the GTK backend on first request. Each
 * newly installed backend is handed to ofSetSystemDialogs, so the platform's dialog calls reach
 * it. Also routes messages that no dialog could show, and gives input back to the main window
 * after a native dialog.
 */
#include "ofxDeskhostDialogs.h"

#include <GLFW/glfw3.h>

#include <mutex>

#include "GtkDialogBackend.h"
#include "ofAppRunner.h"
#include "ofInput.h"

namespace ofxDeskhost {

namespace {
std::mutex backendMutex;
std::shared_ptr<DialogBackend> backend;
}  // namespace

namespace {
// Main thread only.
std::function<void(const std::string&)> unshownMessageHandler;
}  // namespace

void setUnshownMessageHandler(std::function<void(const std::string&)> handler) {
    unshownMessageHandler = std::move(handler);
}

void tellUnshownMessage(const std::string& message) {
    if (unshownMessageHandler) unshownMessageHandler(message);
}

void setDialogBackend(std::shared_ptr<DialogBackend> b) {
    {
        std::lock_guard<std::mutex> lock(backendMutex);
        backend = std::move(b);
    }
    // Called outside the lock. A null backend is replaced here by a new GTK one.
    ofSetSystemDialogs(getDialogBackend());
}

std::shared_ptr<DialogBackend> getDialogBackend() {
    std::shared_ptr<DialogBackend> b;
    bool created = false;
    {
        std::lock_guard<std::mutex> lock(backendMutex);
        if (!backend) {
            backend = std::make_shared<GtkDialogBackend>();
            created = true;
        }
        b = backend;
    }
    // The new backend is registered only when it was created here, and only after the lock is
    // released.
    if (created) ofSetSystemDialogs(b);
    return b;
}

void returnInputToMainWindow() {
    ofAppGLFWWindow* window = ofGetWindowPtr();
    if (!window || !window->getGLFWWindow()) return;
    GLFWwindow* w = window->getGLFWWindow();
    const int glfwButtons[] = {GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_RIGHT, GLFW_MOUSE_BUTTON_MIDDLE};
    const int ofButtons[] = {OF_MOUSE_BUTTON_LEFT, OF_MOUSE_BUTTON_RIGHT, OF_MOUSE_BUTTON_MIDDLE};
    for (int i = 0; i < 3; ++i) {
        // Each button that the platform still counts as pressed gets a made-up release through
        // GLFW's own callback, with no modifiers.
        if (ofGetMousePressed(ofButtons[i])) ofAppGLFWWindow::mouseButtonCallback(w, glfwButtons[i], GLFW_RELEASE, 0);
    }
    glfwFocusWindow(w);
}

}  // namespace ofxDeskhost
