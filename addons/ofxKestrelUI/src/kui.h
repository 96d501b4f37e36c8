#pragma once
// The toolkit's start-up and its window, mouse and cursor helpers in toolkit
// units (window pixels divided by KuiConfig::scaleFactor).
#include <string>

#include "Helpers.h"
#include "KuiConfig.h"
#include "KuiTypes.h"
#include "ofVectors.h"

// Once, after the window exists: finds the resource folder, detects the
// display scale and sets up the shared font stash.
void kui_init();

std::string kuiToDataPath(std::string path, bool absolute = true);
float kuiGetHeight();
// The window's framebuffer pixels per screen coordinate; 1 without a window.
float kuiGetDefaultDisplayScaling();
// The right mouse button is held.
bool kuiIsContextClick();
ofVec2f kuiGetMousePos();
int kuiGetMouseX();
int kuiGetMouseY();
void kuiSetCursor(kui::Cursor cursor);

namespace kui {
// The GLFW standard cursor shape of a kind (0 for the custom kind).
int standardCursorShape(int kind);
}  // namespace kui
