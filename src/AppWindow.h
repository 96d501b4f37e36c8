#pragma once
// The main window as the application starts it: maximised to the work area,
// never smaller than 1200 x 920, titled with the version, the toolkit set up.
#include <memory>

#include "ofAppGLFWWindow.h"

std::shared_ptr<ofAppGLFWWindow> openMainWindow();
