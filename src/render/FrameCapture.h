#pragma once
// The drawing side of a render: the frame texture the owner's video callback
// gets, the framebuffer it draws into (multisampled whole, or single-sampled
// with multisampled regions on request), and reading each drawn picture back
// in the layout the encoder takes, or as whole pixels for an image file.
//
// Everything here runs on the thread that holds the OpenGL context. A file's
// picture is read back a step later, once the renderer has had time to
// finish it; the YUV conversion happens here too, as the caller would
// otherwise wait for the encoder. Failures go to the shared record.
#include <functional>

#include "MultisampledRegions.h"
#include "TranscoderExchange.h"
#include "YuvPlaneConverter.h"
#include "ofFbo.h"
#include "ofPixels.h"
#include "ofTexture.h"

class TranscoderFailures;

class FrameCapture {
public:
    struct Settings {
        int width = 0, height = 0;
        bool withAlpha = true;
        // Single-sampled framebuffer with multisampled regions the callback asks for.
        bool multisampleOnRequest = false;
        // Each picture is read back whole as it is drawn (numbered image files).
        bool readsImages = false;
        // The layout the encoder prefers; YUV falls back to BGRA for sizes it does not take.
        ReadBackLayout wanted = ReadBackLayout::Bgra;
        AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;  // the footage's, for the YUV coefficients
    };

    explicit FrameCapture(TranscoderFailures& failures);
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    bool allocate(const Settings& settings);
    void clear();
    // The layout readBack() writes, decided by allocate().
    ReadBackLayout layout() const { return readBackLayout; }

    // Loads a decoded picture into the frame texture.
    void upload(const DecodedPicture& picture);
    // Binds the framebuffer, clears it and sets the render's drawing state,
    // calls draw with the framebuffer and the frame texture, and unbinds;
    // for image files reads the picture back. False when that read fails.
    bool draw(const std::function<void(ofFbo& fbo, ofTexture& frame)>& drawFrame);
    // Reads the drawn picture into target (allocated as the layout needs).
    bool readBack(ofPixels& target);
    // An image file's picture, read back by draw().
    const ofPixels& imagePixels() const { return pixels; }
    MultisampledRegions& multisampledRegions() { return regions; }

    // Seconds spent uploading and drawing, reading back, and converting to YUV.
    double drawSeconds() const { return drawTime; }
    double readBackSeconds() const { return readBackTime; }
    double conversionSeconds() const { return conversionTime; }
    void resetTimes() { drawTime = readBackTime = conversionTime = 0; }

private:
    bool readBackRows(ofPixels& target);

    TranscoderFailures& failures;
    int width = 0, height = 0;
    bool withAlpha = true;
    bool readsImages = false;
    ReadBackLayout readBackLayout = ReadBackLayout::Bgra;
    ofTexture texture;
    ofFbo fbo;
    MultisampledRegions regions;
    ofPixels pixels;
    YuvPlaneConverter yuvPlanes;
    double drawTime = 0, readBackTime = 0, conversionTime = 0;
};
