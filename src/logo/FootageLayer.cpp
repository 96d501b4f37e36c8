#include "FootageLayer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "TextureAccess.h"
#include "ofGraphics.h"

namespace velmar_footage {

namespace {

// Far below what moves a pixel centre across a texel edge.
constexpr float kPixelTolerance = 1e-3f;

bool isWhole(float value) { return std::fabs(value - std::round(value)) <= kPixelTolerance; }

bool hasNoAlpha(int internalFormat) { return internalFormat == GL_RGB || internalFormat == GL_RGB8; }

// Where the corners of a width x height quad at the local origin land in
// window pixels: the top-left corner and the two edges from it.
struct Landing {
    glm::vec2 origin, alongX, alongY;
    bool flat = true;  // an ortho view: w stays 1
};

Landing land(const glm::mat4& projection, const glm::mat4& modelView, const ofRectangle& viewport, float width,
             float height) {
    const glm::mat4 toClip = projection * modelView;
    Landing landing;
    const auto toWindow = [&](float x, float y) {
        const glm::vec4 clip = toClip * glm::vec4(x, y, 0, 1);
        landing.flat = landing.flat && std::fabs(clip.w - 1) <= 1e-6f;
        return glm::vec2(viewport.x + (clip.x + 1) * viewport.width / 2, viewport.y + (clip.y + 1) * viewport.height / 2);
    };
    landing.origin = toWindow(0, 0);
    landing.alongX = toWindow(width, 0) - landing.origin;
    landing.alongY = toWindow(0, height) - landing.origin;
    return landing;
}

bool exact(const Landing& l, float textureWidth, float textureHeight) {
    const auto near = [](float a, float b) { return std::fabs(a - b) <= kPixelTolerance; };
    // Edges along the pixel rows and columns, one pixel per texel.
    return l.flat && near(l.alongX.y, 0) && near(l.alongY.x, 0) && near(std::fabs(l.alongX.x), textureWidth) &&
           near(std::fabs(l.alongY.y), textureHeight) && isWhole(l.origin.x) && isWhole(l.origin.y);
}

// Whether drawing the texture over the landing puts its rows and columns in
// the window in the order they lie in memory, as a framebuffer copy does:
// row 0 in the lowest window row, column 0 on the left. The texture is read
// from its last row at the top edge where ofTexture::draw swaps (see there).
bool landsInMemoryOrder(const ofTexture& video, const Landing& l) {
    const bool swapped = video.getTextureData().bFlipTexture == ofIsVFlipped();
    return l.alongX.x > 0 && (swapped ? l.alongY.y < 0 : l.alongY.y > 0);
}

// A plain framebuffer copy stands for drawing exactly when nothing the copy
// leaves out would change the pixels: no program, the colour white, every
// channel written, one sample a pixel in the target.
bool copyStandsForDrawing() {
    GLint program = 0, sampleBuffers = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    const ofColor colour = ofGetColor();
    return program == 0 && sampleBuffers == 0 && mask[0] && mask[1] && mask[2] && mask[3] && colour.r == 255 &&
           colour.g == 255 && colour.b == 255;
}

void copyIntoWindow(const ofTexture& video, const Landing& l) {
    const GLint width = GLint(video.getWidth()), height = GLint(video.getHeight());
    const GLint x0 = GLint(std::lround(l.origin.x));
    const GLint y0 = GLint(std::lround(std::min(l.origin.y, l.origin.y + l.alongY.y)));
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, video.getTextureId(), 0);
    glBlitFramebuffer(0, 0, width, height, x0, y0, x0 + width, y0 + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    glDeleteFramebuffers(1, &source);
}

}  // namespace

bool mapsTexelsOntoPixels(const glm::mat4& projection, const glm::mat4& modelView, const ofRectangle& viewport,
                          float width, float height, float textureWidth, float textureHeight) {
    if (textureWidth < 1 || textureHeight < 1) return false;
    return exact(land(projection, modelView, viewport, width, height), textureWidth, textureHeight);
}

void drawFootageLayer(const ofTexture& video, float width, float height) {
    const Landing landing = land(ofGetCurrentMatrix(OF_MATRIX_PROJECTION), ofGetCurrentMatrix(OF_MATRIX_MODELVIEW),
                                 ofGetCurrentViewport(), width, height);
    if (!video.isAllocated() || !exact(landing, video.getWidth(), video.getHeight())) {
        video.draw(0, 0, width, height);
        return;
    }
    // Blending an opaque picture in full colour over anything gives the picture.
    const ofBlendMode blending = ofGetBlendMode();
    const bool replaces = hasNoAlpha(video.getTextureData().glInternalFormat) && ofGetColor().a == 255 &&
                          (blending == OF_BLENDMODE_ALPHA || blending == OF_BLENDMODE_DISABLED);
    // A copy in memory order costs a software renderer next to nothing.
    if (replaces && landsInMemoryOrder(video, landing) && copyStandsForDrawing()) {
        copyIntoWindow(video, landing);
        return;
    }
    const bool multisampling = glIsEnabled(GL_MULTISAMPLE);
    const bool blended = glIsEnabled(GL_BLEND);
    if (replaces && blended) glDisable(GL_BLEND);
    // Without multisampling a pixel whose centre the quad covers gets its
    // colour in every sample, as all its samples are covered.
    if (multisampling) glDisable(GL_MULTISAMPLE);
    {
        ScopedTextureFilter nearest(video.getTextureId(), GL_NEAREST);
        video.draw(0, 0, width, height);
    }
    if (multisampling) glEnable(GL_MULTISAMPLE);
    if (replaces && blended) glEnable(GL_BLEND);
}

}  // namespace velmar_footage
