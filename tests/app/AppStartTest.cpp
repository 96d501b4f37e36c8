/*
 * Tests that the application starts with its fixed constants and identity, that the main window
 * opens maximised with a minimum size and the toolkit's font set up, that Escape does not end the
 * program, and that the title and frame rate follow the application. Tests that change environment
 * variables or the data root put them back before returning, because later tests in the same
 * process rely on them. Each ofApp created here is ended with finishAppAndFreeViews, so its views
 * stop listening to the platform's events once it is gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppConfig.h"
#include "AppLifetime.h"
#include "AppWindow.h"
#include "TestWindow.h"
#include "WindowTitle.h"
#include "kui.h"
#include "ofApp.h"
#include "ofAppRunner.h"
#include "ofFileUtils.h"
#include "ofxSystemUtils.h"

// X11's macros last: they clash with names in the headers above.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

TEST(AppConfig, HoldsTheApplicationsConstants) {
    const AppConfig& c = AppConfig::instance;
    // The same version string appears in the expected window titles below.
    EXPECT_EQ(AppConfig::version, "1.2.2");
    EXPECT_EQ(c.types, (std::vector<VelmarLogoRenderer::Type>{VelmarLogoRenderer::Opener, VelmarLogoRenderer::Ending,
                                                              VelmarLogoRenderer::ShortClip,
                                                              VelmarLogoRenderer::Dealership}));
    EXPECT_EQ(c.defaultType, 2);
    EXPECT_EQ(c.languages, (std::vector<std::string>{"de", "en"}));
    EXPECT_FALSE(c.showPrinciples);
    EXPECT_EQ(c.welcomeImage, "getting-started.png");
    // The update addresses are the installation's (build options); this
    // project's builds leave them empty, which switches the check off.
    EXPECT_TRUE(c.updateUrl.empty() || c.updateUrl.rfind("https://", 0) == 0) << c.updateUrl;
    EXPECT_TRUE(c.updateWebsite.empty() || c.updateWebsite.rfind("https://", 0) == 0) << c.updateWebsite;
}

// Matching is exact and case-sensitive: a trailing space or a different case is refused, not
// trimmed or folded.
TEST(AppConfig, SupportsOnlyItsLanguagesExactly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"de", true}, {"en", true}, {"DE", false}, {"En", false}, {"fr", false}, {"", false}, {"de ", false}};
    for (const auto& [code, supported] : cases) {
        EXPECT_EQ(AppConfig::instance.supportsLanguage(code), supported) << "'" << code << "'";
    }
    // A fresh AppConfig with an empty entry added accepts the empty code, so the check is plain
    // equality against the list.
    AppConfig withEmpty;
    withEmpty.languages.push_back("");
    EXPECT_TRUE(withEmpty.supportsLanguage(""));
}

TEST(AppConfig, GivesItsIdentityToTheLowerLayers) {
    EXPECT_STREQ(AppConfig::applicationId, "com.velmar.tvc-application");
    // The data root and XDG_CONFIG_HOME are saved here so they can be restored at the end of the
    // test.
    const std::string previousRoot = ofGetDataPathRoot();
    const char* oldHome = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const std::string savedHome = oldHome ? oldHome : "";
    testing_support::TempDir config;
    testing_support::TempDir data;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);

    // Without the variable the data folder stays "data" beside the executable.
    unsetenv(AppConfig::dataPathVariable);
    AppConfig::introduceToPlatform();
    // Writable paths go to the application id's folder under XDG_CONFIG_HOME.
    EXPECT_EQ(ofxToWritableDataPath("settings.txt"), config.path() + "/com.velmar.tvc-application/settings.txt");
    EXPECT_EQ(ofGetDataPathRoot(), (std::filesystem::path(ofFilePath::getCurrentExeDir()) / "data").string());

    // The variable points it elsewhere, made absolute at once.
    setenv(AppConfig::dataPathVariable, data.path().c_str(), 1);
    AppConfig::introduceToPlatform();
    EXPECT_EQ(ofGetDataPathRoot(), data.path());
    EXPECT_EQ(ofToDataPath("fonts/a.ttf", true), data.path() + "/fonts/a.ttf");

    unsetenv(AppConfig::dataPathVariable);
    if (oldHome) {
        setenv("XDG_CONFIG_HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    ofSetDataPathRoot(previousRoot);
}

TEST(MainWindow, OpensMaximisedTitledAndWithTheToolkitConfigured) {
    auto window = openMainWindow();
    ASSERT_TRUE(window);
    // A few polls let the window's size and hints settle before they are read.
    for (int i = 0; i < 5; ++i) glfwPollEvents();

    EXPECT_EQ(window->getWindowTitle(), "Velmar TVC Application (1.2.2)");
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetMonitorWorkarea(glfwGetPrimaryMonitor(), &x, &y, &w, &h);
    int ww = 0, wh = 0;
    glfwGetWindowSize(window->getGLFWWindow(), &ww, &wh);
    // Maximised means the window matches the primary monitor's work area; the next checks also
    // require that area to be at least the minimum size.
    EXPECT_EQ(ww, w);
    EXPECT_EQ(wh, h);
    EXPECT_GE(ww, 1200);
    EXPECT_GE(wh, 920);

    XSizeHints hints{};
    long supplied = 0;
    // The minimum size is read back from the X11 size hints, not from GLFW.
    ASSERT_TRUE(XGetWMNormalHints(glfwGetX11Display(), glfwGetX11Window(window->getGLFWWindow()), &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 1200);
    EXPECT_EQ(hints.min_height, 920);

    EXPECT_EQ(kui::KuiConfig::font, "fonts/VelmarType-Normal_4.03.ttf");
    EXPECT_EQ(kui::KuiConfig::fontSize, 12);
    EXPECT_EQ(kui::KuiConfig::fontAtlasSize, 4096);
    EXPECT_FLOAT_EQ(kui::KuiConfig::scaleFactor, 1.0f);
    EXPECT_FALSE(kui::KuiConfig::dataPath.empty());
    ofxFontStash2::Fonts* fonts = kui::Helpers::getFontStash();
    EXPECT_EQ(fonts->getAtlasSize(), 4096);
    // The font stash scales the 12-point toolkit size by 1.3 at a pixel density of 1.
    EXPECT_FLOAT_EQ(fonts->fontScale, 1.3f);
    EXPECT_FLOAT_EQ(fonts->pixelDensity, 1.0f);
    // The default font is the application's own, found among the resources.
    ofxFontStashStyle style = kui::Helpers::getStyle(12);
    EXPECT_TRUE(fonts->isFontLoaded(""));
    EXPECT_GT(fonts->getTextBounds("M", style, 0, 0).height, 5);

    // The Escape key no longer closes the program.
    auto* app = new ofApp();
    ofGetMainLoop()->setupApp(app);
    // Press and release go straight through the window's key callback, as GLFW would deliver them.
    window->keyCallback(window->getGLFWWindow(), GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
    window->keyCallback(window->getGLFWWindow(), GLFW_KEY_ESCAPE, 0, GLFW_RELEASE, 0);
    EXPECT_FALSE(ofGetMainLoop()->shouldExit());
    EXPECT_FALSE(window->getWindowShouldClose());
    finishAppAndFreeViews(app);

    // The main loop is detached from the window before it closes, so later tests do not find it as
    // the current window.
    ofGetMainLoop()->setCurrentWindow(nullptr);
    window->close();
}

TEST(MainWindow, TitleShowsTheFootageNameOrTheApplication) {
    testing_support::TestWindow window(320, 240);
    ASSERT_TRUE(window.ok());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/user/Footage/Spot 30s.final.mov", "Spot 30s.final.mov"},
        {"clip.mp4", "clip.mp4"},
        {"", "Velmar TVC Application (1.2.2)"},
    };
    for (const auto& [path, title] : cases) {
        // Only the file name is shown, with its spaces and dots kept; an empty path falls back to
        // the application's title.
        setWindowRepresentedFilename(path);
        EXPECT_EQ(window.get().getWindowTitle(), title) << path;
    }
}

TEST(MainWindow, ApplicationRunsFramesAtThirtyPerSecond) {
    testing_support::TestWindow window(320, 240);
    ASSERT_TRUE(window.ok());
    auto* app = new ofApp();
    window.start(app);
    // Three frames are stepped so the application's setup has applied its frame rate and
    // background.
    window.step(3);
    EXPECT_FLOAT_EQ(ofGetTargetFrameRate(), 30);
    // The background is the grey with all channels at 26.
    EXPECT_EQ(ofGetBackgroundColor(), ofColor(26));
    finishAppAndFreeViews(app);
}
