/*
 * Draws a measured run by looking each placed glyph up in the atlas at a raster size capped by the
 * atlas edge, turning its pixel box back into units and drawing all quads in immediate mode.
 * GLStateGuard records the colour, blend function, texture binding, texture environment, active
 * unit and program before drawing and puts them back when it goes out of scope, so a draw leaves
 * the caller's state as it found it. drawRun hands the atlas a callback that draws the quads
 * gathered so far. drawDebugBox uses the same guard for plain line outlines.
 */
#include "ofxFontStashRenderer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ofxFontStash2 {

namespace {
// Larger glyphs are rasterised at this share of the atlas edge and scaled up,
// so a huge size can never fail to fit.
constexpr int kAtlasShareForOneGlyph = 4;
// Upper bound on the blur radius in raster pixels. For example, a blur of 2 units at 40 pixels per
// unit would be 80 pixels and is clamped to 64.
constexpr int kMaxBlurPixels = 64;

// One glyph's screen corners in units and its texture coordinates in the atlas.
struct Quad {
    float x0, y0, x1, y1, u0, v0, u1, v1;
};

// Saves what text drawing changes and restores it on destruction.
class GLStateGuard {
public:
    // The active unit is read first and then switched to unit 0, so the saved 2D enable, binding
    // and environment mode are those of the unit that drawing changes. A bound program is set
    // aside because the fixed-function pipeline draws only with program 0.
    GLStateGuard() {
        glGetFloatv(GL_CURRENT_COLOR, color);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        blend = glIsEnabled(GL_BLEND);
        texture2D = glIsEnabled(GL_TEXTURE_2D);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRGB);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRGB);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        if (program != 0) glUseProgram(0);
    }
    // The binding and environment mode are put back while unit 0 is still active, since they
    // belong to that unit; the caller's active unit is restored after them.
    ~GLStateGuard() {
        if (program != 0) glUseProgram(GLuint(program));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
        glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
        glBlendFuncSeparate(GLenum(blendSrcRGB), GLenum(blendDstRGB), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
        if (!blend) glDisable(GL_BLEND);
        if (!texture2D) glDisable(GL_TEXTURE_2D);
        glActiveTexture(GLenum(activeTexture));
        glColor4fv(color);
    }
    GLStateGuard(const GLStateGuard&) = delete;
    GLStateGuard& operator=(const GLStateGuard&) = delete;

private:
    GLfloat color[4] = {1, 1, 1, 1};
    GLint activeTexture = GL_TEXTURE0;
    GLboolean blend = GL_FALSE, texture2D = GL_FALSE;
    GLint blendSrcRGB = GL_ONE, blendDstRGB = GL_ZERO, blendSrcAlpha = GL_ONE, blendDstAlpha = GL_ZERO;
    GLint boundTexture = 0;
    GLint envMode = GL_MODULATE;
    GLint program = 0;
};

// Each quad becomes four vertices in the order top-left, top-right, bottom-right, bottom-left. The
// vector is emptied so it can be refilled, and an empty vector issues no glBegin.
void emit(std::vector<Quad>& quads) {
    if (quads.empty()) return;
    glBegin(GL_QUADS);
    for (const Quad& q : quads) {
        glTexCoord2f(q.u0, q.v0); glVertex2f(q.x0, q.y0);
        glTexCoord2f(q.u1, q.v0); glVertex2f(q.x1, q.y0);
        glTexCoord2f(q.u1, q.v1); glVertex2f(q.x1, q.y1);
        glTexCoord2f(q.u0, q.v1); glVertex2f(q.x0, q.y1);
    }
    glEnd();
    quads.clear();
}
}  // namespace

bool hasCurrentGLContext() { return glfwGetCurrentContext() != nullptr; }

// Example: with emSize 20 and density 2 the wanted size is 40 pixels; with a 512-pixel atlas the
// cap is 128, so rasterSize is 40 and pixelsPerUnit is 2. With emSize 100 the wanted size is 200,
// so rasterSize is capped at 128 and pixelsPerUnit is 1.28. The quads then stretch the glyph up to
// its full size. Atlases under 32 pixels still allow 8-pixel glyphs.
void drawRun(GlyphAtlas& atlas, FontFace& face, const TextRun& run, const ofxFontStashStyle& style,
             const RunDrawParams& p) {
    // Nothing is drawn for an empty run, for a non-positive or non-finite em size, or without a
    // current context.
    if (run.glyphs.empty() || p.emSize <= 0 || !std::isfinite(p.emSize) || !hasCurrentGLContext()) return;
    const float density = (p.pixelDensity > 0 && std::isfinite(p.pixelDensity)) ? p.pixelDensity : 1.0f;
    const float wanted = p.emSize * density;
    const float rasterSize = std::min(wanted, float(std::max(8, atlas.size() / kAtlasShareForOneGlyph)));
    const float pixelsPerUnit = rasterSize / p.emSize;
    // Blur is converted from units to raster pixels and rounded; a negative blur counts as 0. For
    // example, 1.6 units at 2 pixels per unit gives 3.2, which rounds to 3.
    const int blur = std::clamp(int(std::lround(std::max(0.0f, style.blur) * pixelsPerUnit)), 0, kMaxBlurPixels);

    // The guard is made before any state changes, so its destructor undoes all of them, including
    // on the early exits below.
    GLStateGuard guard;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    atlas.bind();
    // With GL_MODULATE this colour is multiplied by each texel that the atlas supplies.
    glColor4ub(style.color.r, style.color.g, style.color.b, style.color.a);

    std::vector<Quad> quads;
    quads.reserve(run.glyphs.size());
    auto drawPending = [&quads] { emit(quads); };
    for (const PlacedGlyph& g : run.glyphs) {
        // A glyph that came from a fallback face is looked up in that face, and any other glyph in
        // the run's face. Glyphs the atlas returns nothing for are left out.
        const AtlasGlyph* found = atlas.glyph(g.face ? *g.face : face, g.glyphIndex, rasterSize, blur, drawPending);
        if (!found) continue;
        const AtlasGlyph a = *found;
        Quad q;
        // Atlas offsets are in raster pixels, so they are divided by pixelsPerUnit. Their top is
        // measured upwards from the baseline and is subtracted to get the y-down top edge. For
        // example, top 30 at 2 pixels per unit puts the edge 15 units above the baseline.
        q.x0 = p.x + g.penX + float(a.left) / pixelsPerUnit;
        q.y0 = p.baseline - float(a.top) / pixelsPerUnit;
        q.x1 = q.x0 + float(a.width) / pixelsPerUnit;
        q.y1 = q.y0 + float(a.height) / pixelsPerUnit;
        q.u0 = a.u0; q.v0 = a.v0; q.u1 = a.u1; q.v1 = a.v1;
        quads.push_back(q);
    }
    emit(quads);
}

// Texturing is switched off so the lines take the plain colour. The box's outline is drawn first,
// then a line across its width at the baseline.
void drawDebugBox(const ofRectangle& box, float baseline, const ofColor& color) {
    if (!hasCurrentGLContext()) return;
    GLStateGuard guard;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(color.r, color.g, color.b, color.a);
    glBegin(GL_LINE_LOOP);
    glVertex2f(box.x, box.y);
    glVertex2f(box.x + box.width, box.y);
    glVertex2f(box.x + box.width, box.y + box.height);
    glVertex2f(box.x, box.y + box.height);
    glEnd();
    glBegin(GL_LINES);
    glVertex2f(box.x, baseline);
    glVertex2f(box.x + box.width, baseline);
    glEnd();
}

}  // namespace ofxFontStash2
