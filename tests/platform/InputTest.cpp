// Key and mouse translation through the window's own GLFW callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "TestWindow.h"

namespace {

// Logs every key and mouse callback in arrival order. For each press it also samples
// ofGetKeyPressed for Escape and the command key inside the handler, so tests see the key state as
// the application sees it during its own event.
struct KeyLog : ofBaseApp {
    std::vector<int> pressed, released;
    std::vector<bool> escapeHeldDuringPress;
    std::vector<bool> commandHeld;
    std::vector<ofDragInfo> drops;
    // The kind codes are 0 press, 1 drag, 2 release and 3 move. A move has no button and stores 0.
    std::vector<std::vector<int>> mouse;  // kind, x, y, button
    void keyPressed(int key) override {
        pressed.push_back(key);
        escapeHeldDuringPress.push_back(ofGetKeyPressed(OF_KEY_ESC));
        commandHeld.push_back(ofGetKeyPressed(OF_KEY_COMMAND));
    }
    void keyReleased(int key) override { released.push_back(key); }
    void mousePressed(int x, int y, int b) override { mouse.push_back({0, x, y, b}); }
    void mouseDragged(int x, int y, int b) override { mouse.push_back({1, x, y, b}); }
    void mouseReleased(int x, int y, int b) override { mouse.push_back({2, x, y, b}); }
    void mouseMoved(int x, int y) override { mouse.push_back({3, x, y, 0}); }
    void dragEvent(ofDragInfo info) override { drops.push_back(info); }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops the test before app is created or used when no window could be opened.
        ASSERT_TRUE(window.ok()) << "needs a display (run under xvfb-run)";
        app = new KeyLog();
        window.start(app);
    }
    testing_support::TestWindow window;
    KeyLog* app = nullptr;
};

TEST_F(InputTest, KeysTranslateToCodesTheApplicationExpects) {
    struct Case {
        const char* what;
        int glfwKey;
        int mods;
        // The expected value is what both keyPressed and keyReleased must receive. For example,
        // control+C with no character still gives 'c', and control+shift+Z gives 'Z'.
        unsigned int typed;  // what GLFW's character callback would report, 0 for none
        int expected;
    };
    const Case cases[] = {
        {"letter", GLFW_KEY_A, 0, 'a', 'a'},
        {"shifted letter", GLFW_KEY_A, GLFW_MOD_SHIFT, 'A', 'A'},
        {"control letter without a character", GLFW_KEY_C, GLFW_MOD_CONTROL, 0, 'c'},
        {"control shift letter", GLFW_KEY_Z, GLFW_MOD_CONTROL | GLFW_MOD_SHIFT, 0, 'Z'},
        {"alt letter", GLFW_KEY_L, GLFW_MOD_ALT, 0, 'l'},
        {"space", GLFW_KEY_SPACE, 0, ' ', ' '},
        {"digit", GLFW_KEY_7, 0, '7', '7'},
        {"non-ASCII character", GLFW_KEY_SEMICOLON, 0, 0xF6, 0xF6},
        {"left arrow", GLFW_KEY_LEFT, 0, 0, OF_KEY_LEFT},
        {"right arrow", GLFW_KEY_RIGHT, 0, 0, OF_KEY_RIGHT},
        {"escape", GLFW_KEY_ESCAPE, 0, 0, 27},
        {"return", GLFW_KEY_ENTER, 0, 0, 13},
        {"keypad enter", GLFW_KEY_KP_ENTER, 0, 0, 13},
        {"tab", GLFW_KEY_TAB, 0, 0, 9},
        {"backspace", GLFW_KEY_BACKSPACE, 0, 0, OF_KEY_BACKSPACE},
        {"delete", GLFW_KEY_DELETE, 0, 0, OF_KEY_DEL},
        {"home", GLFW_KEY_HOME, 0, 0, OF_KEY_HOME},
        {"F5", GLFW_KEY_F5, 0, 0, OF_KEY_F1 + 4},
    };
    for (const Case& c : cases) {
        // The logs are cleared for each case so that every tap is checked alone. The size checks
        // come before indexing so that a missing event cannot read past the end.
        app->pressed.clear();
        app->released.clear();
        window.tapKey(c.glfwKey, c.mods, c.typed);
        ASSERT_EQ(app->pressed.size(), 1u) << c.what;
        EXPECT_EQ(app->pressed[0], c.expected) << c.what;
        ASSERT_EQ(app->released.size(), 1u) << c.what;
        // The release must repeat the press's code even when that code came from the character
        // callback, such as 0xF6 from the semicolon key.
        EXPECT_EQ(app->released[0], c.expected) << c.what << ": release reports what the press did";
    }
    EXPECT_EQ(OF_KEY_LEFT, 0xE00C);
    EXPECT_EQ(OF_KEY_RIGHT, 0xE00E);
}

TEST_F(InputTest, NamedKeysNeverCollideWithCharactersOrEachOther) {
    const int named[] = {OF_KEY_LEFT, OF_KEY_UP, OF_KEY_RIGHT, OF_KEY_DOWN, OF_KEY_PAGE_UP,
                         OF_KEY_PAGE_DOWN, OF_KEY_HOME, OF_KEY_END, OF_KEY_INSERT, OF_KEY_F1,
                         OF_KEY_F1 + 24, OF_KEY_LEFT_SHIFT, OF_KEY_MENU, OF_KEY_UNKNOWN};
    // Every named key must fall within 0xE000..0xF8FF, so it can never equal a typed character
    // like 0xF6. The inner loop compares each pair once, with j > i.
    for (size_t i = 0; i < std::size(named); ++i) {
        EXPECT_GE(named[i], 0xE000);
        EXPECT_LE(named[i], 0xF8FF);
        for (size_t j = i + 1; j < std::size(named); ++j) EXPECT_NE(named[i], named[j]);
    }
}

TEST_F(InputTest, EscapeIsPressedDuringItsOwnEventAndReleasedAfter) {
    window.pressKey(GLFW_KEY_ESCAPE);
    ASSERT_EQ(app->escapeHeldDuringPress.size(), 1u);
    EXPECT_TRUE(app->escapeHeldDuringPress[0]);
    // Escape stays reported as held between its press and its release. The call with no argument
    // must be false once nothing is held.
    EXPECT_TRUE(ofGetKeyPressed(27));
    window.releaseKey(GLFW_KEY_ESCAPE);
    EXPECT_FALSE(ofGetKeyPressed(27));
    EXPECT_FALSE(ofGetKeyPressed());
}

TEST_F(InputTest, ControlPlaysTheCommandRole) {
    window.pressKey(GLFW_KEY_LEFT_CONTROL, 0);
    EXPECT_TRUE(ofGetKeyPressed(OF_KEY_COMMAND));
    EXPECT_TRUE(ofGetKeyPressed(16));
    // commandHeld.back() is the sample taken during the C press, while left control is still down.
    window.tapKey(GLFW_KEY_C, GLFW_MOD_CONTROL);
    ASSERT_FALSE(app->commandHeld.empty());
    EXPECT_TRUE(app->commandHeld.back());
    EXPECT_FALSE(ofGetKeyPressed(OF_KEY_SHIFT));
    EXPECT_FALSE(ofGetKeyPressed(OF_KEY_ALT));
    window.releaseKey(GLFW_KEY_LEFT_CONTROL, GLFW_MOD_CONTROL);
    EXPECT_FALSE(ofGetKeyPressed(OF_KEY_COMMAND));
}

TEST_F(InputTest, PriorityZeroListenerThatHandlesInputHidesItFromTheApplication) {
    struct Root {
        bool takeKeys = true;
        // Returning true marks the event handled, so the application's keyPressed never runs.
        // Flipping takeKeys later shows that the block depends on each call's return value.
        bool onKey(ofKeyEventArgs&) { return takeKeys; }
        bool onMouse(ofMouseEventArgs&) { return true; }
    } root;
    ofAddListener(ofEvents().keyPressed, &root, &Root::onKey, OF_EVENT_ORDER_BEFORE_APP);
    ofAddListener(ofEvents().mousePressed, &root, &Root::onMouse, OF_EVENT_ORDER_BEFORE_APP);
    window.tapKey(GLFW_KEY_Q, 0, 'q');
    window.moveMouse(5, 5);
    window.pressMouse();
    EXPECT_TRUE(app->pressed.empty());
    // Only mousePressed has a blocking listener, so the move (kind 3) is the one mouse entry that
    // reaches the application.
    EXPECT_EQ(app->mouse.size(), 1u);  // only the move got through
    root.takeKeys = false;
    window.tapKey(GLFW_KEY_Q, 0, 'q');
    EXPECT_EQ(app->pressed, std::vector<int>{'q'});
    ofRemoveListener(ofEvents().keyPressed, &root, &Root::onKey, OF_EVENT_ORDER_BEFORE_APP);
    ofRemoveListener(ofEvents().mousePressed, &root, &Root::onMouse, OF_EVENT_ORDER_BEFORE_APP);
    window.releaseMouse();
}

TEST_F(InputTest, MouseButtonsPositionsAndDrops) {
    window.moveMouse(10, 20);
    window.pressMouse(GLFW_MOUSE_BUTTON_RIGHT);
    EXPECT_TRUE(ofGetMousePressed(OF_MOUSE_BUTTON_RIGHT));
    EXPECT_FALSE(ofGetMousePressed(OF_MOUSE_BUTTON_LEFT));
    window.moveMouse(30, 40);
    window.releaseMouse(GLFW_MOUSE_BUTTON_RIGHT);
    EXPECT_FALSE(ofGetMousePressed());
    // The right button arrives as 2, not GLFW's 1. A move while it is held is reported as a drag
    // (kind 1) at the new position, and the release comes at the last position.
    std::vector<std::vector<int>> expected = {{3, 10, 20, 0}, {0, 10, 20, 2}, {1, 30, 40, 2}, {2, 30, 40, 2}};
    EXPECT_EQ(app->mouse, expected);
    EXPECT_EQ(ofGetMouseX(), 30);
    EXPECT_EQ(ofGetMouseY(), 40);

    // A path containing a space must arrive unsplit, in order, with the drop point as its float
    // position.
    window.dropFiles({"/tmp/a.mov", "/tmp/b c.mp4"}, 100, 50);
    ASSERT_EQ(app->drops.size(), 1u);
    EXPECT_EQ(app->drops[0].files, (std::vector<std::string>{"/tmp/a.mov", "/tmp/b c.mp4"}));
    EXPECT_FLOAT_EQ(app->drops[0].position.x, 100);
    EXPECT_FLOAT_EQ(app->drops[0].position.y, 50);
}

}  // namespace
