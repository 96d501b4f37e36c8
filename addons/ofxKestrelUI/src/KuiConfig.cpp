/*
 * Defines storage and starting values for the toolkit's static settings, and sends the two file
 * dialogs to the platform's system dialogs by default.
 */
#include "KuiConfig.h"

namespace kui {

std::string KuiConfig::font = "kui/fonts/Lato-Regular.ttf";
int KuiConfig::fontSize = 12;
int KuiConfig::fontAtlasSize = 2048;
float KuiConfig::scaleFactor = 1.0f;
bool KuiConfig::detectRetina = true;
bool KuiConfig::useRetinaAssets = true;
bool KuiConfig::debugDraw = false;
bool KuiConfig::enableDebuggingShortcuts = true;
ofLogLevel KuiConfig::logLevel = OF_LOG_ERROR;
int KuiConfig::scrollToBaseDuration = 250;
int KuiConfig::scrollVelocityDecrease = 300;
std::string KuiConfig::dataPath;

// The dialogs are replaceable functions. The load dialog picks files, not folders, and starts with
// no default path.
std::function<ofFileDialogResult(std::string, std::string)> KuiConfig::systemSaveDialog =
    [](std::string defaultName, std::string message) { return ofSystemSaveDialog(defaultName, message); };
std::function<ofFileDialogResult(std::string)> KuiConfig::systemLoadDialog = [](std::string title) {
    return ofSystemLoadDialog(title, false, "");
};

}  // namespace kui
