/*
 * Builds the shared configuration instance during static initialisation with its update address,
 * and sets the version string.
 */
#include "AppConfig.h"

#include <algorithm>

AppConfig AppConfig::instance = [] {
    AppConfig c;
    c.updateUrl = "https://updates.velmar-tvc.example/velmar/tvc-versions-international.xml";
    return c;
}();

std::string AppConfig::version = "1.2.2";

bool AppConfig::supportsLanguage(const std::string& code) const {
    return std::find(languages.begin(), languages.end(), code) != languages.end();
}
