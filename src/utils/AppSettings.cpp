#include "AppSettings.h"

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofxSystemUtils.h"

namespace {
ofxIniSettings settings;

// Callers and users see this text unchanged.
std::string cannotCreate(const std::string& path) {
    return "Cannot create the settings file '" + path + "'; settings will not be kept";
}
}  // namespace

void initAppSettings() {
    std::string path = ofxToWritableDataPath("settings.txt");
    if (!ofxFileExists(path)) {
        // A store writes only into an existing file: start with one empty line.
        if (!ofBufferToFile(path, ofBuffer("\n"))) {
            ofLogWarning() << cannotCreate(path);
        }
    }
    settings = ofxIniSettings(path);
}

ofxIniSettings& appSettings() { return settings; }
