#pragma once
// The ring row's geometry for one output frame: radius, centre and the
// band the centre may move in, all relative to the frame centre (y down).
#include "ofColor.h"
#include "ofRectangle.h"

class VelmarLogoRenderer;

struct MaskMetrics {
    bool outline = false;
    double radius = 0;
    double frameWidth = 0;
    double frameHeight = 0;
    double radiusMin = 0;
    double radiusMax = 0;
    ofRectangle range;
    float centerX = 0;
    float centerY = 0;
    bool whiteRings = false;
    ofColor endColor;
    bool sizeAdjustable = false;
    int position = 2;
    float verticalPosition = 0;

    // Radii, range and centre from the renderer's type and ring size.
    void update(double ringSize, VelmarLogoRenderer* renderer);

    // Filled from the renderer's choices for a frame of the given size, then updated.
    static MaskMetrics forRenderer(VelmarLogoRenderer& renderer, double frameWidth, double frameHeight,
                                   bool outline);
};
