#include <GLFW/glfw3.h>

#include "ofMain.h"

namespace {
const char* const kVersion = "1.2.2";

class EmptyApp : public ofBaseApp {};

// Covers the primary monitor's work area; the window may not shrink below the minimum.
void maximizeWithMinimum(ofAppGLFWWindow& window, int minWidth, int minHeight) {
    GLFWwindow* w = window.getGLFWWindow();
    glfwSetWindowSizeLimits(w, minWidth, minHeight, GLFW_DONT_CARE, GLFW_DONT_CARE);
    int x = 0, y = 0, width = 0, height = 0;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
    if (width > 0 && height > 0) {
        glfwSetWindowPos(w, x, y);
        glfwSetWindowSize(w, width, height);
    }
    glfwMaximizeWindow(w);
}
}  // namespace

int main() {
    ofGLFWWindowSettings settings;
    settings.setSize(1024, 830);
    settings.windowMode = OF_WINDOW;
    settings.setGLVersion(2, 1);
    settings.numSamples = 4;
    settings.doubleBuffering = true;
    settings.redBits = settings.greenBits = settings.blueBits = settings.alphaBits = 8;
    settings.depthBits = 24;
    settings.stencilBits = 0;
    settings.visible = true;
    settings.decorated = true;
    settings.resizable = true;

    auto window = ofCreateWindow(settings);
    if (!window) return 1;
    ofSetEscapeQuitsApp(false);
    maximizeWithMinimum(*window, 1200, 920);
    window->setWindowTitle(std::string("Velmar TVC Application (") + kVersion + ")");
    ofSetFrameRate(30);
    ofRunApp(new EmptyApp());
    window.reset();
    return 0;
}
