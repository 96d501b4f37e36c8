#include "AppSettings.h"

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofxSystemUtils.h"

namespace {
ofxIniSettings settings;
}

void initAppSettings() {
    std::string path = ofxToWritableDataPath("settings.txt");
    if (!ofxFileExists(path)) {
        // A store writes only into an existing file: start with one empty line.
        if (!ofBufferToFile(path, ofBuffer("\n"))) {
            ofLogWarning() << "Cannot create the settings file '" << path << "'; settings will not be kept";
        }
    }
    settings = ofxIniSettings(path);
}

ofxIniSettings& appSettings() { return settings; }
