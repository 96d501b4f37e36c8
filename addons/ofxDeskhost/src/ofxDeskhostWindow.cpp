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
    glfwSetWindowSizeLimits(w, width, height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    // Window managers apply the limit on the next resize; apply it now too.
    int cw = 0, ch = 0;
    glfwGetWindowSize(w, &cw, &ch);
    if (cw < width || ch < height) glfwSetWindowSize(w, std::max(cw, width), std::max(ch, height));
}

}  // namespace ofxDeskhost
