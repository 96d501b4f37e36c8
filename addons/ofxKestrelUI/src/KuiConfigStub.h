#pragma once
// Stand-in for the few toolkit settings and services the view tree reads,
// until the toolkit configuration lands; delete this file then.
#include "ofVectors.h"

namespace kui {

class KuiConfig {
public:
    static inline float scaleFactor = 1.0f;
    static inline bool detectRetina = true;
    static inline bool debugDraw = false;
    static inline bool enableDebuggingShortcuts = true;
};

struct Cursor {
    int kind = 0;         // 0 arrow, 1 hand, 2 I-beam, 3 crosshair, 4/5 resize, 6 custom
    short customId = 0;
};

enum HorizontalAlign : int {};  // 0 left, 1 right, otherwise centre
enum VerticalAlign : int {};    // 0 top, 1 bottom, otherwise middle

}  // namespace kui

void kuiSetCursor(kui::Cursor cursor);
ofVec2f kuiGetMousePos();
float kuiGetHeight();
float kuiGetDefaultDisplayScaling();
