#pragma once
// An offscreen framebuffer with a colour texture and optional depth/stencil.
// With samples it draws into a multisampled buffer that end() resolves into
// the texture. begin() sets up the y-down screen of the framebuffer's size
// (origin top-left); end() restores the previous target, viewport and
// matrices.
#include <memory>

#include "ofBaseDraws.h"
#include "ofPixels.h"
#include "ofTexture.h"

struct ofFboSettings {
    int width = 0;
    int height = 0;
    int internalformat = 0x1908;  // GL_RGBA
    int numSamples = 0;           // clamped to the driver's GL_MAX_SAMPLES
    bool useDepth = false;
    bool useStencil = false;
    int textureTarget = 0x0DE1;   // GL_TEXTURE_2D, the only target used
    int wrapModeHorizontal = 0x812F;  // GL_CLAMP_TO_EDGE
    int wrapModeVertical = 0x812F;
    int minFilter = 0x2601;       // GL_LINEAR
    int maxFilter = 0x2601;
};

class ofFbo : public ofBaseDraws {
public:
    ofFbo();
    ~ofFbo() override;
    ofFbo(const ofFbo&) = delete;
    ofFbo& operator=(const ofFbo&) = delete;

    // False (and a log line) when the driver refuses the configuration.
    bool allocate(int width, int height, int internalformat = 0x1908, int numSamples = 0);
    bool allocate(const ofFboSettings& settings);
    bool isAllocated() const;
    // Releases the buffers.
    void clear();

    void begin(bool setupScreen = true);
    void end();

    // Reads the resolved picture, first row on top; RGB or RGBA by the
    // colour format. Pack alignment 1, so any width is exact.
    bool readToPixels(ofPixels& pixels) const;

    ofTexture& getTexture();
    const ofTexture& getTexture() const;
    using ofBaseDraws::draw;
    void draw(float x, float y, float w, float h) const override;
    float getWidth() const override;
    float getHeight() const override;
    int getNumSamples() const;

private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers;
};
