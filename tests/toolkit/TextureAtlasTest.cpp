/*
 * Tests the texture atlas in three groups. The file tests load hand-written descriptions from a
 * temporary directory, paired with an image that does not exist, so no texture or window is
 * needed. The image tests fill the toolkit's shared atlas by hand and check how Helpers::drawImage
 * picks a sprite variant and reports a missing name; SharedAtlasGuard puts the shared state back
 * afterwards. The draw tests load the real sheet inside a 64 x 64 test window, because the texture
 * needs a GL context, and check the quads queued in the batch mesh and the texture's sampling
 * settings.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Helpers.h"
#include "KuiConfig.h"
#include "LogCapture.h"
#include "TestWindow.h"
#include "TextureAtlas.h"
#include "ofMain.h"

using testing_support::TempDir;
using testing_support::TestWindow;

namespace {

const std::string kSheet = std::string(VELMAR_SOURCE_DIR) + "/data/kui/atlas/ui.png";
const std::string kDescription = std::string(VELMAR_SOURCE_DIR) + "/data/kui/atlas/ui.xml";

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next line reads it; a failed open writes nothing and reports nothing.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Leaves the toolkit's one atlas and the settings as a test found them.
struct SharedAtlasGuard {
    // Runs when the guard leaves scope, even after a failed ASSERT returns early, so later tests
    // see the original rectangles, loaded flag and retina setting, and an empty batch.
    ~SharedAtlasGuard() {
        kui::Helpers::atlas.rects = rects;
        kui::Helpers::atlas.loaded = loaded;
        kui::Helpers::atlas.batch.clear();
        kui::KuiConfig::useRetinaAssets = retina;
    }
    // Members are initialised when the guard is built, so each one holds the shared state from
    // before the test changed it.
    std::map<std::string, ofRectangle> rects = kui::Helpers::atlas.rects;
    bool loaded = kui::Helpers::atlas.loaded;
    bool retina = kui::KuiConfig::useRetinaAssets;
};

// Any direct child of the root counts as an image, whatever its tag; a grandchild does not. With
// two entries named knob.png, the rectangle from the second one (10, 20, 30, 40) is the one kept,
// and the map holds two names.
TEST(TextureAtlasFile, EveryChildIsOneImageAndTheLastOfANameWins) {
    TempDir dir;
    write(dir.file("a.xml"),
          "<?xml version=\"1.0\"?>\n"
          "<TextureAtlas imagePath=\"a.png\">\n"
          "  <sprite n=\"knob.png\" x=\"1\" y=\"2\" w=\"3\" h=\"4\" rotated=\"y\"/>\n"
          "  <whatever n=\"odd.png\" x=\"5\" y=\"6\" w=\"7\" h=\"8\"><nested n=\"inner.png\" x=\"9\"/></whatever>\n"
          "  <sprite n=\"knob.png\" x=\"10\" y=\"20\" w=\"30\" h=\"40\"/>\n"
          "</TextureAtlas>\n");
    kui::TextureAtlas atlas;
    EXPECT_FALSE(atlas.loaded);
    // A missing image still leaves the atlas marked loaded, with the rectangles read but no
    // texture.
    atlas.load(dir.file("a.xml"), dir.file("missing.png"));
    EXPECT_TRUE(atlas.loaded);
    EXPECT_FALSE(atlas.texture.isAllocated());
    ASSERT_EQ(atlas.rects.size(), 2u);
    EXPECT_EQ(*atlas.getRectRef("knob.png"), ofRectangle(10, 20, 30, 40));
    EXPECT_EQ(*atlas.getRectRef("odd.png"), ofRectangle(5, 6, 7, 8));
    // Unknown names give the address of the shared NOT_FOUND rectangle, not a null pointer. Names
    // match exactly, so "knob" without ".png" is unknown.
    EXPECT_EQ(atlas.getRectRef("inner.png"), &kui::TextureAtlas::NOT_FOUND);
    EXPECT_EQ(atlas.getRectRef("knob"), &kui::TextureAtlas::NOT_FOUND);
}

TEST(TextureAtlasFile, MissingOrBrokenDescriptionGivesNoImagesButCountsAsLoaded) {
    TempDir dir;
    write(dir.file("broken.xml"), "<TextureAtlas><sprite n=\"a.png\"");
    write(dir.file("wrongroot.xml"), "<Sheet><sprite n=\"a.png\" x=\"1\" y=\"1\" w=\"1\" h=\"1\"/></Sheet>");
    // A missing file, truncated XML and a wrong root element all end the same way: the atlas is
    // marked loaded and has no rectangles.
    for (const char* name : {"missing.xml", "broken.xml", "wrongroot.xml"}) {
        kui::TextureAtlas atlas;
        atlas.load(dir.file(name), dir.file("missing.png"));
        EXPECT_TRUE(atlas.loaded) << name;
        EXPECT_TRUE(atlas.rects.empty()) << name;
    }
}

TEST(TextureAtlasImages, RetinaSettingChoosesTheVariantAndAMissingNameIsReported) {
    SharedAtlasGuard guard;
    kui::TextureAtlas& atlas = kui::Helpers::atlas;
    atlas.loaded = true;
    atlas.rects = {{"both.png", ofRectangle(0, 0, 4, 4)},
                   {"both@2x.png", ofRectangle(8, 0, 8, 8)},
                   {"onlyhigh@2x.png", ofRectangle(16, 0, 8, 8)},
                   {"onlylow.png", ofRectangle(24, 0, 4, 4)}};
    struct Case {
        const char* name;
        bool retina;
        bool queued;
    };
    // With the retina setting on, the "@2x" name is tried first and the plain name is the
    // fallback. With it off, only the plain name is used, so "onlyhigh" normal fails. A name with
    // no entry fails in both modes.
    const Case cases[] = {{"both", true, true},      {"both", false, true},     {"onlyhigh", true, true},
                          {"onlyhigh", false, false}, {"onlylow", true, true},   {"onlylow", false, true},
                          {"nothing", true, false}};
    for (const Case& c : cases) {
        atlas.batch.clear();
        kui::KuiConfig::useRetinaAssets = c.retina;
        // Edge hack is turned off before each call so that the later check proves drawImage turned
        // it back on.
        ofDisableTextureEdgeHack();
        // One capture per case, so each case's warnings are checked on their own.
        testing_support::LogCapture captured;
        kui::Helpers::drawImage(c.name, 1, 2, 3, 4);
        const auto warnings = captured.messages(OF_LOG_WARNING);
        SCOPED_TRACE(std::string(c.name) + (c.retina ? " retina" : " normal"));
        if (c.queued) {
            EXPECT_TRUE(warnings.empty());
            EXPECT_TRUE(captured.messages(OF_LOG_ERROR).empty());
            EXPECT_EQ(atlas.batch.getNumVertices(), 6u);
            EXPECT_TRUE(ofIsTextureEdgeHackEnabled());
            // The caller's size, whatever the variant's pixel size.
            EXPECT_EQ(atlas.batch.getVertex(2), glm::vec3(4, 6, 0));
        } else {
            EXPECT_EQ(warnings, (std::vector<std::string>{std::string("Image: ") + c.name + " not available. this is bad!"}));
            EXPECT_EQ(atlas.batch.getNumVertices(), 0u);
        }
    }
}

// The window is a member, so it exists before SetUp checks it. TearDown resets the rectangle mode
// because it is global state and one test switches it to centre mode.
class TextureAtlasDrawTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.ok()); }
    void TearDown() override { ofSetRectMode(OF_RECTMODE_CORNER); }
    TestWindow window{64, 64};
};

TEST_F(TextureAtlasDrawTest, QuadsAreTwoTrianglesWithSheetCoordinates) {
    kui::TextureAtlas atlas;
    atlas.load(kDescription, kSheet);
    ASSERT_TRUE(atlas.texture.isAllocated());
    const float sheetW = atlas.texture.getWidth(), sheetH = atlas.texture.getHeight();
    const ofRectangle handle = *atlas.getRectRef("slider_handle.png");
    ASSERT_EQ(handle, ofRectangle(26, 2, 26, 27));

    // The quad covers x 10 to 10 + 52 = 62 and y 20 to 20 + 54 = 74, split into two triangles
    // along the diagonal from vertex 0 to vertex 2. Texture coordinates are sheet pixels divided
    // by the sheet size, for example u1 = (26 + 26) / width and v1 = (2 + 27) / height.
    atlas.addDraw(10, 20, 52, 54, handle);
    const glm::vec3 expectedVertices[] = {{10, 20, 0}, {62, 20, 0}, {62, 74, 0},
                                          {10, 20, 0}, {62, 74, 0}, {10, 74, 0}};
    const float u0 = 26 / sheetW, v0 = 2 / sheetH, u1 = 52 / sheetW, v1 = 29 / sheetH;
    const glm::vec2 expectedCoords[] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v0}, {u1, v1}, {u0, v1}};
    ASSERT_EQ(atlas.batch.getNumVertices(), 6u);
    ASSERT_EQ(atlas.batch.getNumTexCoords(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(atlas.batch.getVertex(i), expectedVertices[i]) << i;
        EXPECT_FLOAT_EQ(atlas.batch.getTexCoord(i).x, expectedCoords[i].x) << i;
        EXPECT_FLOAT_EQ(atlas.batch.getTexCoord(i).y, expectedCoords[i].y) << i;
    }

    // Centred rectangle mode moves the quad by half its size.
    ofSetRectMode(OF_RECTMODE_CENTER);
    // Arguments are x 10, y 10, z 3, width 4, height 4, then the source rectangle. Centre mode
    // moves the corner by half the size: 10 - 2 = 8, the far corner is 8 + 4 = 12, and z is
    // carried through as given.
    atlas.addSubsection(10, 10, 3, 4, 4, 0, 0, 1, 1);
    EXPECT_EQ(atlas.batch.getVertex(6), glm::vec3(8, 8, 3));
    EXPECT_EQ(atlas.batch.getVertex(8), glm::vec3(12, 12, 3));

    // Drawing empties both the vertex and the texture-coordinate buffers, so the next frame starts
    // with an empty batch.
    atlas.drawAdded();
    EXPECT_EQ(atlas.batch.getNumVertices(), 0u);
    EXPECT_EQ(atlas.batch.getNumTexCoords(), 0u);
    // Drawing an empty batch is harmless.
    atlas.drawAdded();
    EXPECT_EQ(atlas.batch.getNumVertices(), 0u);
}

TEST_F(TextureAtlasDrawTest, SheetIsClampedAndSampledNearest) {
    kui::TextureAtlas atlas;
    atlas.load(kDescription, kSheet);
    ASSERT_TRUE(atlas.texture.isAllocated());
    GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
    // The parameters are read from the bound texture, and the binding is cleared afterwards so
    // later GL calls do not touch the sheet.
    glBindTexture(GL_TEXTURE_2D, atlas.texture.getTextureId());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(magFilter, GL_NEAREST);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
}

}  // namespace
