/*
 * Checks how footage textures are drawn, using a fixed noise picture that shows any resampling.
 * The first test runs mapsTexelsOntoPixels on screen transforms and expects true only when one
 * texel lands on each whole pixel. The other tests draw with drawFootageLayer into an offscreen
 * framebuffer and compare the pixels read back with the picture. Those checks are an exact copy at
 * the picture's own size, an average after a half-pixel shift, blending at half opacity, a tint,
 * and either row order with and without multisampling. Each drawing test opens a TestWindow first,
 * so a GL context exists before any texture is loaded.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "FootageLayer.h"
#include "TestWindow.h"
#include "ofMain.h"

using velmar_footage::drawFootageLayer;
using velmar_footage::mapsTexelsOntoPixels;

namespace {

// A 64 x 36 picture of noise: any resampling shows in it.
constexpr int kW = 64, kH = 36;

ofPixels noise() {
    ofPixels pixels;
    pixels.allocate(kW, kH, 3);
    // A fixed seed gives the same 64 x 36 x 3 = 6912 bytes on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(random() & 0xff);
    return pixels;
}

// Draws into a framebuffer of the picture's size (4 samples unless told)
// cleared to opaque black, as a render draws, and reads it back (row 0 on top).
ofPixels drawMultisampled(const std::function<void()>& draw, int samples = 4) {
    ofFboSettings settings;
    settings.width = kW;
    settings.height = kH;
    settings.internalformat = GL_RGB;
    // A count of 0 gives a single-sampled framebuffer, which the row-order test also covers.
    settings.numSamples = samples;
    ofFbo fbo;
    EXPECT_TRUE(fbo.allocate(settings));
    fbo.begin();
    // A known opaque black background lets the half-opacity and tint checks predict each blended
    // value.
    ofClear(0, 0, 0, 255);
    ofEnableAntiAliasing();
    ofEnableAlphaBlending();
    draw();
    fbo.end();
    ofPixels pixels;
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions that
    // return void.
    EXPECT_TRUE(fbo.readToPixels(pixels));
    return pixels;
}

}  // namespace

TEST(FootageLayer, TexelsMapOntoPixelsOnlyAtTheirOwnSizeOnWholePixels) {
    // The platform's screen set-up: centred pixels, y down.
    const auto screen = [](float w, float h) {
        // The projection puts the top edge at h/2 so y points down, and the translation maps (0,0)
        // to the top-left corner. For w = 1920, x = 0 goes to -960, the left edge of the viewport.
        return std::pair{glm::ortho(-w / 2, w / 2, h / 2, -h / 2, -1.0f, 1.0f),
                         glm::translate(glm::mat4(1), glm::vec3(-w / 2, -h / 2, 0))};
    };
    struct Case {
        const char* what;
        float viewportW, viewportH;
        glm::mat4 extra;  // applied after the screen set-up
        float quadW, quadH, textureW, textureH;
        bool exact;
    };
    const glm::mat4 one(1);
    // Exactness needs the quad's on-screen size to equal the texture's size, in whole-pixel steps.
    // For example, a 960-wide quad scaled by 2 covers 1920 pixels for 1920 texels, while a
    // half-pixel move or a quarter turn does not match.
    const Case cases[] = {
        {"at the origin", 1920, 1080, one, 1920, 1080, 1920, 1080, true},
        {"moved by whole pixels", 1920, 1080, glm::translate(one, glm::vec3(3, -5, 0)), 1920, 1080, 1920, 1080, true},
        {"an odd-sized viewport", 101, 57, glm::translate(one, glm::vec3(10, 4, 0)), 64, 36, 64, 36, true},
        {"mirrored into place", 64, 36, glm::scale(glm::translate(one, glm::vec3(64, 0, 0)), glm::vec3(-1, 1, 1)), 64,
         36, 64, 36, true},
        {"scaled to the texture's size", 1920, 1080, glm::scale(one, glm::vec3(2, 2, 1)), 960, 540, 1920, 1080, true},
        {"moved by half a pixel", 1920, 1080, glm::translate(one, glm::vec3(0.5f, 0, 0)), 1920, 1080, 1920, 1080, false},
        {"a pixel narrower", 1920, 1080, one, 1919, 1080, 1920, 1080, false},
        {"scaled up", 1920, 1080, glm::scale(one, glm::vec3(2, 2, 1)), 1920, 1080, 1920, 1080, false},
        {"a smaller texture", 1920, 1080, one, 1920, 1080, 1280, 720, false},
        {"turned a quarter", 1080, 1920, glm::rotate(one, 1.5707964f, glm::vec3(0, 0, 1)), 1920, 1080, 1920, 1080,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [projection, modelView] = screen(c.viewportW, c.viewportH);
        EXPECT_EQ(mapsTexelsOntoPixels(projection, modelView * c.extra, ofRectangle(0, 0, c.viewportW, c.viewportH),
                                       c.quadW, c.quadH, c.textureW, c.textureH),
                  c.exact);
    }
}

TEST(FootageLayer, OwnSizeIsAnExactCopyAndAnythingElseIsStillFilteredAndBlended) {
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    const ofPixels picture = noise();
    ofTexture texture;
    texture.loadData(picture);

    // At its own size on whole pixels every pixel is its texel, samples and all.
    const ofPixels copy = drawMultisampled([&] {
        ofSetColor(255);
        drawFootageLayer(texture, kW, kH);
    });
    int differing = 0;
    // Each comparison adds 1 when two bytes differ, so the count is the number of bytes that
    // differ.
    for (size_t i = 0; i < picture.size(); ++i) differing += copy[i] != picture[i];
    EXPECT_EQ(differing, 0);
    GLint minFilter = 0, magFilter = 0;
    glBindTexture(GL_TEXTURE_2D, texture.getTextureId());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    // The texture is unbound again so later draws do not pick it up.
    glBindTexture(GL_TEXTURE_2D, 0);
    // The exact copy must come from the geometry alone, because the texture's filters still read
    // GL_LINEAR after the draw.
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);

    // Half a pixel over, each pixel is the mean of two texels.
    const ofPixels shifted = drawMultisampled([&] {
        ofSetColor(255);
        ofTranslate(0.5f, 0);
        drawFootageLayer(texture, kW, kH);
    });
    // No sampled x is 0, so at - 3 always falls on the left neighbour in the same row.
    for (int y : {5, 20}) {
        for (int x : {8, 30, 50}) {
            for (int c = 0; c < 3; ++c) {
                // Pixels are stored row-major as RGB. For example, y = 5, x = 8, c = 0 gives
                // (5*64+8)*3 = 984.
                const size_t at = (size_t(y) * kW + size_t(x)) * 3 + size_t(c);
                // Shifting by 0.5 makes each pixel cover half of texel x-1 and half of texel x.
                // Texels 100 and 201 give an integer mean of 150, and the tolerance of 2 absorbs
                // rounding.
                const int mean = (picture[at - 3] + picture[at]) / 2;
                EXPECT_NEAR(shifted[at], mean, 2) << x << ", " << y << " channel " << c;
            }
        }
    }

    // At half opacity it is still blended over what is there (black).
    const ofPixels faint = drawMultisampled([&] {
        ofSetColor(255, 128);
        drawFootageLayer(texture, kW, kH);
    });
    // Alpha 128 over black scales each byte by 128/255, so 200 becomes 100. Steps of 97 sample
    // bytes across every channel.
    for (size_t i = 0; i < picture.size(); i += 97) EXPECT_NEAR(faint[i], picture[i] * 128 / 255, 2) << i;
}

// A render's footage is stored bottom row first and copied straight into its
// single-sampled framebuffer; stored either way, into either kind of
// framebuffer, the picture lands upright and exact, and a tint still tints.
TEST(FootageLayer, EitherRowOrderLandsUprightAndATintStillTints) {
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    const ofPixels picture = noise();
    ofPixels mirrored = picture;
    // ofPixels::mirror(true, false) flips vertically, so the stored rows are in reverse order.
    mirrored.mirror(true, false);
    ofTexture topDown, bottomUp;
    topDown.loadData(picture);
    // The flip flag is set before loadData so the texture is created with it.
    bottomUp.getTextureData().bFlipTexture = true;
    bottomUp.loadData(mirrored);

    struct Case {
        const char* what;
        const ofTexture* texture;
        int samples;
    };
    for (const Case& c : {Case{"top row first, multisampled", &topDown, 4}, Case{"top row first", &topDown, 0},
                          Case{"bottom row first, multisampled", &bottomUp, 4},
                          Case{"bottom row first", &bottomUp, 0}}) {
        SCOPED_TRACE(c.what);
        const ofPixels copy = drawMultisampled(
            [&] {
                ofSetColor(255);
                drawFootageLayer(*c.texture, kW, kH);
            },
            c.samples);
        int differing = 0;
        for (size_t i = 0; i < picture.size(); ++i) differing += copy[i] != picture[i];
        EXPECT_EQ(differing, 0);

        const ofPixels tinted = drawMultisampled(
            [&] {
                ofSetColor(255, 128, 0);
                drawFootageLayer(*c.texture, kW, kH);
            },
            c.samples);
        for (size_t i = 0; i < picture.size(); i += 31) {
            const int channel = int(i % 3);
            // i % 3 gives the channel because every pixel takes 3 bytes. A tint of (255,128,0)
            // keeps red, scales green by 128/255 and zeroes blue.
            const int expected = channel == 0 ? picture[i] : channel == 1 ? picture[i] * 128 / 255 : 0;
            EXPECT_NEAR(tinted[i], expected, 1) << i;
        }
    }
}
