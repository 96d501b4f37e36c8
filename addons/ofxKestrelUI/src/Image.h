#pragma once
// A picture inside the view: a texture loaded from a file, or any drawable
// the caller hands over, scaled to fit, to fill or at its own size.
#include <string>

#include "Container.h"
#include "KuiTypes.h"
#include "ofBaseDraws.h"
#include "ofTexture.h"

namespace kui {

class Image : public Container {
public:
    enum ScaleMode { SCALE_FIT = 0, SCALE_FILL = 1, SCALE_NONE = 2 };

    // path is used as given (already resolved by the caller).
    Image(std::string path, float x, float y, float width, float height);

    // Drawn instead of the texture when set; not owned.
    ofBaseDraws* drawable = nullptr;
    ofTexture texture;
    HorizontalAlign horizontalAlign = H_ALIGN_CENTER;
    VerticalAlign verticalAlign = V_ALIGN_MIDDLE;
    // 0 fit inside, 1 fill, anything else the source's own size.
    int scaleMode = SCALE_FIT;

    void update() override {}
    void draw() override;
    void touchDown(ofTouchEventArgs&) override {}
    void touchMoved(ofTouchEventArgs&) override {}
    void touchUp(ofTouchEventArgs&) override {}
    void touchDoubleTap(ofTouchEventArgs&) override {}
    // Grows the height so the picture spans the full width at its aspect ratio.
    virtual void autoHeight();

    // Where the source is drawn, in the view's coordinates; all zero when
    // there is nothing to draw.
    ofRectangle getDrawRect();

private:
    const ofBaseDraws* source() const;
};

}  // namespace kui
