// The frame loop in a real (hidden) window: setup once, update before draw,
// exit once, background clearing and the window queries.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "ofFrameControl.h"

namespace {

// The log is owned by the test, so it can still be checked after the application object is gone.
struct Lifecycle : ofBaseApp {
    std::vector<std::string>* log;
    explicit Lifecycle(std::vector<std::string>* l) : log(l) {}
    void setup() override { log->push_back("setup"); }
    void update() override { log->push_back("update"); }
    void draw() override {
        log->push_back("draw");
        // A green square at (10, 10) in window pixels, origin top-left.
        glColor4ub(0, 255, 0, 255);
        glBegin(GL_QUADS);
        glVertex2f(10, 10);
        glVertex2f(30, 10);
        glVertex2f(30, 30);
        glVertex2f(10, 30);
        glEnd();
    }
    void exit() override { log->push_back("exit"); }
    void windowResized(int w, int h) override { log->push_back("resized " + std::to_string(w) + "x" + std::to_string(h)); }
};

TEST(MainLoop, StepsFramesInOrderAndExitsOnce) {
    std::vector<std::string> log;
    testing_support::TestWindow window(320, 240);
    ASSERT_TRUE(window.ok());
    window.start(new Lifecycle(&log));
    // Right after start, setup has run but no frame has been counted. Each stepped frame then adds
    // one.
    EXPECT_EQ(ofGetFrameNum(), 0u);
    window.step(3);
    EXPECT_EQ(ofGetFrameNum(), 3u);
    window.finish();
    // A second finish must not log exit again, and ofGetAppPtr must end up null.
    window.finish();
    std::vector<std::string> expected = {"setup", "update", "draw", "update", "draw", "update", "draw", "exit"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ofGetAppPtr(), nullptr);
}

TEST(MainLoop, ClearsToTheBackgroundAndDrawsWithTheOriginTopLeft) {
    std::vector<std::string> log;
    testing_support::TestWindow window(320, 240);
    ASSERT_TRUE(window.ok());
    // The background is set before start so that the first frame clears to grey 26.
    ofSetBackgroundColor(26);
    window.start(new Lifecycle(&log));
    window.step(1);
    // Pixel (20, 20) lies inside the square. Pixels (5, 5) and (300, 220) lie outside it and show
    // the background.
    EXPECT_EQ(window.pixel(20, 20), ofColor(0, 255, 0));
    EXPECT_EQ(window.pixel(5, 5), ofColor(26, 26, 26));
    EXPECT_EQ(window.pixel(300, 220), ofColor(26, 26, 26));
    EXPECT_EQ(ofGetWidth(), 320);
    EXPECT_EQ(ofGetHeight(), 240);
}

TEST(MainLoop, ResizeReachesTheApplicationAndEscapeQuitsOnlyWhenAllowed) {
    std::vector<std::string> log;
    testing_support::TestWindow window(320, 240);
    ASSERT_TRUE(window.ok());
    window.start(new Lifecycle(&log));
    // Calls the static framebuffer callback directly with a new size instead of resizing the
    // window.
    ofAppGLFWWindow::framebufferSizeCallback(window.glfw(), 400, 300);
    EXPECT_EQ(log.back(), "resized 400x300");

    ofSetEscapeQuitsApp(false);
    window.tapKey(GLFW_KEY_ESCAPE);
    EXPECT_FALSE(ofGetMainLoop()->shouldExit());
    ofSetEscapeQuitsApp(true);
    window.tapKey(GLFW_KEY_ESCAPE);
    EXPECT_TRUE(ofGetMainLoop()->shouldExit());
    // Resetting to false means a later Escape in the same process does not end the loop.
    ofSetEscapeQuitsApp(false);
}

TEST(MainLoop, PacesToTheFrameRate) {
    std::vector<std::string> log;
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    window.start(new Lifecycle(&log));
    ofSetFrameRate(30);
    uint64_t start = ofGetElapsedTimeMillis();
    // Passing true paces each frame. Six frames at 30 fps take 6 x 33.3 ms, about 200 ms, and only
    // a lower bound is checked.
    for (int i = 0; i < 6; ++i) ofGetMainLoop()->stepFrame(true);
    uint64_t elapsed = ofGetElapsedTimeMillis() - start;
    // Six paced frames at 30 fps take about 200 ms; generous bounds for a loaded machine.
    EXPECT_GE(elapsed, 150u);
    EXPECT_GT(ofGetLastFrameTime(), 0.0);
}

// An application that keeps the window's picture, or draws over part of it,
// on the frames it is told to, as a render does between its progress pictures.
struct PictureKeeper : ofBaseApp {
    std::vector<std::string>* log;
    std::vector<ofFramePicture> pictures;  // by frame number; whole after them
    explicit PictureKeeper(std::vector<std::string>* l) : log(l) {}
    // Frame n uses pictures[n] while n is within the vector, and whole past its end.
    ofFramePicture picture() const {
        const uint64_t n = ofGetFrameNum();
        return n < pictures.size() ? pictures[n] : ofFramePicture::whole;
    }
    // The choice is set in update so the loop knows it before draw, when it decides whether to
    // clear.
    void update() override { ofSetFramePicture(picture()); }
    void draw() override {
        log->push_back("app " + std::to_string(ofGetFrameNum()));
        if (picture() != ofFramePicture::over) return;
        // A red square at (40, 40) over the last picture.
        glColor4ub(255, 0, 0, 255);
        glBegin(GL_QUADS);
        glVertex2f(40, 40);
        glVertex2f(50, 40);
        glVertex2f(50, 50);
        glVertex2f(40, 50);
        glEnd();
    }
};

TEST(MainLoop, AFrameThatKeepsOrDrawsOverThePictureNeitherClearsNorLetsOthersDraw) {
    std::vector<std::string> log;
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    auto* app = new PictureKeeper(&log);
    // Frame 0 is whole, frames 1 and 2 keep, frame 3 is over, and frame 4 onwards is whole again.
    app->pictures = {ofFramePicture::whole, ofFramePicture::keep, ofFramePicture::keep, ofFramePicture::over};
    window.start(app);
    // A view tree's drawing comes after the application's.
    ofEventListener panels = ofEvents().draw.newListener(
        [&](ofEventArgs&) { log.push_back("panels " + std::to_string(ofGetFrameNum())); },
        OF_EVENT_ORDER_AFTER_APP);

    ofSetBackgroundColor(26);
    window.step(1);
    // The frames after would clear to another colour if they cleared.
    ofSetBackgroundColor(200);
    // Frames 1 and 2 keep the picture, so (5, 5) stays 26 even though the background is now 200.
    // Frame 3 adds red without clearing, and frame 4 clears both pixels to 200.
    window.step(2);
    EXPECT_EQ(window.pixel(5, 5), ofColor(26, 26, 26));
    window.step(1);
    EXPECT_EQ(window.pixel(5, 5), ofColor(26, 26, 26));
    EXPECT_EQ(window.pixel(45, 45), ofColor(255, 0, 0));
    window.step(1);
    EXPECT_EQ(window.pixel(5, 5), ofColor(200, 200, 200));
    EXPECT_EQ(window.pixel(45, 45), ofColor(200, 200, 200));
    // The panels listener logs only on frames 0 and 4, showing that keep and over frames skip
    // listeners ordered after the application.
    const std::vector<std::string> expected = {"app 0", "panels 0", "app 1", "app 2", "app 3", "app 4", "panels 4"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ofGetFrameNum(), 5u);
}

TEST(MainLoop, OnlyAPacedFrameHasTimeLeftAndNeverMoreThanItsPeriod) {
    std::vector<std::string> log;
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    double pacedLeft = -1, unpacedLeft = -1;
    bool paced = true;
    struct Probe : ofBaseApp {
        std::function<void()> onUpdate;
        void update() override { onUpdate(); }
    };
    auto* app = new Probe;
    // The lambda reads paced when it is called, so the paced frame fills pacedLeft and the
    // window.step frame fills unpacedLeft.
    app->onUpdate = [&] { (paced ? pacedLeft : unpacedLeft) = ofGetFrameTimeLeft(); };
    window.start(app);
    ofSetFrameRate(30);
    ofGetMainLoop()->stepFrame(true);
    EXPECT_GT(pacedLeft, 0.0);
    EXPECT_LE(pacedLeft, 1.0 / 30);
    paced = false;
    window.step(1);
    // A frame stepped without pacing must report exactly 0 time left.
    EXPECT_EQ(unpacedLeft, 0.0);
}

TEST(Time, ReplaceableClockDrivesEveryQuery) {
    uint64_t fake = 5'000'000;
    // The source returns microseconds. Elapsed time counts from the value seen when the source is
    // installed: 5,000,000 reads as 0, and 1,500,000 more gives 1500 ms or 1.5 s. System time
    // returns the raw source value, and its millisecond form divides it by 1000.
    ofSetTimeSource([&] { return fake; });
    EXPECT_EQ(ofGetElapsedTimeMicros(), 0u);
    fake += 1'500'000;
    EXPECT_EQ(ofGetElapsedTimeMillis(), 1500u);
    EXPECT_FLOAT_EQ(ofGetElapsedTimef(), 1.5f);
    EXPECT_EQ(ofGetSystemTimeMicros(), fake);
    EXPECT_EQ(ofGetSystemTime(), fake / 1000);
    // Passing nullptr puts the real clock back, which must not go backwards.
    ofSetTimeSource(nullptr);
    uint64_t a = ofGetSystemTimeMicros();
    EXPECT_GE(ofGetSystemTimeMicros(), a);
}

}  // namespace
