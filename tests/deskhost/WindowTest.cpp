/*
 * Tests the desktop-host window calls on X11. Maximising must fill the primary monitor's work
 * area. A minimum size must both enlarge the window and reach the window manager as its normal
 * hints. Cursor kinds must map to GLFW's standard shapes. Window changes come back as events, so
 * tests poll before reading sizes.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "ofxDeskhost.h"
#include "ofxSystemUtils.h"

// X11's macros last: they clash with names in the headers above.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

namespace {
// Polls several rounds so the resize events sent back are handled before any size is read.
void settle() {
    for (int i = 0; i < 5; ++i) glfwPollEvents();
}
}  // namespace

TEST(DeskhostWindow, MaximiseCoversThePrimaryWorkArea) {
    testing_support::TestWindow window(1024, 830, true);
    ASSERT_TRUE(window.ok());
    int x = 0, y = 0, w = 0, h = 0;
    glfwGetMonitorWorkarea(glfwGetPrimaryMonitor(), &x, &y, &w, &h);
    ASSERT_GT(w, 0);
    ofxDeskhost::maximizeWindow(window.get());
    settle();
    int ww = 0, wh = 0;
    glfwGetWindowSize(window.glfw(), &ww, &wh);
    // Compared with the work area rather than the full monitor, so panels are left out.
    EXPECT_EQ(ww, w);
    EXPECT_EQ(wh, h);
}

TEST(DeskhostWindow, MinimumSizeIsToldToTheWindowManagerAndApplied) {
    // The test screen (1920 x 1080) holds the whole minimum.
    testing_support::TestWindow window(1024, 830, true);
    ASSERT_TRUE(window.ok());
    ofxDeskhost::setMinimumWindowSize(window.get(), 1200, 920);
    settle();
    int w = 0, h = 0;
    glfwGetWindowSize(window.glfw(), &w, &h);
    EXPECT_EQ(w, 1200);
    EXPECT_EQ(h, 920);

    XSizeHints hints{};
    long supplied = 0;
    // Reads the hints back from the X server, checking what the window manager was told.
    ASSERT_TRUE(XGetWMNormalHints(glfwGetX11Display(), glfwGetX11Window(window.glfw()), &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 1200);
    EXPECT_EQ(hints.min_height, 920);
}

TEST(Cursor, KindsMapToStandardShapes) {
    EXPECT_EQ(ofxCursorShape(OFX_CURSOR_ARROW), GLFW_ARROW_CURSOR);
    EXPECT_EQ(ofxCursorShape(OFX_CURSOR_HAND), GLFW_HAND_CURSOR);
    EXPECT_EQ(ofxCursorShape(OFX_CURSOR_CROSSHAIR), GLFW_CROSSHAIR_CURSOR);
    // Unknown kinds, negative ones included, fall back to the arrow.
    for (int other : {3, -1, 99}) EXPECT_EQ(ofxCursorShape(other), GLFW_ARROW_CURSOR) << other;

    ofxSetCursor(OFX_CURSOR_HAND);  // no window yet: nothing happens
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    for (int kind : {1, 2, 0, 3}) ofxSetCursor(kind);  // each replaces and frees the previous one
    // Any failed creation or release while switching cursors would show up here as a pending GLFW
    // error.
    EXPECT_EQ(glfwGetError(nullptr), GLFW_NO_ERROR);
}
