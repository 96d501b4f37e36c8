// Where the logo lies for a placed frame, for the mask editor and the
// preview's checks.
#include "MaskMetrics.h"
#include "VelmarLogoRenderer.h"

// The box around the four-ring row, with centres 1.25 r apart, is 3 × 1.25 r + 2 r wide and 2 r
// tall, centred on the frame centre moved by the metrics' centre offset. For example, r = 40 gives
// 230 × 80.
ofRectangle VelmarLogoRenderer::getRingTargetRect(ofRectangle frame, bool* sizeAdjustable) {
    const MaskMetrics m = MaskMetrics::forRenderer(*this, frame.width, frame.height, true);
    if (sizeAdjustable) *sizeAdjustable = m.sizeAdjustable;
    const float r = float(m.radius);
    const float s = 1.25f * r;
    return ofRectangle(frame.x + frame.width / 2 + m.centerX - 1.5f * s - r, frame.y + frame.height / 2 + m.centerY - r,
                       3 * s + 2 * r, 2 * r);
}

// This is the same box, but the centre offset is scaled by maskZoom and the frame is panned by
// maskX and maskY, each a fraction of half the frame size; the box's size is not zoomed.
ofRectangle VelmarLogoRenderer::getRingRect(ofRectangle frame) {
    const MaskMetrics m = MaskMetrics::forRenderer(*this, frame.width, frame.height, true);
    const float r = float(m.radius);
    const float s = 1.25f * r;
    const float z = float(look.maskZoom);
    return ofRectangle(
        frame.x + frame.width / 2 + m.centerX * z - 1.5f * s - r + frame.width * float(look.maskX) / 2,
        frame.y + frame.height / 2 + m.centerY * z - r + frame.height * float(look.maskY) / 2, 3 * s + 2 * r, 2 * r);
}

// Here the whole box, size included, scales by maskZoom about the panned frame centre, and the
// metrics' centre offset is not used.
ofRectangle VelmarLogoRenderer::getMaskRect(ofRectangle frame) {
    const MaskMetrics m = MaskMetrics::forRenderer(*this, frame.width, frame.height, true);
    const float r = float(m.radius);
    const float s = 1.25f * r;
    const float z = float(look.maskZoom);
    return ofRectangle(frame.x + frame.width / 2 + (-1.5f * s - r) * z + frame.width * float(look.maskX) / 2,
                       frame.y + frame.height / 2 - r * z + frame.height * float(look.maskY) / 2, (3 * s + 2 * r) * z,
                       2 * r * z);
}
