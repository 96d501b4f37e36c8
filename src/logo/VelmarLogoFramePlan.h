#pragma once
// One frame of the logo animation worked out without drawing anything: where
// the footage goes, the end-colour backdrop, whether the frame stops early,
// the ring phase with the colour weights the mask shader reads, its uniforms,
// and the claim and dealer texts. VelmarLogoRenderer::draw carries it out.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "MaskMetrics.h"
#include "VelmarLogoClaimLayout.h"
#include "VelmarLogoRenderer.h"
#include "ofColor.h"
#include "ofRectangle.h"

namespace velmar_frame {

// The easing curves of the ring animation, each 1 at 1.
double easeGrow(double y);
double easeChange(double u);
double easeShrink(double a);
double easeThin(double v);
double easeThinDealer(double v);

// The current colour while the rings are drawn. It is no visible colour:
// red weights the footage, green the solid ring colour, blue is the opacity.
struct RingWeights {
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct RingStep {
    bool drawn = false;  // a phase window holds the time
    double phase = 0;    // 0 to 0.5 growing, 0.5 to 1 thinning out
    RingWeights weights;
};
// The ring phase of a type at its effective time; nothing for unknown types.
RingStep ringStep(VelmarLogoRenderer::Type type, double time);

// The mask shader's float uniforms.
struct MaskUniforms {
    float maskZoom = 1;
    float maskX = 0;
    float maskY = 0;
    float videoW = 0;
    float videoH = 0;
    float imgW = 0;
    float imgH = 0;
    float solidColorBrightness = 0;
};

// The footage coordinate (0 to 1 across the picture, y down) that the mask
// shader samples for a ring pixel at p, relative to the frame centre, before
// clamping to the edge.
glm::vec2 maskFootageCoord(const MaskUniforms& uniforms, glm::vec2 p);

// The whole footage's place in the frame at a zoom and offset: where the
// faint full-video layers go, and where the mask editor's crop window lies.
// A ring pixel shows the footage this rectangle shows beneath it.
ofRectangle zoomRectangle(float frameWidth, float frameHeight, double maskZoom, double maskX, double maskY);

// Vertical metrics of the bold dealer font at a size.
using DealerFontMetrics = std::function<velmar_claim::RowFontMetrics(float fontSize)>;
// The same from the toolkit's shared font stash.
velmar_claim::RowFontMetrics toolkitDealerFontMetrics(float fontSize);

struct ClaimPlan {
    bool runs = false;  // the type has a claim step and the frame did not stop
    int alpha = -1;     // -1 before the window; 0 draws nothing either
    bool claim = false; // the claim file goes into rect
    ofRectangle rect;   // relative to the frame centre
    bool bottomLine = false;
    bool texts = false; // the five dealer rows
    velmar_claim::DealerTextLayout textLayout;
    ofColor textColor;
};
// The dealer rows keep clear of what the claim draws of its main and second lines.
ClaimPlan planClaim(VelmarLogoRenderer::Type type, const MaskMetrics& metrics, const VelmarLogoClaim& claim,
                    bool whiteRings, double time, const DealerFontMetrics& fontMetrics);

struct FramePlan {
    ofRectangle fit;       // the footage letterboxed into the area, area coordinates
    ofRectangle placed;    // the fit in the caller's coordinates: what draw returns
    ofRectangle zoomRect;  // frame coordinates
    MaskMetrics metrics;
    bool transparent = false;  // no footage: the target cleared to transparent white
    bool fullVideo = false;    // the faint whole footage below (unless transparent) and above
    bool scripted = false;     // one of the six types
    double effectiveTime = 0;  // the time the backdrop and the rings follow
    int backdropAlpha = -1;    // end colour over the frame before the rings; -1 none
    bool footageShows = true;  // false when the opaque end colour covers it whole
    bool dropThis = false;     // the Dealership's last frame: says so on standard output
    bool shaderStep = false;   // the mask program runs (it may still draw no rings)
    RingStep rings;
    MaskUniforms uniforms;
    ClaimPlan claim;
};

// Where a frame's layers above the footage and the end colour can leave a
// mark, for multisampling just there: boxes in the target's pixels (y down)
// around the rings and the claim, wide enough for their antialiased edges
// and strokes. split is false when the frame cannot be divided that way and
// wants multisampling whole: the faint whole footage, dealer texts, or
// footage that does not land on the target texel for texel.
struct OverlayRegions {
    bool split = false;
    std::vector<ofRectangle> boxes;
};
OverlayRegions overlayRegions(const FramePlan& plan, const ofRectangle& area, float videoW, float videoH,
                              const VelmarLogoClaim& claim);

FramePlan planFrame(VelmarLogoRenderer& renderer, ofRectangle area, VelmarLogoRenderer::Clock clock, float videoW,
                    float videoH, const DealerFontMetrics& fontMetrics = toolkitDealerFontMetrics);

}  // namespace velmar_frame
