#pragma once
// Where the claim and the dealer texts go after the rings: per type the
// fade-in window, the claim rectangle beside the rings and the rows of
// dealer text, all relative to the frame centre (y down).
#include <vector>

#include "KuiTypes.h"
#include "MaskMetrics.h"
#include "VelmarLogoClaim.h"
#include "VelmarLogoRenderer.h"
#include "ofRectangle.h"

namespace velmar_claim {

struct ClaimStep {
    bool claim = false;       // draws the claim file
    bool texts = false;       // draws the dealer texts
    bool bottomLine = false;  // also the claim's bottom line
    float windowStart = 0;    // fade-in window, seconds of clip time
    float windowEnd = 0;
};
// Types without either (Opener, Short Version, unknown values) have no claim step.
ClaimStep claimStepFor(VelmarLogoRenderer::Type type);

// Left edge of the claim rectangle: the left (or, for the Ending U.S., the
// right) edge of the leftmost ring's hole. The rectangle is centred, so its
// width is twice the negated edge.
float claimLeftEdge(VelmarLogoRenderer::Type type, double radius);

// Opacity 0 to 255 at clip time t for the window [a, b]; -1 before it.
int claimAlpha(double t, float a, float b);

// The claim rectangle for the type, keeping the main list's aspect ratio.
// False when the main bounds have no usable size: the claim is skipped then.
bool claimRect(VelmarLogoRenderer::Type type, double radius, double frameHeight, const ofRectangle& mainBounds,
               ofRectangle& rect);

struct DealerTextRow {
    int field = 0;  // index into the dealer fields
    float x = 0;
    float baseline = 0;
    bool bold = false;
    kui::HorizontalAlign align = kui::H_ALIGN_LEFT;
};
struct DealerTextLayout {
    float fontSize = 0;
    float rowStep = 0;
    float boxWidth = 0;
    float boxHeight = 0;
    float lineWidth = 0;  // the claim rectangle's width, which every line must fit
    std::vector<DealerTextRow> rows;
};
// The five rows for a claim edge x0 in a frame of height fh, from the
// vertical metrics of the bold dealer font at the layout's size.
float dealerFontSize(float x0);
DealerTextLayout dealerTextLayout(VelmarLogoRenderer::Type type, float x0, float fh, float descender,
                                  float lineHeight);

// A list's bounds placed as drawClaim places them: x and y from the list's
// own coordinates through the claim's scale (main into rect), then shifted
// by shiftY in the list's units.
ofRectangle placedBounds(const ofRectangle& bounds, const ofRectangle& rect, const ofRectangle& main, float shiftY);

// The lowest point of the claim's main and second lines as drawClaim draws
// them into rect (the second line may reach below the main list's bounds).
float claimBottom(const ofRectangle& rect, const ofRectangle& mainBounds, const ofRectangle& line2Bounds);

// The bold dealer font's vertical extents at the layout's size, in frame
// units: ascender (positive), descender (negative), line height and the
// height of its capitals.
struct RowFontMetrics {
    float ascender = 0, descender = 0, lineHeight = 0, capHeight = 0;
};

// The clear space the eye sees between two rows: from one row's baseline to
// the tops of the next row's capitals.
float dealerRowGap(const DealerTextLayout& layout, const RowFontMetrics& font);

// Keeps the rows clear of a claim that ends at claimBottom (frame
// coordinates): the first row's ascender (which also tops accented
// capitals) stays at least one row gap below it. Rows that reach it move
// down, as far as their lowest descender may go, 0.45 of the frame height
// below the centre (where the bottom line of the claim types ends); rows
// that cannot fit there shrink alike (size, step, box height) until they fit
// between the claim and that line. font holds the metrics at the layout's size.
void keepRowsBelowClaim(DealerTextLayout& layout, float claimBottom, const RowFontMetrics& font, float fh);

// One row as it is drawn: its font size and the box handed to the text
// field (anchor x, baseline, planned width, height).
struct DealerRowFit {
    float fontSize = 0;
    ofRectangle box;
};
// Fits the rows into the claim rectangle's width. widths are the rows'
// texts measured at the layout's size, in row order; spaceWidth is a space
// at that size. Rows on one baseline form one line, a space apart: the
// phone from the left edge, the website up to the right edge. A line that
// fits keeps the layout's size and boxes; a wider one is drawn just small
// enough to fit, its texts alike, box heights following the size. Boxes of
// one line that would reach into each other meet halfway between the texts,
// so a click lands on the text under it.
std::vector<DealerRowFit> fitDealerRows(const DealerTextLayout& layout, const std::vector<float>& widths,
                                        float spaceWidth);

// Draws the main and second-line lists scaled into rect, and with bottom the
// bottom line with its lower edge 0.45 of the frame height below the centre;
// every path in its own fill colour at the given opacity.
void drawClaim(MaskMetrics& metrics, VelmarLogoClaim& claim, ofRectangle rect, float alpha, bool bottom);

}  // namespace velmar_claim
