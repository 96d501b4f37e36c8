/*
 * Manages an offscreen OpenGL framebuffer whose colour ends up in an ofTexture, with an optional
 * multisampled framebuffer in front of it. allocate() builds the GL objects held in the Buffers
 * struct. begin() saves the current draw and read bindings and the view, then redirects drawing.
 * end() resolves any multisampled picture into the texture before restoring both. readToPixels()
 * and draw() work from the resolved texture, so a multisampled frame reaches them only after
 * end(), or after readToPixels() resolves it during drawing. Most calls need a current GL context;
 * without one they return early or only reset CPU-side state.
 */
#include "ofFbo.h"

#include <GL/glew.h>

#include <algorithm>

#include "ofGLUtils.h"
#include "ofGraphics.h"
#include "ofLog.h"

// Owns each GL handle of one framebuffer, where 0 means not created. The single depth/stencil
// renderbuffer sits on the multisampled framebuffer when samples > 0 and on the resolve
// framebuffer otherwise, so one handle covers both cases.
struct ofFbo::Buffers {
    ofFboSettings settings;
    ofTexture texture;
    GLuint resolveFbo = 0;       // holds the texture
    GLuint multisampleFbo = 0;   // drawn into when samples > 0
    GLuint colorRenderbuffer = 0;
    GLuint depthStencilRenderbuffer = 0;
    int samples = 0;
    bool allocated = false;
    bool bound = false;
    // Saved by begin() and put back by end(). Draw and read bindings are kept apart because the
    // two targets can differ.
    GLint previousDrawFbo = 0;
    GLint previousReadFbo = 0;

    // Drawing goes to the multisampled buffer when one exists; otherwise it lands directly in the
    // texture.
    GLuint drawTarget() const { return multisampleFbo ? multisampleFbo : resolveFbo; }

    // Copies the multisampled picture into the texture. A scissor would clip
    // the copy, so it is off meanwhile.
    void resolve() const {
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        if (scissor) glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        // A same-size blit of colour only, so depth and stencil stay in the multisampled buffers,
        // and GL_NEAREST suffices because nothing is scaled. It leaves read and draw bound to
        // these two framebuffers, and its callers rebind them afterwards.
        glBlitFramebuffer(0, 0, settings.width, settings.height, 0, 0, settings.width, settings.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }

    void release() {
        // Without a current context the GL names are not deleted. The handles are still zeroed, so
        // nothing later uses them.
        if (ofIsGLContextCurrent()) {
            if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
            if (multisampleFbo) glDeleteFramebuffers(1, &multisampleFbo);
            if (colorRenderbuffer) glDeleteRenderbuffers(1, &colorRenderbuffer);
            if (depthStencilRenderbuffer) glDeleteRenderbuffers(1, &depthStencilRenderbuffer);
        }
        resolveFbo = multisampleFbo = colorRenderbuffer = depthStencilRenderbuffer = 0;
        texture.clear();
        samples = 0;
        allocated = false;
    }

    // Runs when ofFbo's unique_ptr is destroyed, so destroying an ofFbo frees its GL objects if a
    // context is current.
    ~Buffers() { release(); }
};

namespace {

// Framebuffer objects come with core OpenGL 3.0, or with the ARB extension on older drivers.
bool framebufferSupported() { return GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object; }

GLenum depthStencilFormat(const ofFboSettings& s) {
    // Stencil is stored packed with 24-bit depth; without stencil only depth is stored.
    if (s.useStencil) return GL_DEPTH24_STENCIL8;
    return GL_DEPTH_COMPONENT24;
}

GLenum depthStencilAttachment(const ofFboSettings& s) {
    if (s.useStencil) return GL_DEPTH_STENCIL_ATTACHMENT;
    return GL_DEPTH_ATTACHMENT;
}

// Checks whatever is bound to GL_FRAMEBUFFER, so the caller must bind the framebuffer first; which
// only labels the log line.
bool complete(const char* which) {
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    ofLogError("ofFbo") << which << " framebuffer incomplete: 0x" << std::hex << status;
    return false;
}

}  // namespace

ofFbo::ofFbo() : buffers(std::make_unique<Buffers>()) {}
ofFbo::~ofFbo() = default;

// The remaining settings keep their defaults: no depth, no stencil, clamp-to-edge and linear
// filtering.
bool ofFbo::allocate(int width, int height, int internalformat, int numSamples) {
    ofFboSettings s;
    s.width = width;
    s.height = height;
    s.internalformat = internalformat;
    s.numSamples = numSamples;
    return allocate(s);
}

bool ofFbo::allocate(const ofFboSettings& settings) {
    Buffers& b = *buffers;
    // Rebuilds from scratch. An active begin() is ended and the old objects released before any
    // check. A failed call therefore leaves the fbo unallocated, while settings, and so
    // getWidth/getHeight, already hold the requested size.
    if (b.bound) end();
    b.release();
    b.settings = settings;
    if (settings.width <= 0 || settings.height <= 0) {
        ofLogError("ofFbo") << "allocate: invalid size " << settings.width << " x " << settings.height;
        return false;
    }
    if (!ofIsGLContextCurrent()) {
        ofLogError("ofFbo") << "allocate: no OpenGL context";
        return false;
    }
    if (!framebufferSupported()) {
        ofLogError("ofFbo") << "allocate: the OpenGL driver offers no framebuffer objects";
        return false;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Example: 8 samples requested on a driver with GL_MAX_SAMPLES 4 gives 4. A negative request
    // gives 0, meaning no multisampled framebuffer.
    b.samples = std::clamp(settings.numSamples, 0, std::max(0, int(maxSamples)));

    GLint previousFbo = 0;
    // The binding active before allocation is restored at the end, so allocating inside another
    // fbo's begin/end keeps that fbo as the target.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    // Stencil needs the renderbuffer even when useDepth is false, since it is stored as packed
    // depth-stencil.
    const bool depth = settings.useDepth || settings.useStencil;

    // The texture that holds the (resolved) picture.
    b.texture.getTextureData().bFlipTexture = true;
    b.texture.allocate(settings.width, settings.height, settings.internalformat);
    if (!b.texture.isAllocated()) {
        b.release();
        return false;
    }
    b.texture.getTextureData().bFlipTexture = true;
    b.texture.setTextureWrap(settings.wrapModeHorizontal, settings.wrapModeVertical);
    b.texture.setTextureMinMagFilter(settings.minFilter, settings.maxFilter);

    bool ok = true;
    glGenFramebuffers(1, &b.resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, b.resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.texture.getTextureId(), 0);
    // Depth goes on the resolve framebuffer only when there is no multisampled one. Otherwise
    // resolve() copies colour alone, and depth lives beside the multisampled colour.
    if (depth && b.samples == 0) {
        glGenRenderbuffers(1, &b.depthStencilRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, b.depthStencilRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat(settings), settings.width, settings.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthStencilAttachment(settings), GL_RENDERBUFFER,
                                  b.depthStencilRenderbuffer);
    }
    ok = complete("resolve");

    if (ok && b.samples > 0) {
        glGenFramebuffers(1, &b.multisampleFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, b.multisampleFbo);
        glGenRenderbuffers(1, &b.colorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, b.colorRenderbuffer);
        // Renderbuffer storage takes a sized format, so GL_RGBA becomes GL_RGBA8 here, while the
        // texture keeps the format as given.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, b.samples, GLenum(ofGetGLSizedFormat(settings.internalformat)), settings.width,
                                         settings.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.colorRenderbuffer);
        if (depth) {
            glGenRenderbuffers(1, &b.depthStencilRenderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, b.depthStencilRenderbuffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, b.samples, depthStencilFormat(settings),
                                             settings.width, settings.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthStencilAttachment(settings), GL_RENDERBUFFER,
                                      b.depthStencilRenderbuffer);
        }
        // Both framebuffers must be complete; if either is not, everything is released below.
        ok = complete("multisample");
    }
    // Unbinding and restoring happen before the failure check, so release() deletes objects that
    // are no longer bound, and the caller's framebuffer binding survives a failed allocation.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    if (!ok) {
        b.release();
        return false;
    }
    b.allocated = true;
    return true;
}

bool ofFbo::isAllocated() const { return buffers->allocated; }

void ofFbo::clear() {
    if (buffers->bound) end();
    buffers->release();
}

void ofFbo::begin(bool setupScreen) {
    Buffers& b = *buffers;
    // Nested begin() calls on the same fbo are ignored rather than stacked, as are calls when
    // unallocated or without a context.
    if (!b.allocated || b.bound || !ofIsGLContextCurrent()) return;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &b.previousDrawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &b.previousReadFbo);
    // GL_FRAMEBUFFER sets both the draw and read targets, so reads during drawing see the
    // multisampled buffer when there is one.
    glBindFramebuffer(GL_FRAMEBUFFER, b.drawTarget());
    b.bound = true;
    // The view is pushed before the viewport changes, so ofPopView in end() brings back the
    // caller's viewport and matrices. With setupScreen false, the caller's matrices stay in effect
    // with the fbo-sized viewport.
    ofPushView();
    ofViewport(0, 0, float(b.settings.width), float(b.settings.height));
    if (setupScreen) ofSetupScreenOrtho(float(b.settings.width), float(b.settings.height));
}

void ofFbo::end() {
    Buffers& b = *buffers;
    if (!b.bound) return;
    // Cleared first, so the view is still popped and the flag stays consistent even without a
    // context.
    b.bound = false;
    if (ofIsGLContextCurrent()) {
        // Only after this blit does the texture hold the multisampled drawing.
        if (b.multisampleFbo) b.resolve();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(b.previousDrawFbo));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(b.previousReadFbo));
    }
    ofPopView();
}

bool ofFbo::readToPixels(ofPixels& pixels) const {
    const Buffers& b = *buffers;
    if (!b.allocated || !ofIsGLContextCurrent()) return false;
    // The output takes the fbo size, and its channel count follows the colour format: GL_RGBA8
    // gives 4 channels, GL_RGB gives 3. Pixels are read as unsigned bytes.
    const GLenum format = GLenum(ofGetGLFormatFromInternal(b.settings.internalformat));
    const int channels = ofGetNumChannelsFromGLFormat(int(format));
    pixels.allocate(size_t(b.settings.width), size_t(b.settings.height), size_t(channels));

    GLint previousReadFbo = 0, previousAlignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousReadFbo);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    // Outside begin/end the texture already holds the last resolve done by end().
    if (b.bound && b.multisampleFbo) {
        // Still drawing: resolve what is there so far.
        GLint drawFbo = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
        b.resolve();
        // resolve() bound the draw target to the resolve framebuffer, so the caller's drawing
        // target is put back here; the read binding is restored below.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFbo));
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, b.resolveFbo);
    // With alignment 1, a 3-pixel-wide RGB image packs rows of 9 bytes instead of padding them to
    // 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, b.settings.width, b.settings.height, format, GL_UNSIGNED_BYTE, pixels.getData());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousReadFbo));
    // GL rows run bottom-up; the top of the y-down screen is the last row.
    pixels.mirror(true, false);
    return true;
}

ofTexture& ofFbo::getTexture() { return buffers->texture; }
const ofTexture& ofFbo::getTexture() const { return buffers->texture; }

// Draws the texture, so with samples it shows the picture as of the last resolve.
void ofFbo::draw(float x, float y, float w, float h) const { buffers->texture.draw(x, y, w, h); }
float ofFbo::getWidth() const { return float(buffers->settings.width); }
float ofFbo::getHeight() const { return float(buffers->settings.height); }
// The clamped sample count, 0 when unallocated or single-sampled.
int ofFbo::getNumSamples() const { return buffers->samples; }
