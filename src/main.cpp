#include "AppWindow.h"
#include "ofApp.h"
#include "ofAppRunner.h"

int main() {
    auto window = openMainWindow();
    if (!window) return 1;
    ofRunApp(new ofApp());
    window.reset();
    return 0;
}
