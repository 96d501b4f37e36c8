/*
 * Checks the toolkit's helper services: resource path lookup and its log line, what kui_init does
 * to the data folder and scale, the config defaults, box alignment, scissor rectangle math and GL
 * scissor state, touch translation between views, cursor shapes, the mouse position in toolkit
 * units, font registration and failure reporting, and cache clearing. Some tests run with no
 * window; the rest open a TestWindow so there is a GL context and a mouse. KuiConfigGuard takes a
 * snapshot of the settings it knows when it is built and restores them when it is destroyed, also
 * emptying the scissor stack, so one test's changes do not reach the next.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWindow.h"
#include "kui.h"

using testing_support::LogCapture;
using testing_support::TempDir;
using testing_support::TestWindow;

namespace {

// Just enough of a view for the helpers: a size and a place in the window.
struct FakeView {
    float width = 0, height = 0;
    ofVec2f global;
    // pushScissor and translateTouch use this as the view's offset in the window.
    ofVec2f getGlobalPosition() const { return global; }
};

// Creates any missing parent folders, then writes one byte so the file exists.
void touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
}

// Restores the settings a test changes.
struct KuiConfigGuard {
    ~KuiConfigGuard() {
        kui::KuiConfig::dataPath = dataPath;
        kui::KuiConfig::scaleFactor = scale;
        kui::KuiConfig::logLevel = level;
        ofSetDataPathRoot(dataRoot);
        while (!kui::Helpers::scissorStack.empty()) kui::Helpers::scissorStack.pop();
    }
    // These initialisers run when the guard is built, so it must be declared before the test
    // changes any setting.
    std::string dataPath = kui::KuiConfig::dataPath;
    float scale = kui::KuiConfig::scaleFactor;
    ofLogLevel level = kui::KuiConfig::logLevel;
    std::string dataRoot = ofGetDataPathRoot();
};

}  // namespace

TEST(KuiPath, LooksInTheResourceFolderThenTheDataFolder) {
    KuiConfigGuard guard;
    TempDir dir;
    // Layout: a.ttf sits in both folders, only-data.svg only in the data folder, and help is a
    // folder only in the resource folder.
    const std::string res = dir.file("res"), data = dir.file("data");
    touch(res + "/fonts/a.ttf");
    touch(data + "/fonts/a.ttf");
    touch(data + "/claims/only-data.svg");
    std::filesystem::create_directories(res + "/help");
    kui::KuiConfig::dataPath = res;
    ofSetDataPathRoot(data);

    struct Case {
        std::string given, expected;
    };
    const std::vector<Case> cases = {
        {"fonts/a.ttf", res + "/fonts/a.ttf"},                 // in both: the resource folder wins
        {"claims/only-data.svg", data + "/claims/only-data.svg"},  // only beside the application
        {"missing/nowhere.wav", res + "/missing/nowhere.wav"},   // nowhere: the resource path anyway
        {"help", res + "/help"},                                // folders count
        {data + "/fonts/a.ttf", data + "/fonts/a.ttf"},         // absolute paths stay
        {"/no/such/file.png", "/no/such/file.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(kui::Helpers::kuiPath(c.given), c.expected) << c.given;
    EXPECT_EQ(kuiToDataPath("fonts/a.ttf", false), res + "/fonts/a.ttf");
}

// A relative resource folder is resolved against the current working directory.
TEST(KuiPath, RelativeResourceFolderIsMadeAbsolute) {
    KuiConfigGuard guard;
    kui::KuiConfig::dataPath = "relative-res";
    std::string expected = (std::filesystem::current_path() / "relative-res" / "x.png").string();
    EXPECT_EQ(kui::Helpers::kuiPath("x.png"), expected);
}

TEST(KuiPath, PrintsItsLineOnlyAtNoticeLevel) {
    KuiConfigGuard guard;
    kui::KuiConfig::dataPath = "/res";
    kui::KuiConfig::logLevel = OF_LOG_ERROR;
    testing_support::LogCapture captured;
    kui::Helpers::kuiPath("a.png");
    EXPECT_TRUE(captured.lines().empty());

    kui::KuiConfig::logLevel = OF_LOG_NOTICE;
    kui::Helpers::kuiPath("a.png");
    // The line shows the resolved path twice, then the path as given.
    EXPECT_EQ(captured.messages(OF_LOG_NOTICE),
              (std::vector<std::string>{"loading path: /res/a.png || /res/a.png || a.png"}));
}

TEST(KuiInit, FindsTheResourcesBesideTheExecutableWithoutAWindow) {
    KuiConfigGuard guard;
    kui::KuiConfig::scaleFactor = 1.5f;
    // With no window the default display scaling is 1.
    EXPECT_FLOAT_EQ(kuiGetDefaultDisplayScaling(), 1.0f);
    kui_init();
    EXPECT_FLOAT_EQ(kui::KuiConfig::scaleFactor, 1.5f);  // no window: left alone
    std::filesystem::path expected = std::filesystem::path(ofFilePath::getCurrentExeDir()) / "data";
    // Without a window the resource folder becomes the executable's folder plus data, normalised
    // and absolute.
    EXPECT_EQ(kui::KuiConfig::dataPath, expected.lexically_normal().string());
    EXPECT_TRUE(std::filesystem::path(kui::KuiConfig::dataPath).is_absolute());

    // An application that keeps its data elsewhere says so to the platform;
    // the toolkit follows.
    TempDir elsewhere;
    ofSetDataPathRoot(elsewhere.path());
    kui_init();
    EXPECT_EQ(kui::KuiConfig::dataPath, elsewhere.path());
}

TEST(KuiConfigDefaults, MatchTheToolkitsDocumentedValues) {
    using kui::KuiConfig;
    EXPECT_EQ(KuiConfig::font, "kui/fonts/Lato-Regular.ttf");
    EXPECT_EQ(KuiConfig::fontSize, 12);
    EXPECT_EQ(KuiConfig::fontAtlasSize, 2048);
    EXPECT_TRUE(KuiConfig::detectRetina);
    EXPECT_TRUE(KuiConfig::useRetinaAssets);
    EXPECT_FALSE(KuiConfig::debugDraw);
    EXPECT_TRUE(KuiConfig::enableDebuggingShortcuts);
    EXPECT_EQ(KuiConfig::logLevel, OF_LOG_ERROR);
    EXPECT_EQ(KuiConfig::scrollToBaseDuration, 250);
    EXPECT_EQ(KuiConfig::scrollVelocityDecrease, 300);
}

TEST(AlignBox, PlacesTheBoxInsideTheViewAndItsInset) {
    FakeView view{100, 50, {}};
    // The cases show the order left, right, top, bottom: left 5, right 7, top 3, bottom 4.
    const kui::Inset inset(5, 7, 3, 4);
    struct Case {
        kui::HorizontalAlign h;
        kui::VerticalAlign v;
        bool withInset;
        float x, y;
    };
    // With a 100 by 50 view and a 20 by 10 box: right is 100 - 20 = 80 and bottom 50 - 10 = 40;
    // centred in the inset, x = 5 + (100 - 5 - 7 - 20) / 2 = 39 and y = 3 + (50 - 3 - 4 - 10) / 2
    // = 19.5.
    const std::vector<Case> cases = {
        {kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP, false, 0, 0},
        {kui::H_ALIGN_RIGHT, kui::V_ALIGN_BOTTOM, false, 80, 40},
        {kui::H_ALIGN_CENTER, kui::V_ALIGN_MIDDLE, false, 40, 20},
        {kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP, true, 5, 3},
        {kui::H_ALIGN_RIGHT, kui::V_ALIGN_BOTTOM, true, 73, 36},
        {kui::H_ALIGN_CENTER, kui::V_ALIGN_MIDDLE, true, 39, 19.5f},
        // Unknown values count as centre and middle.
        {kui::HorizontalAlign(7), kui::VerticalAlign(-1), false, 40, 20},
    };
    for (const auto& c : cases) {
        ofRectangle r = c.withInset ? kui::Helpers::alignBox(&view, inset, 20, 10, c.h, c.v)
                                    : kui::Helpers::alignBox(&view, 20, 10, c.h, c.v);
        EXPECT_EQ(r, ofRectangle(c.x, c.y, 20, 10)) << c.h << "/" << c.v << (c.withInset ? " inset" : "");
    }
    // A box larger than the view is not clamped.
    EXPECT_EQ(kui::Helpers::alignBox(&view, 120, 60, kui::H_ALIGN_CENTER, kui::V_ALIGN_BOTTOM),
              ofRectangle(-10, -10, 120, 60));
}

TEST(Scissor, NestedRectanglesIntersect) {
    struct Case {
        ofRectangle outer, inner, expected;
    };
    // The result starts at the larger of the two lefts and tops, with size max(0, smaller right
    // edge - left); in the last case that gives (50, 50) with size 0 by 0.
    const std::vector<Case> cases = {
        {{0, 0, 100, 100}, {-20, 10, 100, 200}, {0, 10, 80, 90}},
        {{0, 0, 100, 100}, {10, 10, 20, 20}, {10, 10, 20, 20}},
        {{0, 0, 100, 100}, {150, 10, 20, 20}, {150, 10, 0, 20}},  // disjoint: nothing visible
        {{0, 0, 100, 100}, {10, 150, 20, 20}, {10, 150, 20, 0}},
        {{50, 50, 10, 10}, {0, 0, 10, 10}, {50, 50, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kui::Helpers::intersectScissor(c.outer, c.inner), c.expected) << c.inner;
    }
}

TEST(Scissor, GLBoxIsScaledFlippedAndTruncated) {
    // y is flipped to GL's bottom-left origin as window height - (y + h) * scale: 480 - 100 = 380,
    // and at scale 2, 480 - 200 = 280.
    EXPECT_EQ(kui::Helpers::toGLScissor({0, 10, 80, 90}, 1, 480), (kui::GLScissorBox{0, 380, 80, 90}));
    EXPECT_EQ(kui::Helpers::toGLScissor({0, 10, 80, 90}, 2, 480), (kui::GLScissorBox{0, 280, 160, 180}));
    // Each part is truncated: 1.5 to 1, 100 - (2.25 + 5.9) = 91.85 to 91, 10.7 to 10 and 5.9 to 5.
    EXPECT_EQ(kui::Helpers::toGLScissor({1.5f, 2.25f, 10.7f, 5.9f}, 1, 100), (kui::GLScissorBox{1, 91, 10, 5}));
}

namespace {
// Packs x, y and width of the scissor box into one number (height is left out); it stays
// unambiguous while each part is under 1000, and -1 means the scissor test is off.
int scissorState() {
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    return glIsEnabled(GL_SCISSOR_TEST) ? box[0] * 1000000 + box[1] * 1000 + box[2] : -1;
}

// glClear obeys the scissor test, so it paints only inside the current box.
void clearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}
}  // namespace

TEST(Scissor, ClipsDrawingAndUnwindsThePairs) {
    KuiConfigGuard guard;
    TestWindow window(200, 100);
    ASSERT_TRUE(window.ok());
    kui::KuiConfig::scaleFactor = 1;
    glDisable(GL_SCISSOR_TEST);
    clearTo(0, 0, 0);

    FakeView view{30, 20, {10, 10}};
    kui::Helpers::pushScissor(&view, 0, 0, -9999, -9999);  // the view's rectangle grown by one
    EXPECT_EQ(kui::Helpers::scissorStack.top(), ofRectangle(10, 10, 31, 21));
    clearTo(1, 0, 0);
    // A null view takes the numbers as window coordinates; this rectangle misses the outer one, so
    // the intersection has zero width.
    kui::Helpers::pushScissor(nullptr, 100, 50, 40, 40);  // disjoint: clears nothing
    EXPECT_EQ(kui::Helpers::scissorStack.top().width, 0);
    clearTo(0, 1, 0);
    kui::Helpers::popScissor();
    // GL y is 100 - 10 - 21 = 69 for the outer box of 31 by 21 at (10, 10).
    EXPECT_EQ(scissorState(), 10 * 1000000 + (100 - 10 - 21) * 1000 + 31);  // the outer one again
    kui::Helpers::popScissor();
    EXPECT_EQ(scissorState(), -1);
    kui::Helpers::popScissor();  // unpaired pop: ignored
    EXPECT_EQ(scissorState(), -1);

    glFinish();
    std::vector<unsigned char> px(200 * 100 * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 200, 100, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Converts a row counted from the top into glReadPixels' bottom-up order.
    auto at = [&](int x, int yTop) {
        const unsigned char* p = &px[size_t((99 - yTop) * 200 + x) * 4];
        return ofColor(p[0], p[1], p[2]);
    };
    EXPECT_EQ(at(10, 10), ofColor(255, 0, 0));
    // The red clear covered x 10..40 and y 10..30, the 31 by 21 box.
    EXPECT_EQ(at(40, 30), ofColor(255, 0, 0));
    EXPECT_EQ(at(41, 31), ofColor(0, 0, 0));
    EXPECT_EQ(at(9, 10), ofColor(0, 0, 0));
    EXPECT_EQ(at(110, 60), ofColor(0, 0, 0));  // the disjoint clip drew nothing
}

TEST(TranslateTouch, MovesBetweenViewCoordinates) {
    FakeView from{10, 10, {100, 50}}, to{10, 10, {30, 20}};
    ofTouchEventArgs t;
    t.x = 5;
    t.y = 6;
    t.id = 3;
    ofTouchEventArgs both = kui::Helpers::translateTouch(t, &from, &to);
    // The result is t + from's position - to's position: 5 + 100 - 30 = 75 and 6 + 50 - 20 = 36; a
    // null view counts as the window, at position zero.
    EXPECT_FLOAT_EQ(both.x, 75);
    EXPECT_FLOAT_EQ(both.y, 36);
    EXPECT_EQ(both.id, 3);
    ofTouchEventArgs toWindow = kui::Helpers::translateTouch(t, &from, nullptr);
    EXPECT_FLOAT_EQ(toWindow.x, 105);
    ofTouchEventArgs fromWindow = kui::Helpers::translateTouch(t, nullptr, &to);
    EXPECT_FLOAT_EQ(fromWindow.y, -14);
}

TEST(KuiCursor, KindsMapToStandardShapes) {
    const std::vector<std::pair<int, int>> table = {
        {kui::Cursor::Arrow, GLFW_ARROW_CURSOR},        {kui::Cursor::Hand, GLFW_HAND_CURSOR},
        {kui::Cursor::IBeam, GLFW_IBEAM_CURSOR},        {kui::Cursor::Crosshair, GLFW_CROSSHAIR_CURSOR},
        {kui::Cursor::HorizontalResize, GLFW_HRESIZE_CURSOR}, {kui::Cursor::VerticalResize, GLFW_VRESIZE_CURSOR},
        {42, GLFW_ARROW_CURSOR},
    };
    for (const auto& [kind, shape] : table) EXPECT_EQ(kui::standardCursorShape(kind), shape) << kind;
    EXPECT_EQ(kui::Cursor(kui::Cursor::Hand, 5).customId, 0);  // only the custom kind carries an id
    EXPECT_EQ(kui::Cursor(kui::Cursor::Custom, 5).customId, 5);
    // Nothing is registered for id 5.
    EXPECT_EQ(kui::Helpers::getCustomCursorData(5), nullptr);

    kuiSetCursor(kui::Cursor(kui::Cursor::IBeam));  // no window: nothing happens
    TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    for (int kind = 0; kind <= 6; ++kind) kuiSetCursor(kui::Cursor(kind));
    kuiSetCursor(kui::Cursor(kui::Cursor::Arrow));
    // Setting every kind from 0 to 6 leaves no GLFW error behind.
    EXPECT_EQ(glfwGetError(nullptr), GLFW_NO_ERROR);
}

TEST(KuiMouse, PositionIsInToolkitUnits) {
    KuiConfigGuard guard;
    TestWindow window(640, 480);
    ASSERT_TRUE(window.ok());
    window.moveMouse(301, 121);
    kui::KuiConfig::scaleFactor = 2;
    // 301 / 2 = 150.5 in toolkit units; the integer getters truncate it to 150.
    EXPECT_EQ(kuiGetMouseX(), 150);
    EXPECT_EQ(kuiGetMouseY(), 60);
    EXPECT_EQ(kuiGetMousePos(), ofVec2f(150.5f, 60.5f));
    // 480 pixels / 2.
    EXPECT_FLOAT_EQ(kuiGetHeight(), 240);
    // A scale of 0 gives raw window pixels rather than a division by zero.
    kui::KuiConfig::scaleFactor = 0;
    EXPECT_EQ(kuiGetMousePos(), ofVec2f(301, 121));
    EXPECT_EQ(kuiGetMouseX(), 301);

    EXPECT_FALSE(kuiIsContextClick());
    window.pressMouse(GLFW_MOUSE_BUTTON_RIGHT);
    EXPECT_TRUE(kuiIsContextClick());
    window.releaseMouse(GLFW_MOUSE_BUTTON_RIGHT);
    window.pressMouse(GLFW_MOUSE_BUTTON_LEFT, GLFW_MOD_CONTROL);  // Control plays Command here
    EXPECT_FALSE(kuiIsContextClick());
    window.releaseMouse(GLFW_MOUSE_BUTTON_LEFT);
    EXPECT_FLOAT_EQ(kuiGetDefaultDisplayScaling(), 1.0f);
}

TEST(FontStash, StylesRegisterEachFontOnce) {
    KuiConfigGuard guard;
    // The guard does not save the font setting, so the test keeps it and puts it back at the end.
    std::string font = kui::KuiConfig::font;
    TempDir dir;
    std::filesystem::copy_file(std::string(VELMAR_SOURCE_DIR) + "/data/fonts/VelmarType-Normal_4.03.ttf",
                               dir.file("default.ttf"));
    kui::KuiConfig::dataPath = dir.path();
    kui::KuiConfig::font = "default.ttf";
    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    ASSERT_TRUE(fonts->setup(512));

    ofxFontStashStyle style = kui::Helpers::getStyle(14);
    // The default font is registered under the empty id.
    EXPECT_TRUE(fonts->isFontLoaded(""));
    EXPECT_TRUE(style.valid);
    EXPECT_EQ(style.fontID, "");
    EXPECT_FLOAT_EQ(style.fontSize, 14);
    EXPECT_EQ(style.color, ofColor(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(style.blur, 0);
    EXPECT_EQ(style.alignment, 65);
    EXPECT_FLOAT_EQ(style.lineHeightMult, 1.0f);

    // Registered once: a second style does not look for the file again.
    std::filesystem::remove(dir.file("default.ttf"));
    kui::Helpers::getStyle(20);
    EXPECT_TRUE(fonts->isFontLoaded(""));
    EXPECT_GT(fonts->getTextBounds("M", kui::Helpers::getStyle(12), 0, 0).height, 0);

    // A font that fails is still "loaded" for the caller and tried again later.
    EXPECT_TRUE(kui::Helpers::loadFont("later.ttf"));
    EXPECT_FALSE(fonts->isFontLoaded("later.ttf"));
    std::filesystem::copy_file(std::string(VELMAR_SOURCE_DIR) + "/data/fonts/VelmarType-Bold_4.03.ttf",
                               dir.file("later.ttf"));
    // Once the file exists, the next style request loads it under its file name.
    ofxFontStashStyle bold = kui::Helpers::getStyle("later.ttf", 12);
    EXPECT_TRUE(fonts->isFontLoaded("later.ttf"));
    EXPECT_EQ(bold.fontID, "later.ttf");
    kui::KuiConfig::font = font;
}

// Labels ask for their font every frame: a font file that fails is reported
// once, not once a frame, and tried again only when the file changes.
TEST(FontStash, AFontThatFailsIsReportedOnceUntilItsFileChanges) {
    KuiConfigGuard guard;
    TempDir dir;
    kui::KuiConfig::dataPath = dir.path();
    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    ASSERT_TRUE(fonts->setup(512));
    LogCapture log;
    const auto failures = [&] { return log.count("could not load font \"broken.ttf\""); };

    // Thirty calls stand for thirty frames of the same request.
    for (int frame = 0; frame < 30; ++frame) kui::Helpers::getStyle("broken.ttf", 12);
    EXPECT_EQ(failures(), 1) << "missing file";

    // A new file, even one that is no font, counts as a change and earns one more report.
    std::ofstream(dir.file("broken.ttf")) << "not a font";
    for (int frame = 0; frame < 30; ++frame) kui::Helpers::getStyle("broken.ttf", 12);
    EXPECT_EQ(failures(), 2) << "a file appeared that is no font";
    EXPECT_FALSE(fonts->isFontLoaded("broken.ttf"));

    std::filesystem::remove(dir.file("broken.ttf"));
    std::filesystem::copy_file(std::string(VELMAR_SOURCE_DIR) + "/data/fonts/VelmarType-Bold_4.03.ttf",
                               dir.file("broken.ttf"));
    kui::Helpers::getStyle("broken.ttf", 12);
    EXPECT_TRUE(fonts->isFontLoaded("broken.ttf"));
    // The good font loads with no further report.
    EXPECT_EQ(failures(), 2);
}

TEST(FontStash, InitSetsAtlasDensityAndScale) {
    KuiConfigGuard guard;
    // The guard does not save the atlas size, so the test restores it by hand.
    int atlas = kui::KuiConfig::fontAtlasSize;
    kui::KuiConfig::fontAtlasSize = 1024;
    TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    kui_init();
    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    EXPECT_EQ(fonts->getAtlasSize(), 1024);
    // With a window, kui_init sets the font stash's pixel density to the scale factor and its font
    // scale to 1.3.
    EXPECT_FLOAT_EQ(fonts->pixelDensity, kui::KuiConfig::scaleFactor);
    EXPECT_FLOAT_EQ(fonts->fontScale, 1.3f);
    kui::KuiConfig::fontAtlasSize = atlas;
}

TEST(Caches, ClearFreesTexturesAndImagesButKeepsFonts) {
    TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    auto* texture = new ofTexture();
    texture->allocate(8, 8, GL_RGBA);
    auto* image = new ofImage();
    image->allocate(4, 4, OF_IMAGE_COLOR);
    kui::Helpers::textures["t"] = texture;
    kui::Helpers::images["i"] = image;
    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    fonts->addFont("kept", std::string(VELMAR_SOURCE_DIR) + "/data/fonts/VelmarType-Normal_4.03.ttf");

    testing_support::LogCapture captured;
    // The texture and image entries go and the one warning is logged, while the font added
    // directly to the stash stays loaded.
    kui::Helpers::clearCaches();
    EXPECT_EQ(captured.messages(OF_LOG_WARNING),
              (std::vector<std::string>{"CLEAR CACHE NOT FOR REALLY IMPLEMENTED FOR FONTS. GOING TO LEAK"}));
    EXPECT_TRUE(kui::Helpers::textures.empty());
    EXPECT_TRUE(kui::Helpers::images.empty());
    EXPECT_TRUE(fonts->isFontLoaded("kept"));
    kui::Helpers::clearCaches();  // empty caches: nothing to free, the line all the same
}

TEST(Scissor, ToolkitUnitsBecomeWindowPixelsAtScaleTwo) {
    KuiConfigGuard guard;
    TestWindow window(100, 60);
    ASSERT_TRUE(window.ok());
    kui::KuiConfig::scaleFactor = 2;
    glDisable(GL_SCISSOR_TEST);
    clearTo(0, 0, 0);
    // Scaled by 2 the box spans pixels 10..29 on both axes; GL y is 60 - (5 + 10) * 2 = 30.
    kui::Helpers::pushScissor(nullptr, 5, 5, 10, 10);  // pixels 10..29 both ways
    clearTo(0, 0, 1);
    kui::Helpers::popScissor();
    glFinish();
    auto blueAt = [](int x, int yTop) {
        unsigned char p[4];
        glReadBuffer(GL_BACK);
        // Reads one pixel, converting a row counted from the top into GL's bottom-up row.
        glReadPixels(x, 60 - 1 - yTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[2] == 255 && p[0] == 0;
    };
    EXPECT_TRUE(blueAt(10, 10));
    EXPECT_TRUE(blueAt(29, 29));
    // (30, 29) is just right of the box and (20, 30) just below it.
    EXPECT_FALSE(blueAt(30, 29));
    EXPECT_FALSE(blueAt(9, 10));
    EXPECT_FALSE(blueAt(20, 30));
}
