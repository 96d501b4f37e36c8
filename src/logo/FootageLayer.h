#pragma once
// The footage picture drawn as the bottom layer of a frame. Where the quad
// lands on whole pixels at the picture's own size, as in every render of a
// footage-sized frame, each pixel shows exactly one texel; the layer is then
// drawn as the copy it is: nearest texel, one colour for all of a pixel's
// samples and, for an opaque picture, no blending. An opaque picture whose
// rows lie in memory as the target's (stored bottom row first, as a render
// uploads it, into a single-sampled framebuffer) is copied outright. The
// picture is the same as filtered, multisampled, blended drawing gives, for
// a fraction of the work of a software renderer. Anything else is drawn the
// usual way.
#include <glm/mat4x4.hpp>

#include "ofRectangle.h"
#include "ofTexture.h"

namespace velmar_footage {

// Whether a width × height quad at the local origin covers whole pixels one
// texel each under the given matrices and viewport (window pixels).
bool mapsTexelsOntoPixels(const glm::mat4& projection, const glm::mat4& modelView, const ofRectangle& viewport,
                          float width, float height, float textureWidth, float textureHeight);

// Draws the picture over (0, 0, width, height) in the current colour.
void drawFootageLayer(const ofTexture& video, float width, float height);

}  // namespace velmar_footage
