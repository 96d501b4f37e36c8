/*
 * Creates, fills, reads back and draws one 2D texture whose GL name is held in a shared Handle, so
 * copies share a texture and the last one to let go deletes it. allocate creates the ofTextureData
 * record that the other methods read. loadData reallocates through allocate when the size or
 * format changes, and drawing binds unit 0, emits one quad and unbinds.
 */
#include "ofTexture.h"

#include <GL/glew.h>

#include <vector>

#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"

// Owns the GL name; deleted when the last sharing texture lets go.
struct ofTexture::Handle {
    // An id of 0 means no texture was generated, so the destructor deletes nothing.
    GLuint id = 0;
    ~Handle() {
        if (id && ofIsGLContextCurrent()) glDeleteTextures(1, &id);
    }
};

ofTexture::~ofTexture() = default;

void ofTexture::allocate(int width, int height, int glInternalFormat) {
    // A bad size or a missing context returns before clear(), so the existing texture stays as it
    // was.
    if (width <= 0 || height <= 0) {
        ofLogError("ofTexture") << "allocate: invalid size " << width << " x " << height;
        return;
    }
    if (!ofIsGLContextCurrent()) {
        ofLogError("ofTexture") << "allocate: no OpenGL context";
        return;
    }
    // The flip flag is the only field carried over, because it describes how data will be stored,
    // not the storage itself.
    bool flip = data.bFlipTexture;
    // Releases only this copy's share; copies still holding the old Handle keep the old texture.
    clear();
    handle = std::make_shared<Handle>();
    glGenTextures(1, &handle->id);
    data = ofTextureData();
    data.bFlipTexture = flip;
    data.textureID = handle->id;
    data.glInternalFormat = glInternalFormat;
    data.width = data.tex_w = float(width);
    data.height = data.tex_h = float(height);
    // The storage has exactly the requested size, so the largest texture coordinate is 1 in both
    // directions.
    data.tex_t = data.tex_u = 1.0f;

    const GLenum format = GLenum(ofGetGLFormatFromInternal(glInternalFormat));
    glBindTexture(GL_TEXTURE_2D, handle->id);
    // A null data pointer gives storage whose contents are undefined until loadData fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, glInternalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    data.bAllocated = true;
}

void ofTexture::allocate(const ofPixels& pixels) {
    allocate(int(pixels.getWidth()), int(pixels.getHeight()),
             ofGetGLInternalFormatFromChannels(int(pixels.getNumChannels())));
}

void ofTexture::clear() {
    handle.reset();
    data = ofTextureData();
}

void ofTexture::loadData(const unsigned char* pixels, int width, int height, int glFormat) {
    if (!pixels || width <= 0 || height <= 0) return;
    if (!ofIsGLContextCurrent()) {
        ofLogError("ofTexture") << "loadData: no OpenGL context";
        return;
    }
    const int channels = ofGetNumChannelsFromGLFormat(glFormat);
    // Reallocates when the texture is unallocated, when its size differs, or when its stored
    // format maps to a different GL format from the incoming channels, for example RGB data
    // arriving for an RGBA texture.
    if (!isAllocated() || int(data.width) != width || int(data.height) != height ||
        ofGetGLFormatFromInternal(data.glInternalFormat) != ofGetGLFormatFromInternal(
                                                                ofGetGLInternalFormatFromChannels(channels))) {
        allocate(width, height, ofGetGLInternalFormatFromChannels(channels));
        if (!isAllocated()) return;
    }
    // The unpack alignment is saved and restored around the upload; with the default of 4, a
    // 5-pixel RGB row of 15 bytes would be read as 16.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows are tightly packed, any width
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GLenum(glFormat), GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
}

void ofTexture::loadData(const ofPixels& pixels) {
    if (!pixels.isAllocated()) return;
    const int channels = int(pixels.getNumChannels());
    // The channel count picks the GL format: 4 gives RGBA, 3 RGB, 2 luminance-alpha, and anything
    // else luminance.
    const GLenum format = channels == 4 ? GL_RGBA : channels == 3 ? GL_RGB : channels == 2 ? GL_LUMINANCE_ALPHA : GL_LUMINANCE;
    loadData(pixels.getData(), int(pixels.getWidth()), int(pixels.getHeight()), int(format));
}

bool ofTexture::readToPixels(ofPixels& pixels) const {
    if (!isAllocated() || !ofIsGLContextCurrent()) return false;
    const GLenum format = GLenum(ofGetGLFormatFromInternal(data.glInternalFormat));
    const int channels = ofGetNumChannelsFromGLFormat(int(format));
    pixels.allocate(size_t(data.width), size_t(data.height), size_t(channels));
    GLint previousAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.getData());
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    // Textures stored bottom row first are mirrored so the result has its first row on top.
    if (data.bFlipTexture) pixels.mirror(true, false);
    return true;
}

void ofTexture::draw(float x, float y, float w, float h) const {
    drawSubsection(x, y, w, h, 0, 0, data.width, data.height);
}

void ofTexture::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh) const {
    if (!isAllocated() || !ofIsGLContextCurrent()) return;
    // In centre mode, (x, y) is the middle of the quad and is moved to its top-left corner.
    if (ofGetRectMode() == OF_RECTMODE_CENTER) {
        x -= w * 0.5f;
        y -= h * 0.5f;
    }
    ofVec2f t0 = getCoordFromPoint(sx, sy);
    ofVec2f t1 = getCoordFromPoint(sx + sw, sy + sh);
    // On the y-down screen a texture stored bottom row first (a framebuffer's)
    // is read from its last row at the top edge.
    if (data.bFlipTexture == ofIsVFlipped()) std::swap(t0.y, t1.y);
    bind(0);
    glBegin(GL_TRIANGLE_FAN);
    glTexCoord2f(t0.x, t0.y);
    glVertex2f(x, y);
    glTexCoord2f(t1.x, t0.y);
    glVertex2f(x + w, y);
    glTexCoord2f(t1.x, t1.y);
    glVertex2f(x + w, y + h);
    glTexCoord2f(t0.x, t1.y);
    glVertex2f(x, y + h);
    glEnd();
    unbind(0);
}

void ofTexture::bind(int textureUnit) const {
    if (!isAllocated() || !ofIsGLContextCurrent()) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + textureUnit));
    // Enables GL_TEXTURE_2D on that unit and sets GL_MODULATE so the current colour tints the
    // texture; unbind disables it again.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glActiveTexture(GL_TEXTURE0);
}

void ofTexture::unbind(int textureUnit) const {
    if (!ofIsGLContextCurrent()) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + textureUnit));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
}

void ofTexture::setTextureWrap(int wrapModeHorizontal, int wrapModeVertical) {
    if (!isAllocated() || !ofIsGLContextCurrent()) return;
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapModeHorizontal);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapModeVertical);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ofTexture::setTextureMinMagFilter(int minFilter, int magFilter) {
    if (!isAllocated() || !ofIsGLContextCurrent()) return;
    glBindTexture(GL_TEXTURE_2D, data.textureID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
}

ofVec2f ofTexture::getCoordFromPoint(float xPos, float yPos) const {
    // An unallocated texture gives (0, 0) instead of dividing by zero.
    if (data.tex_w <= 0 || data.tex_h <= 0) return ofVec2f(0, 0);
    // Divides the pixel position by the allocated size and scales by the largest coordinate: x =
    // 64 of 256 with tex_t = 1 gives 0.25.
    return ofVec2f(xPos / data.tex_w * data.tex_t, yPos / data.tex_h * data.tex_u);
}

ofVec2f ofTexture::getCoordFromPercent(float xPercent, float yPercent) const {
    return ofVec2f(xPercent * data.tex_t, yPercent * data.tex_u);
}
