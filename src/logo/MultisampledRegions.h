#pragma once
// Multisampling for the parts of a picture that need it. Layers whose edges
// all run along pixel rows and columns (footage drawn texel for texel, a
// colour over the whole frame) leave every sample of a pixel alike, so a
// multisampled buffer gives them back unchanged: they can be drawn straight
// into the single-sampled picture. Only the layers above them, inside boxes
// known before they are drawn, go through the multisampled buffer here.
//
// begin() copies the picture inside the boxes into every sample and sends
// drawing there; end() resolves just those boxes back into the picture and
// sends drawing where it went before. The picture then holds what one
// multisampled buffer for the whole frame would have resolved to, as long as
// nothing is drawn outside the boxes meanwhile. Matrices and viewport are
// the caller's: the buffer has the picture's size. Everything runs on the
// thread that holds the OpenGL context.
#include <vector>

#include <GL/glew.h>

#include "ofRectangle.h"
#include "ofTexture.h"

class MultisampledRegions {
public:
    MultisampledRegions() = default;
    ~MultisampledRegions();
    MultisampledRegions(const MultisampledRegions&) = delete;
    MultisampledRegions& operator=(const MultisampledRegions&) = delete;

    // picture is the texture drawn into; it must outlive this or see clear()
    // first. samples is clamped to the driver's limit. False (and a log line)
    // when the driver refuses.
    bool allocate(const ofTexture& picture, int samples);
    bool isAllocated() const { return multisampleFbo != 0; }
    int getNumSamples() const { return samples; }
    void clear();

    // Boxes in the picture's pixels, origin top left as on a framebuffer's
    // y-down screen; taken as mergedBoxes gives them.
    void begin(const std::vector<ofRectangle>& boxes);
    // The same for the whole picture: a multisampled buffer as any other.
    void beginWholePicture();
    void end();
    bool isDrawing() const { return drawing; }

    // Whole-pixel boxes, in that form, inside a width x height picture;
    // boxes that overlap or touch are joined until none do, so each pixel is
    // copied and resolved once. Empty boxes are dropped.
    static std::vector<ofRectangle> mergedBoxes(const std::vector<ofRectangle>& boxes, int width, int height);

private:
    void copyPictureIn() const;
    void resolveOut() const;

    GLuint pictureTexture = 0;
    GLuint pictureFbo = 0;      // the picture's texture, for the resolve
    GLuint multisampleFbo = 0;
    GLuint colorRenderbuffer = 0;
    int width = 0, height = 0;
    int samples = 0;
    bool drawing = false;
    std::vector<ofRectangle> active;  // whole pixels, y down
    GLint previousDrawFbo = 0;
    GLint previousReadFbo = 0;
};
