/*
 * Keeps a multisampled renderbuffer the picture's size and moves pixels between it and the picture
 * texture box by box. allocate builds one framebuffer on the texture and one on the renderbuffer.
 * begin merges the boxes, saves the draw and read bindings and copies the picture in. end resolves
 * each box back by blit and restores both bindings. clear, also run by allocate and the
 * destructor, deletes GL objects only while a context is current.
 */
#include "MultisampledRegions.h"

#include <algorithm>
#include <cmath>

#include "TextureAccess.h"
#include "ofGLUtils.h"
#include "ofLog.h"

namespace {

constexpr const char* logModule = "MultisampledRegions";

bool overlapOrTouch(const ofRectangle& a, const ofRectangle& b) {
    // Uses <= on every side, so boxes that only share an edge count as overlapping and get joined.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// The box in the picture's GL rows, which run bottom-up.
struct GlBox {
    GLint x0, y0, x1, y1;
};
GlBox glBox(const ofRectangle& box, int height) {
    const GLint x0 = GLint(box.x), x1 = GLint(box.x + box.width);
    const GLint top = GLint(box.y), bottom = GLint(box.y + box.height);
    // Flips y: with height 100, a box from y 10 to 30 becomes GL rows 70 to 90.
    return {x0, height - bottom, x1, height - top};
}

}  // namespace

MultisampledRegions::~MultisampledRegions() { clear(); }

void MultisampledRegions::clear() {
    // An open begin is ended first, so its resolve and restored bindings happen before the objects
    // are deleted.
    if (drawing) end();
    if (ofIsGLContextCurrent()) {
        if (pictureFbo) glDeleteFramebuffers(1, &pictureFbo);
        if (multisampleFbo) glDeleteFramebuffers(1, &multisampleFbo);
        if (colorRenderbuffer) glDeleteRenderbuffers(1, &colorRenderbuffer);
    }
    pictureFbo = multisampleFbo = colorRenderbuffer = 0;
    pictureTexture = 0;
    width = height = samples = 0;
    active.clear();
}

bool MultisampledRegions::allocate(const ofTexture& picture, int wantedSamples) {
    clear();
    if (!picture.isAllocated() || !ofIsGLContextCurrent()) {
        ofLogError(logModule) << "no picture or no OpenGL context to multisample for";
        return false;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request of 0 or less becomes 1; 8 against a driver limit of 4 becomes 4.
    const int count = std::clamp(wantedSamples, 1, std::max(1, int(maxSamples)));
    const int w = int(picture.getWidth()), h = int(picture.getHeight());

    GLint previousFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGenFramebuffers(1, &pictureFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.getTextureId(), 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        glGenFramebuffers(1, &multisampleFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampleFbo);
        glGenRenderbuffers(1, &colorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer);
        // The renderbuffer takes the sized form of the picture's internal format and the picture's
        // size, so it matches the texture it resolves into.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count,
                                         GLenum(ofGetGLSizedFormat(picture.getTextureData().glInternalFormat)), w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRenderbuffer);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    if (!ok) {
        ofLogError(logModule) << "the driver refused a " << count << "-sample buffer of " << w << " x " << h;
        clear();
        return false;
    }
    pictureTexture = picture.getTextureId();
    width = w;
    height = h;
    samples = count;
    return true;
}

std::vector<ofRectangle> MultisampledRegions::mergedBoxes(const std::vector<ofRectangle>& boxes, int width,
                                                          int height) {
    std::vector<ofRectangle> merged;
    for (const ofRectangle& given : boxes) {
        // Standardized first, so a negative width or height gives the same box; the edges are then
        // widened outward to whole pixels and clipped to the picture, e.g. x 2.3 to 5.1 becomes 2
        // to 6.
        const ofRectangle box = given.getStandardized();
        const float x0 = std::max(0.0f, std::floor(box.getMinX()));
        const float y0 = std::max(0.0f, std::floor(box.getMinY()));
        const float x1 = std::min(float(width), std::ceil(box.getMaxX()));
        const float y1 = std::min(float(height), std::ceil(box.getMaxY()));
        // Also drops boxes lying wholly outside the picture, which clip to zero or negative size.
        if (!(x1 > x0 && y1 > y0)) continue;
        merged.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    // Join until no two overlap; a join can reach boxes passed before.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < merged.size() && !joined; ++i) {
            for (size_t j = i + 1; j < merged.size(); ++j) {
                if (!overlapOrTouch(merged[i], merged[j])) continue;
                // The union replaces box i and box j is erased; the break and the !joined test
                // leave both loops, so the scan starts over from the first box.
                merged[i] = merged[i].getUnion(merged[j]);
                merged.erase(merged.begin() + std::ptrdiff_t(j));
                joined = true;
                break;
            }
        }
    }
    return merged;
}

void MultisampledRegions::begin(const std::vector<ofRectangle>& boxes) {
    // A second begin while drawing, or one before allocate, is ignored.
    if (drawing || !isAllocated() || !ofIsGLContextCurrent()) return;
    active = mergedBoxes(boxes, width, height);
    drawing = true;
    // The bindings are saved even when no box remains, so end restores them either way.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDrawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousReadFbo);
    // Without boxes drawing stays on the picture.
    if (active.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, multisampleFbo);
    copyPictureIn();
}

void MultisampledRegions::beginWholePicture() { begin({ofRectangle(0, 0, float(width), float(height))}); }

void MultisampledRegions::end() {
    if (!drawing) return;
    // drawing is cleared before the context check, so without a context the object is still ready
    // for another begin.
    drawing = false;
    if (!ofIsGLContextCurrent()) return;
    resolveOut();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previousDrawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousReadFbo));
    active.clear();
}

// Every sample of a box's pixels takes the picture's pixel: a quad along
// pixel edges, nearest texels at pixel centres, nothing blended.
void MultisampledRegions::copyPictureIn() const {
    if (active.empty()) return;
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // The pushed attribute groups and the three pushed matrices bring the caller's blend,
    // viewport, scissor, colour, texture and matrix state back afterwards; the program is restored
    // by hand because attributes do not cover it.
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT |
                 GL_SCISSOR_BIT | GL_MULTISAMPLE_BIT);
    glUseProgram(0);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_MULTISAMPLE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // An ortho over the picture in GL pixels with identity modelview puts the quad corners on
    // pixel edges, and texture coordinates of pixel over size put each pixel centre on its own
    // texel.
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    {
        ScopedTextureFilter nearest(pictureTexture, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        // GL_REPLACE makes the fragment the texel itself, and with multisampling disabled every
        // sample of a covered pixel gets that one colour.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glColor4f(1, 1, 1, 1);
        const float sx = 1.0f / float(width), sy = 1.0f / float(height);
        glBegin(GL_QUADS);
        for (const ofRectangle& box : active) {
            const GlBox b = glBox(box, height);
            glTexCoord2f(float(b.x0) * sx, float(b.y0) * sy);
            glVertex2i(b.x0, b.y0);
            glTexCoord2f(float(b.x1) * sx, float(b.y0) * sy);
            glVertex2i(b.x1, b.y0);
            glTexCoord2f(float(b.x1) * sx, float(b.y1) * sy);
            glVertex2i(b.x1, b.y1);
            glTexCoord2f(float(b.x0) * sx, float(b.y1) * sy);
            glVertex2i(b.x0, b.y1);
        }
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    glUseProgram(GLuint(program));
}

void MultisampledRegions::resolveOut() const {
    if (active.empty()) return;
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pictureFbo);
    for (const ofRectangle& box : active) {
        const GlBox b = glBox(box, height);
        // Source and destination rectangles are equal, so each box resolves onto the same pixels
        // of the picture; the scissor test is off above because it would clip the blit.
        glBlitFramebuffer(b.x0, b.y0, b.x1, b.y1, b.x0, b.y0, b.x1, b.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (scissor) glEnable(GL_SCISSOR_TEST);
}
