// One frame of the logo animation over the footage: the planned layers drawn
// in order, the rings through the mask shader.
#include <GL/glew.h>

#include "FootageLayer.h"
#include "MultisampledRegions.h"
#include "VelmarLogoFramePlan.h"
#include "VelmarLogoRenderer.h"
#include "VelmarLogoRings.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofTexture.h"

using velmar_frame::FramePlan;

namespace {

// The renderer's console line for a frame the plan marks: callers and users
// see this text unchanged.
namespace messages {
constexpr const char* dropThis = "drop this!";
}  // namespace messages

void drawWholeFootage(ofTexture& video, const ofRectangle& zoomRect, int alpha) {
    ofSetColor(ofColor(255, 255), alpha);
    video.draw(zoomRect.x, zoomRect.y, zoomRect.width, zoomRect.height);
    ofSetColor(255);
}

// The rings' colour carries the shader's weights; without a compiled program
// it would show as a plain colour, so then the rings are left out.
void drawMaskedRings(const ofShader& shader, const FramePlan& plan, ofTexture& video) {
    if (!shader.isLoaded()) return;
    const velmar_frame::MaskUniforms& u = plan.uniforms;
    shader.begin();
    shader.setUniformTexture("video", video, 1);
    shader.setUniform1f("maskZoom", u.maskZoom);
    shader.setUniform1f("maskX", u.maskX);
    // Footage stored bottom row first is read at the mirrored height: the
    // vertical terms of the crop window change sign.
    const float rowOrder = video.getTextureData().bFlipTexture ? -1.0f : 1.0f;
    shader.setUniform1f("maskY", rowOrder * u.maskY);
    shader.setUniform1f("videoW", u.videoW);
    shader.setUniform1f("videoH", u.videoH);
    shader.setUniform1f("imgW", u.imgW);
    shader.setUniform1f("imgH", rowOrder * u.imgH);
    shader.setUniform1f("solidColorBrightness", u.solidColorBrightness);
    ofPushMatrix();
    ofTranslate(plan.fit.width / 2, plan.fit.height / 2);
    if (plan.rings.drawn) {
        const velmar_frame::RingWeights& w = plan.rings.weights;
        ofSetColor(w.red, w.green, w.blue, 255);
        velmar_rings::drawRings(plan.rings.phase, plan.metrics);
    }
    ofSetColor(255);
    ofPopMatrix();
    shader.end();
}

}  // namespace

ofRectangle VelmarLogoRenderer::draw(ofRectangle area, Clock clock, ofTexture& video, MultisampledRegions* given) {
    claimSvg.load(look.claimFile());
    ui.elements.clear();
    const FramePlan plan = velmar_frame::planFrame(*this, area, clock, video.getWidth(), video.getHeight());
    MaskMetrics metrics = plan.metrics;
    MultisampledRegions* const regions = given && given->isAllocated() ? given : nullptr;
    velmar_frame::OverlayRegions overlay;
    if (regions) {
        overlay = velmar_frame::overlayRegions(plan, area, video.getWidth(), video.getHeight(), claimSvg);
        if (!overlay.split) regions->beginWholePicture();
    }

    ofSetColor(255);
    ofFill();
    ofPushMatrix();
    ofTranslate(area.x + plan.fit.x, area.y + plan.fit.y);
    if (plan.transparent) {
        ofBackground(255, 0);
    } else {
        if (plan.fullVideo) drawWholeFootage(video, plan.zoomRect, 200);
        if (plan.footageShows) velmar_footage::drawFootageLayer(video, plan.fit.width, plan.fit.height);
    }
    if (plan.backdropAlpha >= 0) velmar_rings::drawEndColorBackdrop(metrics, plan.backdropAlpha);
    if (plan.dropThis) ofLogPlain(OF_LOG_NOTICE, "VelmarLogoRenderer") << messages::dropThis;
    if (overlay.split) regions->begin(overlay.boxes);
    if (plan.shaderStep) drawMaskedRings(maskShader.shader, plan, video);
    drawClaimPlan(metrics, plan.claim);
    if (plan.fullVideo) drawWholeFootage(video, plan.zoomRect, 50);
    if (regions) regions->end();
    ofPopMatrix();
    return plan.placed;
}
