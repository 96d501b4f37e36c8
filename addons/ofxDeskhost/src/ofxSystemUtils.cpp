/*
 * Application-wide helpers built on the deskhost dialogs and GLFW. The application id, set by the
 * program or else taken from the executable's file name, names the folder under the XDG config
 * home that ofxToWritableDataPath returns. The dialog wrappers pass each request to the current
 * backend and call ofNotifyDialogClosed once it answers. showMultiTextBox adapts its reference
 * pairs and refusal callback to the backend's form.
 */
#include "ofxSystemUtils.h"

#include <GLFW/glfw3.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "ofAppRunner.h"
#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofxDeskhostDialogs.h"

namespace {
std::mutex applicationIdMutex;
std::string applicationId;
// Makes the missing-id warning appear once per process. It is guarded by the same mutex as the id.
bool warnedNoApplicationId = false;
}  // namespace

void ofxSetApplicationId(const std::string& id) {
    std::lock_guard<std::mutex> lock(applicationIdMutex);
    applicationId = id;
}

std::string ofxGetApplicationId() {
    std::lock_guard<std::mutex> lock(applicationIdMutex);
    if (!applicationId.empty()) return applicationId;
    // Without an id, the executable's file name is used. It is not stored, so a later
    // ofxSetApplicationId still takes effect.
    std::string standIn = ofFilePath::getFileName(ofFilePath::getCurrentExePath());
    if (!warnedNoApplicationId) {
        warnedNoApplicationId = true;
        ofLogWarning("ofxDeskhost") << "no application id was given; using \"" << standIn << "\"";
    }
    return standIn;
}

ofFileDialogResult ofxSystemSaveDialog(std::string defaultName, std::string message) {
    ofFileDialogResult chosen = ofxDeskhost::getDialogBackend()->saveFile(defaultName, message);
    ofNotifyDialogClosed();
    return chosen;
}

ofFileDialogResult ofxSystemLoadDialog(std::string windowTitle) {
    ofFileDialogResult chosen = ofxDeskhost::getDialogBackend()->loadFile(windowTitle, false, "");
    ofNotifyDialogClosed();
    return chosen;
}

bool ofxShowYesNoDialog(std::string message, std::string text) {
    const bool yes = ofxDeskhost::getDialogBackend()->askYesNo(message, text);
    ofNotifyDialogClosed();
    return yes;
}

bool showMultiTextBox(std::string title, std::vector<std::pair<std::string, std::string&>> fields, int index,
                      const std::function<std::string(const std::vector<std::string>&)>& refuse) {
    std::vector<ofxDeskhost::DialogField> rows;
    rows.reserve(fields.size());
    // The rows copy the current texts. The caller's strings change only after an accepted form.
    for (const auto& f : fields) rows.push_back({f.first, f.second});
    ofxDeskhost::FieldsCheck check;
    if (refuse) {
        // Captures refuse by reference, which holds because check is used only during this call.
        check = [&refuse](const std::vector<ofxDeskhost::DialogField>& typed) {
            std::vector<std::string> texts;
            texts.reserve(typed.size());
            for (const auto& f : typed) texts.push_back(f.value);
            return refuse(texts);
        };
    }
    if (ofxDeskhost::getDialogBackend()->askFields(title, rows, index, check)) {
        for (size_t i = 0; i < fields.size(); ++i) fields[i].second = rows[i].value;
    }
    ofNotifyDialogClosed();
    return true;
}

namespace {
std::filesystem::path configHome() {
    // Relative values are invalid by the XDG rules and are ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Example: XDG_CONFIG_HOME=cfg is ignored and HOME=/home/u gives /home/u/.config. With neither
    // HOME nor a passwd entry, the base is /tmp/.config.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    return std::filesystem::path(home ? home : "/tmp") / ".config";
}
}  // namespace

std::string ofxToWritableDataPath(std::string name) { return (configHome() / ofxGetApplicationId() / name).string(); }

int ofxCursorShape(int type) {
    switch (type) {
        case OFX_CURSOR_HAND: return GLFW_HAND_CURSOR;
        case OFX_CURSOR_CROSSHAIR: return GLFW_CROSSHAIR_CURSOR;
        default: return GLFW_ARROW_CURSOR;
    }
}

void ofxSetCursor(int type) {
    static GLFWcursor* lastCreated = nullptr;
    auto window = ofGetMainLoop()->getCurrentWindow();
    if (!window || !window->getGLFWWindow()) return;
    GLFWcursor* cursor = glfwCreateStandardCursor(ofxCursorShape(type));
    glfwSetCursor(window->getGLFWWindow(), cursor);
    // The previous cursor is destroyed only after the window has switched to the new one. Only the
    // most recently created cursor is kept.
    if (lastCreated) glfwDestroyCursor(lastCreated);
    lastCreated = cursor;
}
