/*
 * Sets the main window's title to the application's name and version, or to the last component of
 * a path, and does nothing when there is no window.
 */
#include "WindowTitle.h"

#include <filesystem>

#include "AppConfig.h"
#include "ofAppRunner.h"

std::string appWindowTitle() { return "Velmar TVC Application (" + AppConfig::version + ")"; }

void setWindowRepresentedFilename(std::string path) {
    ofAppGLFWWindow* window = ofGetWindowPtr();
    if (!window) return;
    if (path.empty()) {
        window->setWindowTitle(appWindowTitle());
        return;
    }
    std::filesystem::path p(path);
    // "folder/" names the folder itself.
    std::string name = p.has_filename() ? p.filename().string() : p.parent_path().filename().string();
    window->setWindowTitle(name);
}
