/*
 * Checks textures and framebuffers against a live GL context through the shared GraphicsTest
 * fixture: byte-exact upload and readback, row order and colour tint when drawn, copies sharing
 * one texture, framebuffer viewport and matrix restoration, multisample resolve, and refusal of a
 * zero size. Each test hands drawOffscreen a size, a drawing callback and optionally a pixel
 * format, and compares exact colours in the pixels it returns. Several tests also check that
 * texture unit 0 is active afterwards, so later drawing is not left on another unit.
 */
#include <random>

#include "GraphicsTestSupport.h"

namespace {

using graphics_test::drawOffscreen;
using graphics_test::GraphicsTest;

// The seeded generator gives the same bytes on every run, keeping only the low byte of each draw.
ofPixels randomPixels(size_t width, size_t height, size_t channels, unsigned seed) {
    std::mt19937 rng(seed);
    ofPixels p;
    p.allocate(width, height, channels);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<unsigned char>(rng() & 0xFF);
    return p;
}

// Sizes and channels are compared first, so std::equal never reads past the end of the shorter
// buffer.
bool samePixels(const ofPixels& a, const ofPixels& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           a.getNumChannels() == b.getNumChannels() && std::equal(a.getData(), a.getData() + a.size(), b.getData());
}

TEST_F(GraphicsTest, OddWidthRGBTextureUploadsAndReadsBackExactly) {
    // 321 RGB pixels make 963-byte rows, not a multiple of 4, which exercises row alignment on
    // upload and readback.
    ofPixels source = randomPixels(321, 17, 3, 1);
    ofTexture texture;
    texture.loadData(source);
    ASSERT_TRUE(texture.isAllocated());
    EXPECT_EQ(texture.getWidth(), 321.0f);
    EXPECT_EQ(texture.getHeight(), 17.0f);
    ofPixels stored;
    ASSERT_TRUE(texture.readToPixels(stored));
    EXPECT_TRUE(samePixels(stored, source));

    // Drawn 1:1 into an RGB framebuffer, unfiltered: every byte survives.
    texture.setTextureMinMagFilter(GL_NEAREST, GL_NEAREST);
    ofPixels drawn = drawOffscreen(321, 17, [&] {
        ofSetColor(255);
        texture.draw(0, 0);
    }, GL_RGB);
    EXPECT_EQ(drawn.getNumChannels(), 3u);
    EXPECT_TRUE(samePixels(drawn, source));
}

TEST_F(GraphicsTest, TextureDrawsRowZeroOnTopTintedByTheCurrentColour) {
    ofPixels source;
    // Row 0 is white and row 1 green; drawn 10 high, each row covers 5 pixels, so y 2 samples row
    // 0 and y 8 row 1.
    source.allocate(1, 2, OF_PIXELS_RGBA);
    source.setColor(0, 0, ofColor(255, 255, 255));
    source.setColor(0, 1, ofColor(0, 255, 0));
    ofTexture texture;
    texture.allocate(source);
    texture.loadData(source);
    texture.setTextureMinMagFilter(GL_NEAREST, GL_NEAREST);
    ofPixels p = drawOffscreen(20, 20, [&] {
        ofSetColor(255, 0, 0);
        texture.draw(ofRectangle(0, 0, 10, 10));
        ofSetColor(255);
        ofSetRectMode(OF_RECTMODE_CENTER);
        texture.draw(15, 15, 10, 10);  // centred: covers 10..20
        ofSetRectMode(OF_RECTMODE_CORNER);
    });
    // The current colour multiplies the texel: white times red is red, and green times red is
    // black.
    EXPECT_EQ(p.getColor(5, 2), ofColor(255, 0, 0));  // white row tinted red
    EXPECT_EQ(p.getColor(5, 8), ofColor(0, 0, 0));    // green row tinted red: black
    EXPECT_EQ(p.getColor(15, 12), ofColor(255, 255, 255));
    EXPECT_EQ(p.getColor(15, 18), ofColor(0, 255, 0));
    // Drawing must leave unit 0 active and fixed-function 2D texturing disabled.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(GraphicsTest, TextureQueriesCopiesAndClear) {
    // Without rectangle textures coordinates are normalised: 50 / 200 and 25 / 100 both give 0.25.
    EXPECT_FALSE(ofGetUsingArbTex());
    ofTexture texture;
    EXPECT_FALSE(texture.isAllocated());
    texture.allocate(200, 100, GL_RGBA);
    ASSERT_TRUE(texture.isAllocated());
    ofVec2f c = texture.getCoordFromPoint(50, 25);
    EXPECT_FLOAT_EQ(c.x, 0.25f);
    EXPECT_FLOAT_EQ(c.y, 0.25f);
    ofTexture copy = texture;
    texture.clear();
    EXPECT_FALSE(texture.isAllocated());
    ASSERT_TRUE(copy.isAllocated());
    EXPECT_TRUE(glIsTexture(copy.getTextureId()));  // the copy keeps the shared texture alive
    texture.setTextureWrap(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);  // harmless when cleared
    // Binding to unit 2 still leaves unit 0 as the active unit afterwards.
    copy.bind(2);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    copy.unbind(2);
}

TEST_F(GraphicsTest, FramebufferPutsItsOriginTopLeft) {
    ofFbo fbo;
    ASSERT_TRUE(fbo.allocate(64, 48, GL_RGBA));
    // The window's viewport and modelview are saved so they can be compared after end.
    const ofRectangle windowViewport = ofGetCurrentViewport();
    const glm::mat4 windowMatrix = ofGetCurrentMatrix(OF_MATRIX_MODELVIEW);
    fbo.begin();
    EXPECT_EQ(ofGetCurrentViewport(), ofRectangle(0, 0, 64, 48));
    ofClear(0, 0);
    ofSetColor(255, 0, 0);
    ofDrawRectangle(10, 10, 5, 5);
    ofSetColor(255);
    fbo.end();
    EXPECT_EQ(ofGetCurrentViewport(), windowViewport);
    EXPECT_EQ(ofGetCurrentMatrix(OF_MATRIX_MODELVIEW), windowMatrix);

    ofPixels p;
    ASSERT_TRUE(fbo.readToPixels(p));
    EXPECT_EQ(p.getWidth(), 64u);
    EXPECT_EQ(p.getNumChannels(), 4u);
    // A red pixel at (11, 11) and a clear one at (11, 36) show the readback keeps row 0 at the top
    // instead of flipping it.
    EXPECT_EQ(p.getColor(11, 11), ofColor(255, 0, 0));
    EXPECT_EQ(p.getColor(11, 48 - 12), ofColor(0, 0));
    EXPECT_EQ(p.getColor(20, 20), ofColor(0, 0));

    // Its texture draws upright elsewhere.
    fbo.getTexture().setTextureMinMagFilter(GL_NEAREST, GL_NEAREST);
    ofPixels copied = drawOffscreen(64, 48, [&] { fbo.draw(0, 0); });
    EXPECT_EQ(copied.getColor(11, 11), ofColor(255, 0, 0));
    EXPECT_EQ(copied.getColor(11, 48 - 12), ofColor(0, 0, 0));
}

TEST_F(GraphicsTest, MultisampledFramebufferResolves) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    ofFboSettings s;
    s.width = 50;
    s.height = 50;
    s.internalformat = GL_RGB;
    s.useDepth = true;
    s.useStencil = true;
    // The request is clamped to at most GL_MAX_SAMPLES rather than refused.
    s.numSamples = 64;  // more than any driver offers
    ofFbo fbo;
    ASSERT_TRUE(fbo.allocate(s));
    EXPECT_LE(fbo.getNumSamples(), maxSamples);
    fbo.begin();
    ofClear(0, 255);
    ofSetColor(255);
    // The triangle fills the half above the diagonal x + y = 50, so (5, 5) is white and (45, 45)
    // stays black.
    ofDrawTriangle(0, 0, 50, 0, 0, 50);
    fbo.end();
    ofPixels p;
    ASSERT_TRUE(fbo.readToPixels(p));
    EXPECT_EQ(p.getNumChannels(), 3u);
    EXPECT_EQ(p.getColor(5, 5), ofColor(255, 255, 255));
    EXPECT_EQ(p.getColor(45, 45), ofColor(0, 0, 0));
    if (fbo.getNumSamples() > 1) {
        int partial = 0;
        for (int x = 0; x < 50; ++x) {
            // Pixels at (x, 49 - x) straddle the diagonal edge, so resolved samples give partial
            // red values there.
            int r = p.getColor(x, 49 - x).r;
            if (r > 0 && r < 255) ++partial;
        }
        EXPECT_GT(partial, 10);  // the diagonal edge is smoothed
    }
}

TEST_F(GraphicsTest, FramebufferRefusesNonsense) {
    ofFbo fbo;
    // A zero width is refused, after which begin, end and readback fail or do nothing.
    EXPECT_FALSE(fbo.allocate(0, 10));
    EXPECT_FALSE(fbo.isAllocated());
    fbo.begin();  // harmless
    fbo.end();
    ofPixels p;
    EXPECT_FALSE(fbo.readToPixels(p));
}

}  // namespace
