#include "VelmarLogoFramePlan.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Helpers.h"
#include "VelmarLogoRings.h"
#include "ofMath.h"

namespace velmar_frame {

double easeGrow(double y) { return -0.678318 * y * y * y + 0.496008 * y * y + 1.18231 * y; }
double easeChange(double u) { return -1.97062 * u * u * u + 2.95593 * u * u + 0.0146914 * u; }
double easeShrink(double a) { return -0.705738 * a * a * a + 0.500793 * a * a + 1.20495 * a; }
double easeThin(double v) { return -0.077494 * v * v * v + 0.812856 * v * v + 0.264638 * v; }
double easeThinDealer(double v) { return -1.6734 * v * v * v + 2.56836 * v * v + 0.105047 * v; }

namespace {

enum class PhaseKind { Grow, Hold1, Change, Hold2, ShrinkEnding, ShrinkDealer };

// A closed window of time with its phase kind; a and b are the grow length
// or the change's bounds.
struct PhaseWindow {
    double from;
    double to;
    PhaseKind kind;
    float a = 0;
    float b = 0;
};

constexpr double kAlways = std::numeric_limits<double>::infinity();

const std::vector<PhaseWindow>& scriptOf(VelmarLogoRenderer::Type type) {
    using K = PhaseKind;
    static const std::vector<PhaseWindow> opener = {{0, 0.6, K::Grow, 0.6f}, {0.6, 2, K::Hold1}};
    static const std::vector<PhaseWindow> ending = {{0, 0.6, K::Grow, 0.6f},
                                                    {0.6, 1, K::Hold1},
                                                    {1, 2, K::Change, 1, 2},
                                                    {2, 2.8, K::Hold2},
                                                    {2.8, 3.2, K::ShrinkEnding}};
    // The short version holds its solid rings to the clip's end.
    static const std::vector<PhaseWindow> shortClip = {{0, 0.6, K::Grow, 0.6f},
                                                       {0.6, 0.8, K::Hold1},
                                                       {0.8, 1.6, K::Change, 0.8f, 1.6f},
                                                       {-kAlways, kAlways, K::Hold2}};
    static const std::vector<PhaseWindow> dealership = {{0, 0.4, K::Grow, 0.4f},
                                                        {0.4, 0.56, K::Hold1},
                                                        {0.56, 1, K::Change, 0.56f, 1},
                                                        {1, 1.2, K::Hold2},
                                                        {1.2, 1.64, K::ShrinkDealer}};
    static const std::vector<PhaseWindow> us = {{0, 0.6, K::Grow, 0.6f},
                                                {0.6, 0.8, K::Hold1},
                                                {0.8, 1.2, K::Change, 0.8f, 1.2f},
                                                {1.2, 2.8, K::Hold2}};
    static const std::vector<PhaseWindow> none;
    switch (type) {
        case VelmarLogoRenderer::Opener: return opener;
        case VelmarLogoRenderer::Ending: return ending;
        case VelmarLogoRenderer::ShortClip: return shortClip;
        case VelmarLogoRenderer::Dealership: return dealership;
        case VelmarLogoRenderer::EndingUS:
        case VelmarLogoRenderer::DealershipUS: return us;
        default: return none;
    }
}

// Single-precision maps and powers where the animation was tuned with them.
RingStep phaseAt(const PhaseWindow& w, double time) {
    RingStep s;
    s.drawn = true;
    const float t = float(time);
    switch (w.kind) {
        case PhaseKind::Grow: {
            s.weights = {255, 0, int(255 * ofMap(t, 0, 0.05f, 0, 1, true))};
            const double e = easeGrow(ofMap(t, 0, w.a, 0, 1, true));
            s.phase = 0.5 * double(float(e * e));
            break;
        }
        case PhaseKind::Hold1:
            s.weights = {255, 0, 255};
            s.phase = 0.5;
            break;
        case PhaseKind::Change: {
            const float c = float(255 * easeChange(ofMap(t, w.a, w.b, 0, 1, true)));
            s.weights = {int(255 - c), int(c), 255};
            s.phase = 0.5;
            break;
        }
        case PhaseKind::Hold2:
            s.weights = {0, 255, 255};
            s.phase = 0.5;
            break;
        case PhaseKind::ShrinkEnding: {
            const float fade = powf(float(easeShrink(ofMap(t, 3, 3.2f, 0, 1, true))), 2.5f);
            s.weights = {0, 255, int(255 - 255 * fade)};
            s.phase = 0.5 * powf(float(easeThin(ofMap(t, 2.8f, 3.2f, 0, 1, true))), 0.8f) + 0.5;
            break;
        }
        case PhaseKind::ShrinkDealer: {
            const float fade = powf(float(easeShrink(ofMap(t, 1.44f, 1.64f, 0, 1, true))), 2.5f);
            s.weights = {0, 255, int(255 - 255 * fade)};
            s.phase = 0.5 * double(float(easeThinDealer(ofMap(t, 1.2f, 1.64f, 0, 1, true)))) + 0.5;
            break;
        }
    }
    return s;
}

bool isScripted(VelmarLogoRenderer::Type type) { return type >= VelmarLogoRenderer::Opener && type <= VelmarLogoRenderer::DealershipUS; }

// The end colour of the dealership types, over the frame before the rings.
int dealershipBackdropAlpha(double t) {
    if (t > 1.8) return 255;
    if (t >= 1.2) return int(ofMap(float(t), 1.2f, 1.8f, 0, 1, true) * 245 + 10);
    return -1;
}

// u is the clamped single-precision time; its window bounds are compared in
// the same precision, so a frame at 0.76 s starts the fade.
int usBackdropAlpha(float u) {
    if (u > 1.76f) return 255;
    if (u >= 0.76f) {
        const float a = ofMap(u, 0.76f, 1.76f, 0, 1, true);
        return int(245 * powf(a * a, 0.8f) + 10);
    }
    return -1;
}

// A clock time computed from a frame's time and the clip's start is off by a
// few units in the last place; far less than any frame period.
constexpr double kClockNoise = 1e-6;

// The last frame of a dealership clip lies within one frame period of its
// end. Without a known frame rate the clip's end itself is the limit.
bool pastLastFrame(const VelmarLogoRenderer::Clock& clock) {
    const double period = clock.fps > 0 && std::isfinite(clock.fps) ? 1 / clock.fps : 0;
    return clock.time > clock.clipDuration - period + kClockNoise;
}

}  // namespace

RingStep ringStep(VelmarLogoRenderer::Type type, double time) {
    for (const PhaseWindow& w : scriptOf(type)) {
        if (time >= w.from && time <= w.to) return phaseAt(w, time);
    }
    return RingStep();
}

glm::vec2 maskFootageCoord(const MaskUniforms& u, glm::vec2 p) {
    return glm::vec2(p.x * u.maskZoom / u.imgW + (u.maskX + 1) / 2, p.y * u.maskZoom / u.imgH + (u.maskY + 1) / 2);
}

ofRectangle zoomRectangle(float frameWidth, float frameHeight, double maskZoom, double maskX, double maskY) {
    return ofRectangle(float((1 - (maskX + 1) / maskZoom) * frameWidth / 2),
                       float((1 - (maskY + 1) / maskZoom) * frameHeight / 2), float(frameWidth / maskZoom),
                       float(frameHeight / maskZoom));
}

velmar_claim::RowFontMetrics toolkitDealerFontMetrics(float fontSize) {
    ofxFontStashStyle style = kui::Helpers::getStyle("fonts/VelmarType-ExtendedBold_4.03.ttf", fontSize);
    ofxFontStash2::Fonts& fonts = *kui::Helpers::getFontStash();
    velmar_claim::RowFontMetrics m;
    fonts.getVerticalMetrics(style, m.ascender, m.descender, m.lineHeight);
    style.alignment = FONS_ALIGN_LEFT | FONS_ALIGN_BASELINE;
    m.capHeight = -fonts.getTextBounds("H", style, 0, 0).y;
    return m;
}

ClaimPlan planClaim(VelmarLogoRenderer::Type type, const MaskMetrics& metrics, const VelmarLogoClaim& claim,
                    bool whiteRings, double time, const DealerFontMetrics& fontMetrics) {
    const ofRectangle& claimMainBounds = claim.bounds[VelmarLogoClaim::Main];
    ClaimPlan plan;
    const velmar_claim::ClaimStep step = velmar_claim::claimStepFor(type);
    plan.runs = step.claim || step.texts;
    if (!plan.runs) return plan;
    plan.alpha = velmar_claim::claimAlpha(time, step.windowStart, step.windowEnd);
    plan.bottomLine = step.bottomLine;
    // A claim without a usable main list is left out of the frame.
    plan.claim = step.claim && velmar_claim::claimRect(type, metrics.radius, metrics.frameHeight, claimMainBounds,
                                                       plan.rect);
    plan.texts = step.texts;
    if (plan.texts && plan.alpha > 0) {
        const float x0 = velmar_claim::claimLeftEdge(type, metrics.radius);
        const velmar_claim::RowFontMetrics font =
            fontMetrics ? fontMetrics(velmar_claim::dealerFontSize(x0)) : velmar_claim::RowFontMetrics();
        const float fh = float(metrics.frameHeight);
        plan.textLayout = velmar_claim::dealerTextLayout(type, x0, fh, font.descender, font.lineHeight);
        // A claim file that is missing draws nothing and leaves the rows alone.
        const bool drawsClaim =
            !claim.paths[VelmarLogoClaim::Main].empty() || !claim.paths[VelmarLogoClaim::Line2].empty();
        if (plan.claim && drawsClaim) {
            const float bottom =
                velmar_claim::claimBottom(plan.rect, claimMainBounds, claim.bounds[VelmarLogoClaim::Line2]);
            velmar_claim::keepRowsBelowClaim(plan.textLayout, bottom, font, fh);
        }
        plan.textColor = ofColor(whiteRings ? 255.0f : 0.0f, float(plan.alpha));
    }
    return plan;
}

FramePlan planFrame(VelmarLogoRenderer& renderer, ofRectangle area, VelmarLogoRenderer::Clock clock, float videoW,
                    float videoH, const DealerFontMetrics& fontMetrics) {
    using R = VelmarLogoRenderer;
    FramePlan plan;
    plan.fit = velmar_rings::fitFrame(videoW, videoH, area.width, area.height);
    const float fw = plan.fit.width;
    const float fh = plan.fit.height;
    plan.placed = ofRectangle(area.x + plan.fit.x, area.y + plan.fit.y, fw, fh);
    plan.zoomRect = zoomRectangle(fw, fh, renderer.look.maskZoom, renderer.look.maskX, renderer.look.maskY);
    plan.metrics = MaskMetrics::forRenderer(renderer, fw, fh, false);
    plan.transparent = renderer.transparentBackground;
    // Without a zoom (before the core first sets one) the whole footage has
    // no place to be shown.
    const ofRectangle& z = plan.zoomRect;
    plan.fullVideo = renderer.look.showFullVideo && std::isfinite(z.x) && std::isfinite(z.y) &&
                     std::isfinite(z.width) && std::isfinite(z.height);

    const R::Type type = renderer.type;
    const double t = clock.time;
    plan.scripted = isScripted(type);

    double zoom = renderer.look.maskZoom, offsetX = renderer.look.maskX, offsetY = renderer.look.maskY;
    plan.effectiveTime = t;
    switch (type) {
        case R::Opener: {
            const float u = ofClamp(float(t), 0, 2);
            plan.effectiveTime = u;
            plan.backdropAlpha = velmar_rings::endingBelowAlpha(u);
            // The footage inside the rings eases from the user's crop to the
            // whole, centred frame by the clip's end.
            const double k = (1 - double(u) / 2) * (1 - double(u) / 2);
            zoom = (1 - k) + renderer.look.maskZoom * k;
            offsetX = renderer.look.maskX * k;
            offsetY = renderer.look.maskY * k;
            plan.shaderStep = true;
            break;
        }
        case R::Ending:
            plan.backdropAlpha = velmar_rings::endingBelowAlpha(t);
            plan.shaderStep = true;
            break;
        case R::ShortClip: plan.shaderStep = !(t > clock.clipDuration); break;
        case R::Dealership:
            plan.backdropAlpha = dealershipBackdropAlpha(t);
            plan.dropThis = pastLastFrame(clock);
            plan.shaderStep = !plan.dropThis;
            break;
        case R::EndingUS:
        case R::DealershipUS: {
            const float u = ofClamp(float(t), 0, 2.5f);
            plan.effectiveTime = u;
            plan.backdropAlpha = usBackdropAlpha(u);
            plan.shaderStep = type == R::EndingUS || !pastLastFrame(clock);
            break;
        }
        default: break;
    }

    // The backdrop fills the footage's own rectangle, so at full opacity no
    // sample of the footage beneath it is left to see.
    plan.footageShows = !plan.transparent && plan.backdropAlpha < 255;

    plan.uniforms.maskZoom = float(zoom);
    plan.uniforms.maskX = float(offsetX);
    plan.uniforms.maskY = float(offsetY);
    plan.uniforms.videoW = videoW;
    plan.uniforms.videoH = videoH;
    plan.uniforms.imgW = fw;
    plan.uniforms.imgH = fh;
    plan.uniforms.solidColorBrightness = renderer.look.whiteRings ? 1 : 0;

    if (plan.shaderStep) plan.rings = ringStep(type, plan.effectiveTime);
    // A stopped dealership frame shows only its end colour.
    const bool stopped = (type == R::Dealership || type == R::DealershipUS) && !plan.shaderStep;
    if (plan.scripted && !stopped) {
        plan.claim = planClaim(type, plan.metrics, renderer.claimSvg, renderer.look.whiteRings, t, fontMetrics);
    }
    return plan;
}

}  // namespace velmar_frame
