/*
 * Reads a BGRA texture back from the GPU into a CPU buffer, then packs it into Y, U and V planes
 * laid end to end with yuv420::packBottomUpBgra. Call setup first; each later copyPicture refills
 * the buffer that packPlanes converts.
 */
#include "YuvPlaneConverter.h"

#include "TextureAccess.h"
#include "ofGLUtils.h"

bool YuvPlaneConverter::fits(int width, int height) {
    // setup refuses any other size.
    return width > 0 && height > 0 && width % 8 == 0 && height % 4 == 0;
}

void YuvPlaneConverter::clear() {
    ready = false;
    rows.clear();
    // Releasing the capacity as well frees the whole read-back buffer between renders.
    rows.shrink_to_fit();
}

bool YuvPlaneConverter::setup(int w, int h, const int* coefficients, bool fullRange) {
    clear();
    if (!fits(w, h) || !coefficients) return false;
    width = w;
    height = h;
    weights = yuv420::weightsFor(coefficients, fullRange);
    rows.resize(size_t(width) * size_t(height) * 4);
    ready = true;
    return true;
}

bool YuvPlaneConverter::copyPicture(const ofTexture& picture) {
    // Needs a current GL context and a texture of exactly the set-up size.
    if (!ready || !picture.isAllocated() || int(picture.getWidth()) != width || int(picture.getHeight()) != height ||
        !ofIsGLContextCurrent())
        return false;
    readTexturePixels(picture.getTextureId(), GL_BGRA, 4, 0, rows.data());
    return true;
}

void YuvPlaneConverter::packPlanes(uint8_t* destination) const {
    // Does nothing before a successful setup.
    if (!ready || !destination) return;
    yuv420::packBottomUpBgra(rows.data(), ptrdiff_t(width) * 4, width, height, weights, destination);
}
