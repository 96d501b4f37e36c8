#include <GLFW/glfw3.h>

#include <algorithm>

#include "ofAppGLFWWindow.h"
#include "ofxDeskhost.h"

namespace ofxDeskhost {

void maximizeWindow(ofAppGLFWWindow& window) {
    GLFWwindow* w = window.getGLFWWindow();
    if (!w) return;
    int x = 0, y = 0, width = 0, height = 0;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorWorkarea(monitor, &x, &y, &width, &height);
    // Without a monitor there is no work area: shrinking to nothing would only hide the window.
    if (width <= 0 || height <= 0) return;
    glfwSetWindowPos(w, x, y);
    glfwSetWindowSize(w, width, height);
    // With a window manager the window also takes the maximised state.
    glfwMaximizeWindow(w);
}

void setMinimumWindowSize(ofAppGLFWWindow& window, int width, int height) {
    GLFWwindow* w = window.getGLFWWindow();
    if (!w) return;
    // On a screen whose work area is smaller than the limit the limit
    // shrinks to the work area, so neither a window manager nor the nudge
    // below pushes the window (and its lower edge) past the screen.
    int x = 0, y = 0, areaWidth = 0, areaHeight = 0;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        glfwGetMonitorWorkarea(monitor, &x, &y, &areaWidth, &areaHeight);
    }
    if (areaWidth > 0) width = std::min(width, areaWidth);
    if (areaHeight > 0) height = std::min(height, areaHeight);
    glfwSetWindowSizeLimits(w, width, height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    // Window managers apply the limit on the next resize; apply it now too.
    int cw = 0, ch = 0;
    glfwGetWindowSize(w, &cw, &ch);
    if (cw < width || ch < height) glfwSetWindowSize(w, std::max(cw, width), std::max(ch, height));
}

}  // namespace ofxDeskhost
