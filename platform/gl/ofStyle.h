#pragma once
// The drawing style that ofPushStyle/ofPopStyle save and restore.
#include "ofColor.h"
#include "ofGraphicsConstants.h"

struct ofStyle {
    ofColor color = ofColor(255, 255, 255, 255);
    bool bFill = true;
    float lineWidth = 1.0f;
    ofBlendMode blendingMode = OF_BLENDMODE_ALPHA;
    ofRectMode rectMode = OF_RECTMODE_CORNER;
    bool smoothing = false;
    int circleResolution = 0;  // 0: chosen from the radius
};
