// The claim and the dealer texts that fade in after the rings.
#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "VelmarLogoClaimLayout.h"
#include "VelmarLogoFramePlan.h"
#include "VelmarLogoRenderer.h"
#include "ofGraphics.h"

using namespace velmar_claim;

namespace {

// Measures each row's text at the layout's size and draws it at the size
// that fits its line.
void drawDealerRows(VelmarLogoRendererUi& ui, const DealerTextLayout& layout, const ofColor& color) {
    const std::vector<DealerField>& fields = dealerFields();
    std::vector<float> widths;
    for (const DealerTextRow& row : layout.rows) {
        const DealerField& f = fields[size_t(row.field)];
        widths.push_back(fieldTextWidth(getCachedSetting(f.key, f.defaultValue), layout.fontSize, row.bold));
    }
    // The wider of the two fonts' spaces keeps the phone and the website apart.
    const float space =
        std::max(fieldTextWidth(" ", layout.fontSize, false), fieldTextWidth(" ", layout.fontSize, true));
    const std::vector<DealerRowFit> fits = fitDealerRows(layout, widths, space);
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        const DealerTextRow& row = layout.rows[i];
        const DealerField& f = fields[size_t(row.field)];
        ui.textField(f.key, f.label, f.defaultValue, fits[i].box, color, fits[i].fontSize, row.bold, row.align);
    }
}

}  // namespace

void VelmarLogoRenderer::drawClaimStep(MaskMetrics& metrics, double time) {
    drawClaimPlan(metrics, velmar_frame::planClaim(type, metrics, claimSvg, look.whiteRings, time,
                                                   velmar_frame::toolkitDealerFontMetrics));
}

void VelmarLogoRenderer::drawClaimPlan(MaskMetrics& metrics, const velmar_frame::ClaimPlan& plan) {
    if (!plan.runs) return;
    ofPushMatrix();
    ofTranslate(float(metrics.frameWidth) / 2, float(metrics.frameHeight) / 2);
    ofEnableAlphaBlending();
    if (plan.alpha > 0) {
        if (plan.claim) drawClaim(metrics, claimSvg, plan.rect, float(plan.alpha), plan.bottomLine);
        if (plan.texts) drawDealerRows(ui, plan.textLayout, plan.textColor);
    }
    ofSetColor(255);
    ofPopMatrix();
}
