#include "FrameCapture.h"

#include <GL/glew.h>

#include "PictureScaler.h"
#include "StageTimer.h"
#include "SwsColorSpace.h"
#include "TextureAccess.h"
#include "TranscoderFailures.h"
#include "TranscoderMessages.h"
#include "ofGLUtils.h"
#include "ofGraphics.h"

namespace messages = transcoder::messages;

namespace {
constexpr int kFramebufferSamples = 8;
}  // namespace

FrameCapture::FrameCapture(TranscoderFailures& failures) : failures(failures) {}

bool FrameCapture::allocate(const Settings& s) {
    width = s.width;
    height = s.height;
    withAlpha = s.withAlpha;
    readsImages = s.readsImages;
    ofFboSettings settings;
    settings.width = width;
    settings.height = height;
    settings.internalformat = withAlpha ? GL_RGBA8 : GL_RGB;
    // Nothing a render draws tests depth or stencil, and without those
    // buffers each frame's clear writes half the memory.
    settings.useDepth = false;
    settings.useStencil = false;
    settings.numSamples = s.multisampleOnRequest ? 0 : kFramebufferSamples;
    regions.clear();
    if (!fbo.allocate(settings)) return failures.report(messages::kNoFrameBuffer);
    if (s.multisampleOnRequest && !regions.allocate(fbo.getTexture(), kFramebufferSamples)) {
        settings.numSamples = kFramebufferSamples;
        if (!fbo.allocate(settings)) return failures.report(messages::kNoFrameBuffer);
    }
    fbo.begin();
    ofClear(0, 0);
    fbo.end();
    // The encoder is told limited range in the footage's colour space.
    readBackLayout = s.wanted;
    if (readBackLayout == ReadBackLayout::Yuv420 &&
        !(YuvPlaneConverter::fits(width, height) &&
          yuvPlanes.setup(width, height, swsCoefficientsFor(s.colorSpace), false)))
        readBackLayout = ReadBackLayout::Bgra;
    // Only image files are read back here; a file's pictures go to the encoding thread's buffers.
    if (readsImages) pixels.allocate(size_t(width), size_t(height), size_t(withAlpha ? 4 : 3));
    else pixels.clear();
    return true;
}

void FrameCapture::clear() {
    regions.clear();
    fbo.clear();
    yuvPlanes.clear();
    readBackLayout = ReadBackLayout::Bgra;
}

void FrameCapture::upload(const DecodedPicture& picture) {
    StageTimer uploading(drawTime);
    // The frame texture stays RGB, as the callback expects; its rows run
    // bottom-up as they lie in the picture, which it says.
    if (!texture.isAllocated() || int(texture.getWidth()) != width || int(texture.getHeight()) != height) {
        texture.getTextureData().bFlipTexture = true;
        texture.allocate(width, height, GL_RGB);
    }
    GLint previousAlignment = 4, previousRowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &previousRowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.rowBytes / 4);
    glBindTexture(GL_TEXTURE_2D, texture.getTextureId());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, picture.bgra);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, previousRowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
}

bool FrameCapture::draw(const std::function<void(ofFbo& fbo, ofTexture& frame)>& drawFrame) {
    {
        StageTimer drawing(drawTime);
        ofPushStyle();
        fbo.begin();
        ofClear(255, 0);
        if (withAlpha) ofDisableSmoothing();
        else ofEnableSmoothing();
        ofEnableAntiAliasing();
        ofEnableAlphaBlending();
        ofDisableDepthTest();
        drawFrame(fbo, texture);
        // A callback that left its regions open still has them resolved.
        if (regions.isDrawing()) regions.end();
        fbo.end();
        ofPopStyle();
        // Start the renderer on it now; a file's picture is read back on the next step.
        glFlush();
    }
    return !readsImages || timed(readBackTime, [&] { return fbo.readToPixels(pixels); });
}

bool FrameCapture::readBack(ofPixels& target) {
    if (!timed(readBackTime, [&] { return readBackRows(target); })) return false;
    if (readBackLayout == ReadBackLayout::Yuv420)
        timed(conversionTime, [&] { yuvPlanes.packPlanes(target.getData()); });
    return true;
}

// The rows land padded for the output scaler: the buffer is as many pixels
// wide as a padded row holds, of which the first width are the picture; or
// sized for the YUV planes, which the converter packs into it after its copy;
// or RGB rows end to end.
bool FrameCapture::readBackRows(ofPixels& target) {
    if (readBackLayout == ReadBackLayout::Yuv420) {
        // The planes end to end, one byte a sample (see YuvPlaneConverter).
        const size_t rows = YuvPlaneConverter::planeBytes(width, height) / size_t(width);
        if (target.getWidth() != size_t(width) || target.getHeight() != rows || target.getNumChannels() != 1)
            target.allocate(size_t(width), rows, size_t(1));
        return yuvPlanes.copyPicture(fbo.getTexture());
    }
    if (readBackLayout == ReadBackLayout::Rgb) {
        if (target.getWidth() != size_t(width) || target.getHeight() != size_t(height) || target.getNumChannels() != 3)
            target.allocate(size_t(width), size_t(height), size_t(3));
        if (!fbo.isAllocated() || !ofIsGLContextCurrent()) return false;
        readTexturePixels(fbo.getTexture().getTextureId(), GL_RGB, 1, 0, target.getData());
        return true;
    }
    const size_t rowPixels = size_t(PictureScaler::paddedRowBytes(width, 4) / 4);
    if (target.getWidth() != rowPixels || target.getHeight() != size_t(height) || target.getNumChannels() != 4)
        target.allocate(rowPixels, size_t(height), size_t(4));
    if (!fbo.isAllocated() || !ofIsGLContextCurrent()) return false;
    readTexturePixels(fbo.getTexture().getTextureId(), GL_BGRA, 4, GLint(rowPixels), target.getData());
    return true;
}
