#include "Image.h"

#include "Helpers.h"
#include "ofGraphics.h"
#include "ofImage.h"

namespace kui {

Image::Image(std::string path, float x, float y, float width, float height) : Container(x, y, width, height) {
    ofLoadImage(texture, path);
}

const ofBaseDraws* Image::source() const {
    if (drawable) return drawable;
    return texture.isAllocated() ? &texture : nullptr;
}

ofRectangle Image::getDrawRect() {
    const ofBaseDraws* src = source();
    if (!src) return ofRectangle(0, 0, 0, 0);
    const float w = src->getWidth(), h = src->getHeight();
    if (!(w > 0) || !(h > 0)) return ofRectangle(0, 0, 0, 0);
    const float imageAspect = w / h;
    const float viewAspect = width / height;
    float scale = 1;
    if (scaleMode == SCALE_FIT) {
        scale = imageAspect > viewAspect ? width / w : height / h;
    } else if (scaleMode == SCALE_FILL) {
        scale = imageAspect > viewAspect ? height / h : width / w;
    }
    return Helpers::alignBox(this, w * scale, h * scale, horizontalAlign, verticalAlign);
}

void Image::draw() {
    const ofBaseDraws* src = source();
    if (!src) return;
    ofRectangle r = getDrawRect();
    if (r.width == 0 && r.height == 0) return;
    ofSetColor(fg);
    src->draw(r);
}

void Image::autoHeight() {
    ofRectangle r = getDrawRect();
    // Nothing to draw gives no aspect ratio to apply.
    if (!(r.width > 0) || !(r.height > 0)) return;
    if (r.width < width) height = width * r.height / r.width;
}

}  // namespace kui
