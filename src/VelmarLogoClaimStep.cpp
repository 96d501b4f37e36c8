// The claim and the dealer texts that fade in after the rings.
#include <GL/glew.h>

#include "Helpers.h"
#include "VelmarLogoClaimLayout.h"
#include "VelmarLogoRenderer.h"
#include "ofGraphics.h"

using namespace velmar_claim;

// Draws only when the type's step has a claim or texts. The translation puts the origin at the
// frame's centre, so x0 and the claim rectangle are measured from there.
void VelmarLogoRenderer::drawClaimStep(MaskMetrics& metrics, double time) {
    const ClaimStep step = claimStepFor(type);
    if (!step.claim && !step.texts) return;
    const float fw = float(metrics.frameWidth);
    const float fh = float(metrics.frameHeight);
    ofPushMatrix();
    ofTranslate(fw / 2, fh / 2);
    const float x0 = claimLeftEdge(type, metrics.radius);
    ofEnableAlphaBlending();
    // Alpha comes from the time within the step's window. At 0 nothing is drawn, but the matrix
    // push and pop and the colour reset still run.
    const int alpha = claimAlpha(time, step.windowStart, step.windowEnd);
    if (alpha > 0) {
        ofRectangle rect;
        // A claim without a usable main list is left out of this frame.
        if (step.claim && claimRect(type, metrics.radius, fh, claimSvg.bounds[VelmarLogoClaim::Main], rect)) {
            drawClaim(metrics, claimSvg, rect, float(alpha), step.bottomLine);
        }
        if (step.texts) drawDealerTexts(x0, fh, alpha);
    }
    // Resets the draw colour to opaque white, whatever the claim or the texts set, before the
    // matrix is restored.
    ofSetColor(255);
    ofPopMatrix();
}

void VelmarLogoRenderer::drawDealerTexts(float x0, float frameHeight, int alpha) {
    // The font size follows from the claim's left edge x0, and the same x0 places the rows.
    const float size = dealerFontSize(x0);
    // The bold font's metrics space every row.
    const ofxFontStashStyle style = kui::Helpers::getStyle("fonts/VelmarType-ExtendedBold_4.03.ttf", size);
    float ascender = 0, descender = 0, lineHeight = 0;
    kui::Helpers::getFontStash()->getVerticalMetrics(style, ascender, descender, lineHeight);
    const DealerTextLayout layout = dealerTextLayout(type, x0, frameHeight, descender, lineHeight);
    // The text is white on white rings and black otherwise, at the step's alpha.
    const ofColor color(whiteRings ? 255.0f : 0.0f, float(alpha));
    const std::vector<DealerField>& fields = dealerFields();
    for (const DealerTextRow& row : layout.rows) {
        // Each row names its field by index into dealerFields(); that field supplies the key,
        // label and default shown in the text box.
        const DealerField& f = fields[size_t(row.field)];
        ui.textField(f.key, f.label, f.defaultValue, ofRectangle(row.x, row.baseline, layout.boxWidth, layout.boxHeight),
                     color, layout.fontSize, row.bold, row.align);
    }
}
