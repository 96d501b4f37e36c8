#pragma once
// The toolkit's settings. The entry point may change them before kui_init().
#include <functional>
#include <string>

#include "ofLog.h"
#include "ofSystemUtils.h"

namespace kui {

class KuiConfig {
public:
    KuiConfig() = delete;

    // Default font file (resolved through kuiPath), registered under the font id "".
    static std::string font;
    static int fontSize;
    // Edge of the font stash's glyph atlas in pixels; read once by kui_init.
    static int fontAtlasSize;
    // Window pixels per toolkit unit.
    static float scaleFactor;
    static bool detectRetina;
    static bool useRetinaAssets;
    static bool debugDraw;
    static bool enableDebuggingShortcuts;
    // Verbosity of the toolkit's own console lines.
    static ofLogLevel logLevel;
    // Scroll pane animation constants (milliseconds).
    static int scrollToBaseDuration;
    static int scrollVelocityDecrease;
    // Absolute resource folder; set by kui_init.
    static std::string dataPath;

    static std::function<ofFileDialogResult(std::string defaultName, std::string message)> systemSaveDialog;
    static std::function<ofFileDialogResult(std::string title)> systemLoadDialog;
};

}  // namespace kui
