/*
 * Places and draws the claim and the dealer rows for each logo type, all in frame coordinates
 * around the centre. The claim rectangle comes from claimLeftEdge and claimRect. The rows come
 * from dealerTextLayout; keepRowsBelowClaim moves or shrinks them clear of claimBottom, and
 * fitDealerRows reads that layout to shrink lines wider than the rectangle. placedBounds repeats
 * the scale and shift that drawClaim applies, so measured bottoms match drawn pixels.
 */
#include "VelmarLogoClaimLayout.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "ofGraphics.h"
#include "ofMath.h"

namespace velmar_claim {

ClaimStep claimStepFor(VelmarLogoRenderer::Type type) {
    // A default step (nothing drawn, window 0 to 0) is what every unlisted type gets; the braces
    // follow the field order claim, texts, bottomLine, windowStart, windowEnd.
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
    // With radius 90: s is 112.5 and hole is 70, so the edge is -238.75 for most types and -98.75
    // for the Ending U.S.
    const float s = float(1.25 * radius);
    const float hole = float(7 * radius / 9);
    return type == VelmarLogoRenderer::EndingUS ? hole - 1.5f * s : -hole - 1.5f * s;
}

int claimAlpha(double t, float a, float b) {
    if (t > b) return 255;
    // Returning -1 before the window tells "not yet" apart from a transparent 0; with a 1.56 to
    // 1.84 window, t 1.7 maps to 0.5, and 127.5 truncates to 127.
    if (t >= a) return int(255 * ofMap(float(t), a, b, 0, 1, true));
    return -1;
}

bool claimRect(VelmarLogoRenderer::Type type, double radius, double frameHeight, const ofRectangle& mainBounds,
               ofRectangle& rect) {
    const float x0 = claimLeftEdge(type, radius);
    // x0 is negative for these types, so w is positive: an edge of -238.75 gives a width of 477.5.
    const float w = -2 * x0;
    if (!std::isfinite(mainBounds.width) || !std::isfinite(mainBounds.height) || mainBounds.width == 0 ||
        mainBounds.height == 0) {
        return false;
    }
    const float h = w * mainBounds.height / mainBounds.width;
    // Guards against a ratio that overflows to infinity or underflows to zero even when the bounds
    // themselves are usable.
    if (!std::isfinite(h) || h == 0) return false;
    if (type == VelmarLogoRenderer::EndingUS) {
        const float fh = float(frameHeight);
        // Bottom edge 0.4 of the frame height below the centre.
        const float y = float(frameHeight * -0.1) + fh * 0.5f - h;
        rect.set(x0, y, w, h);
    } else {
        // Every type but the Ending U.S. is centred vertically on the frame centre.
        rect.set(x0, -h / 2, w, h);
    }
    return true;
}

float dealerFontSize(float x0) {
    const float w = -2 * x0;
    // An edge of -238.75 gives 70 × 477.5 / 2500 × 1.18, about 15.78.
    return 70 * w / 2500 * 1.18f;
}

DealerTextLayout dealerTextLayout(VelmarLogoRenderer::Type type, float x0, float fh, float descender,
                                  float lineHeight) {
    DealerTextLayout layout;
    const float w = -2 * x0;
    layout.fontSize = dealerFontSize(x0);
    layout.rowStep = float(lineHeight * 0.96);
    // The descender is negative, so the box reaches from the baseline down past it by the full
    // font size plus the descent.
    layout.boxHeight = layout.fontSize - descender;
    layout.boxWidth = 800 * w / 2500;
    layout.lineWidth = w;
    const float step = layout.rowStep;
    // For the Dealership U.S. the phone row's baseline lands at 0.4 of the frame height; for other
    // types it lands at 0.5 of the frame height less two steps.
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

ofRectangle placedBounds(const ofRectangle& bounds, const ofRectangle& rect, const ofRectangle& main, float shiftY) {
    // No -main.y term here: callers pass it through shiftY, as claimBottom does, to match
    // drawClaim's translation.
    const float sx = rect.width / main.width;
    const float sy = rect.height / main.height;
    const float x0 = rect.x + (bounds.x - main.x) * sx;
    const float x1 = rect.x + (bounds.x + bounds.width - main.x) * sx;
    const float y0 = rect.y + (bounds.y + shiftY) * sy;
    const float y1 = rect.y + (bounds.y + bounds.height + shiftY) * sy;
    // min and fabs keep the width and height non-negative even when a scale is negative.
    return ofRectangle(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
}

float claimBottom(const ofRectangle& rect, const ofRectangle& mainBounds, const ofRectangle& line2Bounds) {
    float bottom = placedBounds(mainBounds, rect, mainBounds, -mainBounds.y).getBottom();
    // An empty second line has (0,0,0,0) bounds and must not pull the bottom up to the placed
    // origin.
    if (line2Bounds.width > 0 && line2Bounds.height > 0) {
        bottom = std::max(bottom, placedBounds(line2Bounds, rect, mainBounds, -mainBounds.y).getBottom());
    }
    return bottom;
}

float dealerRowGap(const DealerTextLayout& layout, const RowFontMetrics& font) {
    // With a row step of 18 and capitals 11 high, the gap is 7.
    return layout.rowStep - font.capHeight;
}

void keepRowsBelowClaim(DealerTextLayout& layout, float claimBottom, const RowFontMetrics& font, float fh) {
    if (layout.rows.empty() || !std::isfinite(claimBottom)) return;
    const float gap = std::max(0.0f, dealerRowGap(layout, font));
    const float ascender = font.ascender, descender = font.descender;
    const float first = layout.rows.front().baseline;
    float last = first;
    for (const DealerTextRow& row : layout.rows) last = std::max(last, row.baseline);
    const float wantedTop = claimBottom + gap;
    const float top = first - ascender;
    if (top >= wantedTop) return;
    const float floor = 0.45f * fh;
    // Worked case: claim bottom 100, gap 7, ascender 15, descender -4, baselines 110 to 164, fh
    // 500. The wanted top is 107 against a top of 95, so the shift is 12; 164 + 4 + 12 = 180 is
    // under the floor of 225, so every row moves down by 12.
    const float shift = wantedTop - top;
    if (last - descender + shift <= floor) {
        for (DealerTextRow& row : layout.rows) row.baseline += shift;
        return;
    }
    // Everything from the gap above the rows to the lowest descender scales
    // with the size; it must fit between the claim and the floor.
    const float block = gap + ascender + (last - first) - descender;
    // Getting here means claimBottom plus block exceeds the floor, so the scale is below 1. With
    // fh 400 (floor 180), claim bottom 150 and the numbers above: block 80, scale 0.375, first
    // baseline 158.25, last 178.5, lowest descender at 180.
    const float scale = block > 0 ? (floor - claimBottom) / block : 0;
    if (!(scale > 0) || !std::isfinite(scale)) return;  // no room at all: the frame keeps the rows where they were
    const float firstBaseline = claimBottom + scale * (gap + ascender);
    for (DealerTextRow& row : layout.rows) row.baseline = firstBaseline + scale * (row.baseline - first);
    // Box width is left as it is; only the vertical measures and the size shrink.
    layout.fontSize *= scale;
    layout.rowStep *= scale;
    layout.boxHeight *= scale;
}

namespace {

// Widths that cannot be measured take no room.
float usableWidth(float width) { return std::isfinite(width) && width > 0 ? width : 0; }

// A scaled line falls short of the exact fit by this share, so that its
// glyph advances, added up again at the smaller size, still fit.
constexpr float kFitMargin = 1e-4f;

// The field draws a right-aligned text at x + width; this x keeps that sum
// on the line's end.
float xEndingAt(float right, float width) {
    float x = right - width;
    // Float rounding can make right - width + width miss right by an ulp; a few one-ulp steps of x
    // toward the error's correction restore the sum.
    for (int i = 0; i < 4 && x + width != right; ++i) {
        x = std::nextafter(x, x + width > right ? -INFINITY : INFINITY);
    }
    return x;
}

// A left-aligned and a right-aligned row on one line: where their boxes,
// each at least its text's width, would reach into each other, both end
// halfway between the texts.
void meetBetween(DealerRowFit& left, DealerRowFit& right, float leftText, float rightText) {
    const float end = right.box.x + right.box.width;
    const float leftEnd = left.box.x + std::max(left.box.width, leftText);
    const float rightStart = end - std::max(right.box.width, rightText);
    const float textsEnd = left.box.x + leftText, textsStart = end - rightText;
    // Nothing is split when the boxes do not overlap, or when the texts themselves overlap and no
    // point lies between them.
    if (leftEnd <= rightStart || textsEnd > textsStart) return;
    // A line from 0 to 300 with both boxes 200 wide and texts 100 and 120 wide: the texts end at
    // 100 and start at 180, so both boxes meet at 140.
    const float split = (textsEnd + textsStart) / 2;
    left.box.width = split - left.box.x;
    right.box.width = end - split;
    right.box.x = xEndingAt(end, right.box.width);
}

}  // namespace

std::vector<DealerRowFit> fitDealerRows(const DealerTextLayout& layout, const std::vector<float>& widths,
                                        float spaceWidth) {
    const size_t n = layout.rows.size();
    std::vector<DealerRowFit> fits(n);
    std::vector<float> text(n, 0);
    for (size_t i = 0; i < n; ++i) {
        fits[i].fontSize = layout.fontSize;
        fits[i].box = ofRectangle(layout.rows[i].x, layout.rows[i].baseline, layout.boxWidth, layout.boxHeight);
        // Rows without a measured width count as empty text.
        if (i < widths.size()) text[i] = usableWidth(widths[i]);
    }
    const float space = usableWidth(spaceWidth);
    const bool room = std::isfinite(layout.lineWidth) && layout.lineWidth > 0;
    std::vector<bool> placed(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (placed[i]) continue;
        std::vector<size_t> line;
        for (size_t j = i; j < n; ++j) {
            // Rows join a line only on exactly equal baselines; dealerTextLayout gives the phone
            // and website the same one, and keepRowsBelowClaim moves them alike.
            if (!placed[j] && layout.rows[j].baseline == layout.rows[i].baseline) {
                line.push_back(j);
                placed[j] = true;
            }
        }
        // line always holds at least row i, so the count of spaces cannot wrap below zero.
        float needed = space * float(line.size() - 1);
        for (size_t j : line) needed += text[j];
        // Phone 260, website 230, space 4 against a width of 477.5: 494 is needed, so the scale is
        // 477.5 / 494 × 0.9999, about 0.9665.
        const float scale = room && needed > layout.lineWidth ? layout.lineWidth / needed * (1 - kFitMargin) : 1;
        if (scale < 1) {
            for (size_t j : line) {
                fits[j].fontSize = layout.fontSize * scale;
                fits[j].box.height = layout.boxHeight * scale;
            }
        }
        if (line.size() == 2 && layout.rows[line[0]].align == kui::H_ALIGN_LEFT &&
            layout.rows[line[1]].align == kui::H_ALIGN_RIGHT) {
            // The scaled text widths are passed, so the split falls between the texts as they are
            // drawn.
            meetBetween(fits[line[0]], fits[line[1]], text[line[0]] * scale, text[line[1]] * scale);
        }
    }
    return fits;
}

namespace {

void drawList(std::vector<ofPath>& paths, float alpha) {
    for (ofPath& path : paths) {
        ofColor color = path.getFillColor();
        // Only alpha is replaced; the path keeps its own colour channels, so later calls read the
        // same colour back.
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
    // The outer transform maps the main list's units into rect; the inner one below shifts the
    // main and second lines by the main origin and is popped so the bottom line gets its own
    // shift.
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
        // Solving rect.y + (low.y + low.height + ty) × rect.height / main.height = 0.45 fh for the
        // shift ty gives this expression.
        ofTranslate(-main.x, main.height * (0.45f * fh - rect.y) / rect.height - low.y - low.height);
        drawList(claim.paths[VelmarLogoClaim::Bottom], alpha);
    }
    ofPopMatrix();
}

}  // namespace velmar_claim
