// Drawing one settings-backed text through the shared font stash.
#include <GL/glew.h>

#include "Helpers.h"
#include "KuiConfig.h"
#include "Root.h"
#include "VelmarLogoRendererUi.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"

namespace {

// Both measuring and drawing build their style here, so the width measured matches the font
// actually drawn: the bold or the normal face at the given size.
ofxFontStashStyle fieldStyle(float fontSize, bool bold) {
    return kui::Helpers::getStyle(
        bold ? "fonts/VelmarType-ExtendedBold_4.03.ttf" : "fonts/VelmarType-ExtendedNormal_4.03.ttf", fontSize);
}

}  // namespace

float fieldTextWidth(const std::string& text, float fontSize, bool bold) {
    return kui::Helpers::getFontStash()->getTextBounds(text, fieldStyle(fontSize, bold), 0, 0).width;
}

void VelmarLogoRendererUi::textField(const std::string& key, const std::string& label, const std::string& defaultValue,
                                     ofRectangle rect, ofColor color, float fontSize, bool bold,
                                     kui::HorizontalAlign align) {
    // Read before drawing so fieldBoxInWindow can map the field's rectangle, given in the current
    // coordinates, into window coordinates.
    const glm::mat4 modelView = ofGetCurrentMatrix(OF_MATRIX_MODELVIEW);
    const bool right = align == kui::H_ALIGN_RIGHT;
    ofxFontStashStyle style = fieldStyle(fontSize, bold);
    // Right alignment anchors the text at the rectangle's right edge (see the draw call), and
    // baseline alignment makes rect.y the baseline rather than the top.
    style.alignment = right ? (FONS_ALIGN_RIGHT | FONS_ALIGN_BASELINE) : (FONS_ALIGN_LEFT | FONS_ALIGN_BASELINE);
    style.color = color;
    const std::string& text = getCachedSetting(key, defaultValue);

    // Only the width is used, so the style built inside without alignment or colour gives the same
    // result.
    const float measured = fieldTextWidth(text, fontSize, bold);
    kui::Helpers::getFontStash()->draw(text, style, right ? rect.x + rect.width : rect.x, rect.y);

    const float scale = kui::KuiConfig::scaleFactor;
    const kui::Root* root = kui::Root::INSTANCE;
    // Without a Root the UI size is the window size over the scale factor, e.g. a 1920-pixel
    // window at scale 2 gives 960.
    const float rootWidth = root ? root->width : float(ofGetWidth()) / scale;
    const float rootHeight = root ? root->height : float(ofGetHeight()) / scale;
    const ofRectangle box =
        fieldBoxInWindow(rect, measured, align, fontSize, &modelView[0][0], scale, rootWidth, rootHeight);
    // Each call appends one entry, holding the field's settings key, default and box in window
    // coordinates.
    elements.push_back({key, label, defaultValue, box, color, fontSize, bold});
}

// Only the style's fontID is passed on, so the size 0 given here has no effect.
std::vector<uint32_t> fieldMissingCharacters(const std::string& text, bool bold) {
    return kui::Helpers::getFontStash()->getMissingCharacters(text, fieldStyle(0, bold).fontID);
}
