/*
 * Ring-radius hooks per logo type set a minimum and maximum ring radius from the frame width w and
 * height h, and a vertical range for the ring centre that is zero unless the short-clip hook fills
 * it. Only the short-clip hook reads the renderer: it blends its two radii by look.ringSize and
 * derives the range from look.position.
 */
#include <algorithm>

#include "VelmarLogoHooks.h"
#include "VelmarLogoRenderer.h"

namespace velmar_hooks {

void openerRingMetrics(double& radiusMin, double& radiusMax, ofRectangle& range, VelmarLogoRenderer*, double w,
                       double h) {
    // Landscape and square frames take the tighter of the width and height limits, while portrait
    // frames use width alone. For example, 1080 × 1920 gives 1080 / 11.5 ≈ 93.9.
    radiusMin = w >= h ? std::min(w / 9.75, h / 6) : w / 11.5;
    radiusMax = std::min(w / 9.75, h / 4);
    range = ofRectangle(0, 0, 0, 0);
}

void endingRingMetrics(double& radiusMin, double& radiusMax, ofRectangle& range, VelmarLogoRenderer*, double w,
                       double h) {
    radiusMin = std::min(w / 9.75, h / 6);
    radiusMax = std::min(w / 9.75, h / 4);
    range = ofRectangle(0, 0, 0, 0);
}

void usRingMetrics(double& radiusMin, double& radiusMax, ofRectangle& range, VelmarLogoRenderer*, double w,
                   double h) {
    radiusMin = std::min(w / 13.75, h / 8);
    radiusMax = w / 13.75;
    range = ofRectangle(0, 0, 0, 0);
}

void shortClipRingMetrics(double& radiusMin, double& radiusMax, ofRectangle& range, VelmarLogoRenderer* renderer,
                          double w, double h) {
    // A square or portrait frame counts as not wide.
    const bool wide = w / std::max(h, 1.0) >= 1.01;
    radiusMax = wide ? w / 20.5 : w / 11.5;
    radiusMin = wide ? w / 30.75 : w / 17.25;
    range = ofRectangle(0, 0, 0, 0);
    if (!renderer) return;

    const double size = renderer->look.ringSize;
    // This is the radius drawn at the chosen size, linear from radiusMin at size 0 to radiusMax at
    // size 1.
    const float rr = float(radiusMax * size + (1 - size) * radiusMin);
    const float fh = float(h);
    // The band keeps the centre one ring radius off the line at a sixth of the
    // frame height and three radii off the frame edge.
    if (renderer->look.position == 1) {
        // The bottom band (position 1) is in y relative to the frame centre. For example, h = 1080
        // and rr = 30 give top 210 and bottom 450; a band that comes out empty collapses to its
        // top.
        const float top = rr + fh / 6;
        const float bottom = fh / 2 - 3 * rr;
        range = top <= bottom ? ofRectangle(0, top, 0, bottom - top) : ofRectangle(0, top, 0, 0);
    } else if (renderer->look.position == 0) {
        // The top band (position 0) for h = 1080 and rr = 30 runs from −450 to −210; an empty band
        // collapses to its bottom. Position 2 keeps the zero range.
        const float top = 3 * rr - fh / 2;
        const float bottom = -fh / 6 - rr;
        range = top <= bottom ? ofRectangle(0, top, 0, bottom - top) : ofRectangle(0, bottom, 0, 0);
    }
}

}  // namespace velmar_hooks
