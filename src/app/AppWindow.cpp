/*
 * Opens the main window with OpenGL 2.1, 8 bits for each colour channel and alpha, a 24-bit depth
 * buffer, no stencil and the caller's sample count. If creation fails it returns null before
 * touching the toolkit. Otherwise Escape stops quitting, the window is maximised, the toolkit's
 * font settings are written before kui_init runs, and then the minimum size and title are applied.
 */
#include "AppWindow.h"

#include "WindowTitle.h"
#include "kui.h"
#include "ofAppRunner.h"
#include "ofxDeskhost.h"

std::shared_ptr<ofAppGLFWWindow> openMainWindow(int samples) {
    ofGLFWWindowSettings settings;
    settings.setSize(1024, 830);
    settings.windowMode = OF_WINDOW;
    settings.setGLVersion(2, 1);
    settings.numSamples = samples;
    settings.doubleBuffering = true;
    settings.redBits = settings.greenBits = settings.blueBits = settings.alphaBits = 8;
    settings.depthBits = 24;
    settings.stencilBits = 0;
    settings.visible = true;
    settings.decorated = true;
    settings.resizable = true;
    settings.iconified = false;
    settings.stereo = false;
    settings.monitor = 0;

    auto window = ofCreateWindow(settings);
    if (!window) return nullptr;
    ofSetEscapeQuitsApp(false);
    ofxDeskhost::maximizeWindow(*window);

    kui::KuiConfig::font = "fonts/VelmarType-Normal_4.03.ttf";
    kui::KuiConfig::fontSize = 12;
    kui::KuiConfig::fontAtlasSize = 4096;
    kui_init();

    ofxDeskhost::setMinimumWindowSize(*window, 1200, 920);
    window->setWindowTitle(appWindowTitle());
    return window;
}
