#include "Image.h"

#include <memory>

#include "Helpers.h"
#include "ofGraphics.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofThreadStart.h"

namespace kui {

namespace {
// The same picture with a fourth, opaque channel: a software GL driver
// uploads four channels as a plain copy but converts three pixel by pixel
// on the GL thread.
ofPixels withOpaqueAlpha(const ofPixels& rgb) {
    ofPixels rgba;
    rgba.allocate(rgb.getWidth(), rgb.getHeight(), size_t(4));
    const unsigned char* from = rgb.getData();
    unsigned char* to = rgba.getData();
    for (size_t i = 0, n = rgb.getWidth() * rgb.getHeight(); i < n; ++i, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
    }
    return rgba;
}
}  // namespace

Image::Image(std::string path, float x, float y, float width, float height, Loading loading)
    : Container(x, y, width, height) {
    if (loading == Loading::Now || !ofLoadImageSize(path, fileWidth, fileHeight)) {
        // A file that cannot be read fails here, logged by the loader, as a direct load does.
        ofLoadImage(texture, path);
        return;
    }
    auto decoded = std::make_shared<std::promise<ofPixels>>();
    std::string failure;
    const bool started = ofStartThread(decoder, "picture decoder", [path, decoded] {
        ofPixels pixels;
        if (!ofLoadImage(pixels, path)) pixels.clear();
        decoded->set_value(pixels.getNumChannels() == 3 ? withOpaqueAlpha(pixels) : pixels);
    }, failure);
    if (started) {
        pendingPixels = decoded->get_future();
        return;
    }
    // No thread to be had (the process limit): read it now, as a direct load does.
    ofLogNotice("kui::Image") << path << ": " << failure << "; read at once";
    ofLoadImage(texture, path);
}

Image::~Image() {
    if (decoder.joinable()) decoder.join();
}

void Image::takeDecodedPicture() {
    if (!pendingPixels.valid() || pendingPixels.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    ofPixels pixels = pendingPixels.get();
    if (decoder.joinable()) decoder.join();
    if (pixels.isAllocated()) texture.loadData(pixels);
}

float Image::pictureWidth() const { return texture.isAllocated() ? texture.getWidth() : float(fileWidth); }
float Image::pictureHeight() const { return texture.isAllocated() ? texture.getHeight() : float(fileHeight); }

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
    takeDecodedPicture();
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
