// The boxes a frame's upper layers stay inside, worked out from the same
// plan and geometry the drawing follows.
#include <algorithm>
#include <cmath>

#include "VelmarLogoFramePlan.h"

namespace velmar_frame {

namespace {

// Room for an antialiased edge and for rounding the geometry to pixels.
constexpr float kEdgeMargin = 3;
// The ring row: four rings whose centres lie 1.25 radii apart around the
// row's centre, so its ends are 1.5 x 1.25 + 1 radii from the centre.
constexpr float kRingRowHalfWidth = 2.875f;

bool isWhole(float value) { return std::fabs(value - std::round(value)) <= 1e-3f; }

ofRectangle grown(const ofRectangle& r, float margin) {
    return ofRectangle(r.x - margin, r.y - margin, r.width + 2 * margin, r.height + 2 * margin);
}

// Strokes are as wide in pixels as they say, whatever the scale.
float widestStroke(const std::vector<ofPath>& paths) {
    float widest = 0;
    for (const ofPath& path : paths) {
        if (path.hasOutline()) widest = std::max(widest, path.getStrokeWidth());
    }
    return widest;
}

void addClaimBoxes(const ClaimPlan& claimPlan, const MaskMetrics& metrics, const VelmarLogoClaim& claim,
                   const glm::vec2& centre, std::vector<ofRectangle>& boxes) {
    const ofRectangle& rect = claimPlan.rect;
    const ofRectangle& main = claim.bounds[VelmarLogoClaim::Main];
    if (!(main.width > 0) || !(main.height > 0) || rect.height == 0) return;
    const auto add = [&](VelmarLogoClaim::Destination list, float shiftY) {
        const std::vector<ofPath>& paths = claim.paths[list];
        if (paths.empty()) return;
        ofRectangle box = velmar_claim::placedBounds(claim.bounds[list], rect, main, shiftY);
        box.x += centre.x;
        box.y += centre.y;
        boxes.push_back(grown(box, widestStroke(paths) / 2 + kEdgeMargin));
    };
    add(VelmarLogoClaim::Main, -main.y);
    add(VelmarLogoClaim::Line2, -main.y);
    if (claimPlan.bottomLine) {
        const ofRectangle& low = claim.bounds[VelmarLogoClaim::Bottom];
        const float fh = float(metrics.frameHeight);
        add(VelmarLogoClaim::Bottom, main.height * (0.45f * fh - rect.y) / rect.height - low.y - low.height);
    }
}

}  // namespace

OverlayRegions overlayRegions(const FramePlan& plan, const ofRectangle& area, float videoW, float videoH,
                              const VelmarLogoClaim& claim) {
    OverlayRegions regions;
    const ofRectangle& fit = plan.fit;
    const float originX = area.x + fit.x, originY = area.y + fit.y;
    // The layers below must cover whole pixels, each pixel's samples alike.
    const bool footageOnPixels = plan.transparent || !plan.footageShows ||
                                 (std::fabs(fit.width - videoW) <= 1e-3f && std::fabs(fit.height - videoH) <= 1e-3f);
    const bool texts = plan.claim.runs && plan.claim.alpha > 0 && plan.claim.texts;
    if (plan.fullVideo || texts || !footageOnPixels || !isWhole(originX) || !isWhole(originY) ||
        !isWhole(fit.width) || !isWhole(fit.height)) {
        return regions;
    }
    regions.split = true;
    const MaskMetrics& m = plan.metrics;
    if (plan.shaderStep && plan.rings.drawn && m.radius > 0) {
        const float r = float(m.radius);
        const float cx = originX + fit.width / 2 + m.centerX;
        const float cy = originY + fit.height / 2 + m.centerY;
        const float halfWidth = kRingRowHalfWidth * r + kEdgeMargin;
        const float halfHeight = r + kEdgeMargin;
        regions.boxes.emplace_back(cx - halfWidth, cy - halfHeight, 2 * halfWidth, 2 * halfHeight);
    }
    if (plan.claim.runs && plan.claim.alpha > 0 && plan.claim.claim) {
        const glm::vec2 centre(originX + float(m.frameWidth) / 2, originY + float(m.frameHeight) / 2);
        addClaimBoxes(plan.claim, m, claim, centre, regions.boxes);
    }
    return regions;
}

}  // namespace velmar_frame
