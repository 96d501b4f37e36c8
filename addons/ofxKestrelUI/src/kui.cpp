/*
 * Start-up, path and mouse helpers that turn window pixels into toolkit units by dividing by
 * KuiConfig::scaleFactor, plus cursor switching through GLFW. kui_init must run before the font
 * stash is used, since it sets up the stash with the atlas size and scale factor.
 */
#include "kui.h"

#include <GLFW/glfw3.h>

#include <filesystem>

#include "ofAppRunner.h"
#include "ofInput.h"

void kui_init() {
    using kui::KuiConfig;
    std::string folder = kui::Helpers::defaultResourceFolder();
    if (KuiConfig::detectRetina) {
        // Only with detectRetina set; otherwise scaleFactor keeps its configured value.
        if (ofAppGLFWWindow* window = ofGetWindowPtr()) KuiConfig::scaleFactor = float(window->getPixelScreenCoordScale());
    }
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    // If absolute() fails, the folder is kept as given.
    KuiConfig::dataPath = ec ? folder : absolute.string();

    ofxFontStash2::Fonts& fonts = *kui::Helpers::getFontStash();
    fonts.setup(KuiConfig::fontAtlasSize);
    fonts.pixelDensity = KuiConfig::scaleFactor;
    fonts.fontScale = 1.3f;
}

// The flag is ignored; every path goes through kuiPath.
std::string kuiToDataPath(std::string path, bool) { return kui::Helpers::kuiPath(path); }

float kuiGetHeight() { return float(ofGetHeight()) / kui::KuiConfig::scaleFactor; }

float kuiGetDefaultDisplayScaling() {
    ofAppGLFWWindow* window = ofGetWindowPtr();
    if (!window || !window->getGLFWWindow()) return 1.0f;
    return float(window->getPixelScreenCoordScale());
}

bool kuiIsContextClick() { return ofGetMousePressed(OF_MOUSE_BUTTON_RIGHT); }

ofVec2f kuiGetMousePos() {
    float s = kui::KuiConfig::scaleFactor;
    ofVec2f p(static_cast<float>(ofGetMouseX()), static_cast<float>(ofGetMouseY()));
    // A zero factor is guarded against division; with factor 2, mouse 300,200 gives 150,100.
    return s == 0 ? p : ofVec2f(p.x / s, p.y / s);
}

// int() truncates toward zero, so 150.9 gives 150.
int kuiGetMouseX() { return int(kuiGetMousePos().x); }
int kuiGetMouseY() { return int(kuiGetMousePos().y); }

namespace kui {
int standardCursorShape(int kind) {
    switch (kind) {
        case Cursor::Hand: return GLFW_HAND_CURSOR;
        case Cursor::IBeam: return GLFW_IBEAM_CURSOR;
        case Cursor::Crosshair: return GLFW_CROSSHAIR_CURSOR;
        case Cursor::HorizontalResize: return GLFW_HRESIZE_CURSOR;
        case Cursor::VerticalResize: return GLFW_VRESIZE_CURSOR;
        // kuiSetCursor handles the custom kind before asking for a shape.
        case Cursor::Custom: return 0;
        default: return GLFW_ARROW_CURSOR;
    }
}
}  // namespace kui

void kuiSetCursor(kui::Cursor cursor) {
    // The last standard cursor created here; it is destroyed only after the window switches to the
    // new one, so the window never holds a destroyed cursor.
    static GLFWcursor* lastCreated = nullptr;
    auto window = ofGetMainLoop()->getCurrentWindow();
    if (!window || !window->getGLFWWindow()) return;
    if (cursor.kind == kui::Cursor::Custom) {
        // Registered cursors belong to the registry; never destroyed here.
        glfwSetCursor(window->getGLFWWindow(), kui::Helpers::getCustomCursorData(cursor.customId));
        return;
    }
    GLFWcursor* created = glfwCreateStandardCursor(kui::standardCursorShape(cursor.kind));
    glfwSetCursor(window->getGLFWWindow(), created);
    if (lastCreated) glfwDestroyCursor(lastCreated);
    lastCreated = created;
}
