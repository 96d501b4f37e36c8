/*
 * Fills a MaskMetrics from a renderer. forRenderer copies the look's choices and the frame size,
 * then update asks the renderer's config for the radius limits and the band, and derives the
 * radius and centre from them.
 */
#include "MaskMetrics.h"

#include <algorithm>

#include "VelmarLogoRenderer.h"

void MaskMetrics::update(double ringSize, VelmarLogoRenderer* renderer) {
    renderer->config().ringMetrics(radiusMin, radiusMax, range, renderer, frameWidth, frameHeight);
    sizeAdjustable = radiusMin != radiusMax;
    // Linear blend between the limits: ringSize 0 gives radiusMin and 1 gives radiusMax; with 10
    // and 30, a ringSize of 0.25 gives 15.
    radius = radiusMax * ringSize + (1 - ringSize) * radiusMin;
    centerX = range.x + range.width / 2;
    // min and max give the same top and bottom whether the range's height is positive or negative.
    const float top = std::min(range.y, range.y + range.height);
    const float bottom = std::max(range.y, range.y + range.height);
    const float v = verticalPosition;
    // v = 0 puts the rings at the end of the band nearer the frame centre.
    if (renderer->look.position == 0) {
        centerY = top * v + (1 - v) * bottom;
    } else {
        centerY = bottom * v + (1 - v) * top;
    }
}

MaskMetrics MaskMetrics::forRenderer(VelmarLogoRenderer& renderer, double frameWidth, double frameHeight,
                                     bool outline) {
    MaskMetrics m;
    m.outline = outline;
    m.frameWidth = frameWidth;
    m.frameHeight = frameHeight;
    m.whiteRings = renderer.look.whiteRings;
    m.endColor = renderer.look.endColor;
    // Without a ring position in the config, position falls back to 2.
    m.position = renderer.config().hasRingPosition ? renderer.look.position : 2;
    m.verticalPosition = renderer.look.verticalPosition;
    m.range = ofRectangle(0, 0, 0, 0);
    m.centerX = 0;
    m.centerY = 0;
    m.update(renderer.look.ringSize, &renderer);
    return m;
}
