// The layout check drawn over the preview: the rings' outline and, with
// guides, the rings that show the spacing rules.
#include <GL/glew.h>

#include "MaskMetrics.h"
#include "VelmarLogoRenderer.h"
#include "VelmarLogoRings.h"
#include "ofGraphics.h"
#include "ofTexture.h"

using namespace velmar_rings;

namespace {

// Works in frame-centred coordinates and passes every ring the same r0 = 7r/9 and r, with d =
// 1.25r; for r = 90 that gives d = 112.5, r0 = 70, end rings at ±168.75 and the touching rings at
// ±348.75.
void drawGuides(VelmarLogoRenderer& renderer, const MaskMetrics& m) {
    const float r = float(m.radius);
    const float d = 1.25f * r;
    const float r0 = float(7.0 * double(r) / 9.0);
    const float fw = float(m.frameWidth);
    const float fh = float(m.frameHeight);
    auto ring = [&](float x, float y) { drawRing(x, y, r0, r); };

    // Touching an end ring from outside.
    ring(-1.5f * d - 2 * r, 0);
    ring(1.5f * d + 2 * r, 0);
    const VelmarLogoRenderer::Type type = renderer.getType();
    // The short version continues outward from each touching ring in steps of d, so for r = 90 the
    // third one lands at ±686.25.
    if (type == VelmarLogoRenderer::ShortClip) {
        for (int k = 1; k <= 3; ++k) {
            ring(-1.5f * d - 2 * r - k * d, 0);
            ring(1.5f * d + 2 * r + k * d, 0);
        }
        // Only landscape frames get these: four more per side from a start 0.75r further out, then
        // one last ring from a start another 0.75r out.
        if (fw > fh) {
            const float l = -1.5f * d - 2.75f * r;
            for (int k = 4; k <= 7; ++k) {
                ring(l - k * d, 0);
                ring(k * d - l, 0);
            }
            const float l2 = -1.5f * d - 3.5f * r;
            ring(l2 - 8 * d, 0);
            ring(8 * d - l2, 0);
        }
        // These rings sit a radius in from the top and bottom edges, and the lines bound the
        // frame's middle third.
        ring(-1.5f * d, -fh / 2 + r);
        ring(-1.5f * d, fh / 2 - r);
        ofDrawLine(-fw / 2, -fh / 6, fw / 2, -fh / 6);
        ofDrawLine(-fw / 2, fh / 6, fw / 2, fh / 6);
    } else {
        // Other types put centres 2r above and below the left end ring; the U.S. types add a
        // second layer at 4r.
        ring(-1.5f * d, -2 * r);
        ring(-1.5f * d, 2 * r);
        if (type == VelmarLogoRenderer::EndingUS || type == VelmarLogoRenderer::DealershipUS) {
            ring(-1.5f * d - 4 * r, 0);
            ring(1.5f * d + 4 * r, 0);
            ring(-1.5f * d, -4 * r);
            ring(-1.5f * d, 4 * r);
        }
    }
}

}  // namespace

// The frame uses the same letterbox fit as planFrame, and the returned rectangle is that fit in
// the caller's coordinates.
ofRectangle VelmarLogoRenderer::drawDebug(ofRectangle area, ofTexture& video, bool guides) {
    const ofRectangle fit = fitFrame(video.getWidth(), video.getHeight(), area.width, area.height);
    const MaskMetrics m = MaskMetrics::forRenderer(*this, fit.width, fit.height, true);

    ofSetColor(255);
    ofPushMatrix();
    ofTranslate(area.x + fit.x, area.y + fit.y);
    ofFill();
    ofPushMatrix();
    // The inner translation centres the origin, which drawRings and drawGuides both draw around.
    ofTranslate(fit.width / 2, fit.height / 2);
    ofSetColor(0, 150, 237, 200);
    // A phase of 0.5 is the point between growing and thinning, so the layout check shows the
    // rings in full.
    drawRings(0.5, m);
    if (guides) drawGuides(*this, m);
    ofPopMatrix();
    ofPopMatrix();
    return ofRectangle(area.x + fit.x, area.y + fit.y, fit.width, fit.height);
}
