// The claim and the dealer texts that fade in after the rings.
#include <GL/glew.h>

#include "VelmarLogoClaimLayout.h"
#include "VelmarLogoFramePlan.h"
#include "VelmarLogoRenderer.h"
#include "ofGraphics.h"

using namespace velmar_claim;

void VelmarLogoRenderer::drawClaimStep(MaskMetrics& metrics, double time) {
    drawClaimPlan(metrics, velmar_frame::planClaim(type, metrics, claimSvg.bounds[VelmarLogoClaim::Main], look.whiteRings,
                                                   time, velmar_frame::toolkitDealerFontMetrics));
}

void VelmarLogoRenderer::drawClaimPlan(MaskMetrics& metrics, const velmar_frame::ClaimPlan& plan) {
    if (!plan.runs) return;
    ofPushMatrix();
    ofTranslate(float(metrics.frameWidth) / 2, float(metrics.frameHeight) / 2);
    ofEnableAlphaBlending();
    if (plan.alpha > 0) {
        if (plan.claim) drawClaim(metrics, claimSvg, plan.rect, float(plan.alpha), plan.bottomLine);
        if (plan.texts) {
            const DealerTextLayout& layout = plan.textLayout;
            const std::vector<DealerField>& fields = dealerFields();
            for (const DealerTextRow& row : layout.rows) {
                const DealerField& f = fields[size_t(row.field)];
                ui.textField(f.key, f.label, f.defaultValue,
                             ofRectangle(row.x, row.baseline, layout.boxWidth, layout.boxHeight), plan.textColor,
                             layout.fontSize, row.bold, row.align);
            }
        }
    }
    ofSetColor(255);
    ofPopMatrix();
}
