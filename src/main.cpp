#include "AppConfig.h"
#include "AppWindow.h"
#include "ofApp.h"
#include "ofAppRunner.h"

int main() {
    AppConfig::introduceToPlatform();
    auto window = openMainWindow();
    if (!window) return 1;
    ofRunApp(new ofApp());
    window.reset();
    return 0;
}
