#include "VelmarLogoClaimLayout.h"

#include <GL/glew.h>

#include <cmath>

#include "ofGraphics.h"
#include "ofMath.h"

namespace velmar_claim {

ClaimStep claimStepFor(VelmarLogoRenderer::Type type) {
    ClaimStep step;
    switch (type) {
        case VelmarLogoRenderer::Ending: return {true, false, true, 3.08f, 3.32f};
        case VelmarLogoRenderer::Dealership: return {true, true, false, 1.56f, 1.84f};
        case VelmarLogoRenderer::EndingUS: return {true, false, true, 1.36f, 1.52f};
        case VelmarLogoRenderer::DealershipUS: return {false, true, false, 1.36f, 1.52f};
        default: return step;
    }
}

float claimLeftEdge(VelmarLogoRenderer::Type type, double radius) {
    const float s = float(1.25 * radius);
    const float hole = float(7 * radius / 9);
    return type == VelmarLogoRenderer::EndingUS ? hole - 1.5f * s : -hole - 1.5f * s;
}

int claimAlpha(double t, float a, float b) {
    if (t > b) return 255;
    if (t >= a) return int(255 * ofMap(float(t), a, b, 0, 1, true));
    return -1;
}

bool claimRect(VelmarLogoRenderer::Type type, double radius, double frameHeight, const ofRectangle& mainBounds,
               ofRectangle& rect) {
    const float x0 = claimLeftEdge(type, radius);
    const float w = -2 * x0;
    if (!std::isfinite(mainBounds.width) || !std::isfinite(mainBounds.height) || mainBounds.width == 0 ||
        mainBounds.height == 0) {
        return false;
    }
    const float h = w * mainBounds.height / mainBounds.width;
    if (!std::isfinite(h) || h == 0) return false;
    if (type == VelmarLogoRenderer::EndingUS) {
        const float fh = float(frameHeight);
        // Bottom edge 0.4 of the frame height below the centre.
        const float y = float(frameHeight * -0.1) + fh * 0.5f - h;
        rect.set(x0, y, w, h);
    } else {
        rect.set(x0, -h / 2, w, h);
    }
    return true;
}

float dealerFontSize(float x0) {
    const float w = -2 * x0;
    return 70 * w / 2500 * 1.18f;
}

DealerTextLayout dealerTextLayout(VelmarLogoRenderer::Type type, float x0, float fh, float descender,
                                  float lineHeight) {
    DealerTextLayout layout;
    const float w = -2 * x0;
    layout.fontSize = dealerFontSize(x0);
    layout.rowStep = float(lineHeight * 0.96);
    layout.boxHeight = layout.fontSize - descender;
    layout.boxWidth = 800 * w / 2500;
    const float step = layout.rowStep;
    const float y0 = type == VelmarLogoRenderer::DealershipUS ? 0.4f * fh - 3 * step : 0.5f * fh - 5 * step;
    layout.rows = {
        {0, x0, y0, true, kui::H_ALIGN_LEFT},
        {1, x0, y0 + step, false, kui::H_ALIGN_LEFT},
        {2, x0, y0 + 2 * step, false, kui::H_ALIGN_LEFT},
        {3, x0, y0 + 3 * step, false, kui::H_ALIGN_LEFT},
        // The website shares the phone's row and ends at the claim's right edge.
        {4, -x0 - layout.boxWidth, y0 + 3 * step, true, kui::H_ALIGN_RIGHT},
    };
    return layout;
}

namespace {
void drawList(std::vector<ofPath>& paths, float alpha) {
    for (ofPath& path : paths) {
        ofColor color = path.getFillColor();
        color.a = static_cast<unsigned char>(int(alpha));
        path.setColor(color);
        path.setFillColor(color);
        path.draw();
    }
}
}  // namespace

void drawClaim(MaskMetrics& metrics, VelmarLogoClaim& claim, ofRectangle rect, float alpha, bool bottom) {
    const ofRectangle& main = claim.bounds[VelmarLogoClaim::Main];
    const ofRectangle& low = claim.bounds[VelmarLogoClaim::Bottom];
    ofPushMatrix();
    ofTranslate(rect.x, rect.y);
    ofScale(rect.width / main.width, rect.height / main.height, 1);
    ofPushMatrix();
    ofTranslate(-main.x, -main.y);
    drawList(claim.paths[VelmarLogoClaim::Main], alpha);
    drawList(claim.paths[VelmarLogoClaim::Line2], alpha);
    ofPopMatrix();
    if (bottom) {
        // Keeps its place beside the main claim horizontally; its lower edge
        // lands 0.45 of the frame height below the centre.
        const float fh = float(metrics.frameHeight);
        ofTranslate(-main.x, main.height * (0.45f * fh - rect.y) / rect.height - low.y - low.height);
        drawList(claim.paths[VelmarLogoClaim::Bottom], alpha);
    }
    ofPopMatrix();
}

}  // namespace velmar_claim
