#pragma once
// The main window as the application starts it: maximised to the work area,
// never smaller than 1200 x 920, titled with the version, the toolkit set up.
// Its drawing is multisampled; a caller that never looks at the window's own
// edges (a robustness run through the whole application) may ask for fewer
// samples, which a software renderer draws much faster.
#include <memory>

#include "ofAppGLFWWindow.h"

constexpr int kMainWindowSamples = 4;

std::shared_ptr<ofAppGLFWWindow> openMainWindow(int samples = kMainWindowSamples);
