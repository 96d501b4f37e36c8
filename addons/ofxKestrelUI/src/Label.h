#pragma once
// One run of text in the shared font stash, aligned inside the view and
// shortened with "..." when it does not fit. Measured on commit only.
#include <functional>
#include <string>

#include "Container.h"
#include "KuiTypes.h"
#include "ofRectangle.h"
#include "ofxFontStashStyle.h"

namespace kui {

class Label : public Container {
public:
    Label(std::string text, float x, float y, float width, float height);

    HorizontalAlign horizontalAlign = H_ALIGN_LEFT;
    VerticalAlign verticalAlign = V_ALIGN_MIDDLE;
    std::string text;
    int fontSize;
    std::string fontName;
    bool ellipsisMode = true;
    bool useMHeight = true;
    Inset inset;
    // Relative to the text origin on the baseline.
    ofRectangle boundingBox;
    std::string displayText;
    ofxFontStashStyle style;

    void update() override;
    void draw() override;
    void drawBackground() override;
    void layout() override;

    // The sizing forms set width/height directly, without a parent layout pass.
    virtual void sizeToFit(float extraWidth = 0, float extraHeight = 0);
    virtual void sizeToFitWidth(float extraWidth = 0);
    virtual void sizeToFitHeight(float extraHeight = 0);
    virtual void setText(const std::string& newText);
    virtual std::string& getText();
    virtual void commit();
    // The text box grown by margins (CSS order), in the label's coordinates.
    virtual ofRectangle box(float all);
    virtual ofRectangle box(float vertical, float horizontal);
    virtual ofRectangle box(float top, float horizontal, float bottom);
    virtual ofRectangle box(float top, float right, float bottom, float left);

    // How every label measures text; replaceable so metrics can be pinned down.
    using TextMeasure = std::function<ofRectangle(const std::string& text, const ofxFontStashStyle& style)>;
    static TextMeasure measureText;
    static ofRectangle measureWithFontStash(const std::string& text, const ofxFontStashStyle& style);

private:
    void shortenToFit(float availableWidth);
};

}  // namespace kui
