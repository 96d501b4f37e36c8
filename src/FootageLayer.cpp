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

}  // namespace

bool mapsTexelsOntoPixels(const glm::mat4& projection, const glm::mat4& modelView, const ofRectangle& viewport,
                          float width, float height, float textureWidth, float textureHeight) {
    if (textureWidth < 1 || textureHeight < 1) return false;
    const glm::mat4 toClip = projection * modelView;
    bool flat = true;
    const auto toWindow = [&](float x, float y) {
        const glm::vec4 clip = toClip * glm::vec4(x, y, 0, 1);
        // An ortho view keeps w at 1; anything else is no plain copy.
        flat = flat && std::fabs(clip.w - 1) <= 1e-6f;
        return glm::vec2(viewport.x + (clip.x + 1) * viewport.width / 2, viewport.y + (clip.y + 1) * viewport.height / 2);
    };
    const glm::vec2 origin = toWindow(0, 0);
    const glm::vec2 alongX = toWindow(width, 0) - origin;
    const glm::vec2 alongY = toWindow(0, height) - origin;
    const auto near = [](float a, float b) { return std::fabs(a - b) <= kPixelTolerance; };
    // Edges along the pixel rows and columns, one pixel per texel.
    return flat && near(alongX.y, 0) && near(alongY.x, 0) && near(std::fabs(alongX.x), textureWidth) &&
           near(std::fabs(alongY.y), textureHeight) && isWhole(origin.x) && isWhole(origin.y);
}

void drawFootageLayer(const ofTexture& video, float width, float height) {
    if (!video.isAllocated() ||
        !mapsTexelsOntoPixels(ofGetCurrentMatrix(OF_MATRIX_PROJECTION), ofGetCurrentMatrix(OF_MATRIX_MODELVIEW),
                              ofGetCurrentViewport(), width, height, video.getWidth(), video.getHeight())) {
        video.draw(0, 0, width, height);
        return;
    }
    // Blending an opaque picture in full colour over anything gives the picture.
    const ofBlendMode blending = ofGetBlendMode();
    const bool replaces = hasNoAlpha(video.getTextureData().glInternalFormat) && ofGetColor().a == 255 &&
                          (blending == OF_BLENDMODE_ALPHA || blending == OF_BLENDMODE_DISABLED);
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
