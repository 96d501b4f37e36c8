/*
 * Holds the application's one configuration, the version and the identity it gives the platform.
 * The shared instance takes its update addresses from build macros that default to empty text.
 * introduceToPlatform sets the application id first, then moves the data folder root to the
 * environment variable's folder when that variable is set and non-empty. Afterwards it checks that
 * whatever root is in force is a folder.
 */
#include "AppConfig.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofxSystemUtils.h"

// The build passes the installation's update addresses (both empty by default).
#ifndef VELMAR_UPDATE_URL
#define VELMAR_UPDATE_URL ""
#endif
#ifndef VELMAR_UPDATE_WEBSITE
#define VELMAR_UPDATE_WEBSITE ""
#endif

// The instance is built by a lambda during static initialisation, so the two macro values land in
// the fields that have no initialisers of their own.
AppConfig AppConfig::instance = [] {
    AppConfig c;
    c.updateUrl = VELMAR_UPDATE_URL;
    c.updateWebsite = VELMAR_UPDATE_WEBSITE;
    return c;
}();

std::string AppConfig::version = "1.2.2";

const char* const AppConfig::applicationId = "com.velmar.tvc-application";
const char* const AppConfig::dataPathVariable = "VELMAR_DATA_PATH";

void AppConfig::introduceToPlatform() {
    ofxSetApplicationId(applicationId);
    const char* chosen = std::getenv(dataPathVariable);
    if (chosen && *chosen) {
        // Made absolute now, so a later change of working folder cannot move it.
        std::error_code ec;
        // If absolute() fails, the variable's text is used as the root exactly as given.
        std::filesystem::path root = std::filesystem::absolute(chosen, ec);
        ofSetDataPathRoot(ec ? std::string(chosen) : root.string());
    }
    std::error_code ec;
    // The check runs whether or not the variable was set, so the default folder is checked too. A
    // missing folder is only logged, and start-up goes on.
    if (!std::filesystem::is_directory(ofGetDataPathRoot(), ec)) {
        ofLogError("AppConfig") << "data folder not found: " << ofGetDataPathRoot();
    }
}

// The comparison is exact and case-sensitive, so "DE" does not match "de".
bool AppConfig::supportsLanguage(const std::string& code) const {
    return std::find(languages.begin(), languages.end(), code) != languages.end();
}
