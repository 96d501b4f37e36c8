// Errors the X server reports on the window's connection: one about a window
// that is gone (a drag source that closed right after the drop) is logged
// once per kind and the program goes on; losing the connection ends the
// frame loop through the application's exit.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <sys/socket.h>

#include <cstdio>
#include <string>

#include "GoneWindow.h"
#include "LogCapture.h"
#include "TestWindow.h"
#include "WaitUntil.h"
#include "ofAppRunner.h"

namespace {

constexpr const char* kSendEventToAGoneWindow =
    "the X server reported an error the program goes on after: BadWindow (invalid Window parameter) in request "
    "X_SendEvent (25); further errors of this kind are not logged";

// A drag source on a connection of its own, as another program's window:
// it enters the target window with a file list, moves over it, and closes
// before the target has answered.
class VanishingDragSource {
public:
    explicit VanishingDragSource(Window target) : target(target) {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XSync(display, False);
    }
    ~VanishingDragSource() {
        if (display) XCloseDisplay(display);
    }
    bool ok() const { return display != nullptr; }

    void enterMoveAndClose() {
        sendToTarget("XdndEnter", {long(source), 5L << 24, long(atom("text/uri-list")), 0, 0});
        sendToTarget("XdndPosition", {long(source), 0, (20L << 16) | 20L, CurrentTime, long(atom("XdndActionCopy"))});
        XDestroyWindow(display, source);
        XSync(display, False);
    }

private:
    Atom atom(const char* name) { return XInternAtom(display, name, False); }
    void sendToTarget(const char* type, std::initializer_list<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        int i = 0;
        for (long value : data) event.xclient.data.l[i++] = value;
        XSendEvent(display, target, False, NoEventMask, &event);
    }

    Window target;
    Display* display = nullptr;
    Window source = 0;
};

struct Frames : ofBaseApp {};

}  // namespace

TEST(DisplayErrors, ADragSourceThatClosesBeforeTheAnswerIsLoggedOnceAndTheProgramGoesOn) {
    testing_support::LogCapture log;
    testing_support::TestWindow window(64, 64, true);
    ASSERT_TRUE(window.ok());
    window.start(new Frames);
    Display* display = glfwGetX11Display();
    const Window target = glfwGetX11Window(window.glfw());
    for (int drop = 1; drop <= 3; ++drop) {
        SCOPED_TRACE("drop " + std::to_string(drop));
        VanishingDragSource source(target);
        ASSERT_TRUE(source.ok());
        source.enterMoveAndClose();
        // The window answers the position with a status sent to the source,
        // which is gone by then; the server's error comes back a moment later.
        const bool answered = waitUntil(
            [&] { return log.count("BadWindow") >= 1; }, std::chrono::seconds(5),
            [&] {
                window.step(1);
                XSync(display, False);
            });
        EXPECT_TRUE(answered) << log.text();
    }
    // Still running: frames go on, and the error was logged only once.
    window.step(2);
    EXPECT_EQ(log.countExactly(OF_LOG_WARNING, kSendEventToAGoneWindow), 1) << log.text();
    EXPECT_EQ(log.count("BadWindow"), 1) << log.text();
}

TEST(DisplayErrors, AnEventSentToADestroyedWindowIsLoggedOnceAndTheProgramGoesOn) {
    testing_support::LogCapture log;
    testing_support::TestWindow window(64, 64);
    ASSERT_TRUE(window.ok());
    Display* display = glfwGetX11Display();
    for (int i = 0; i < 3; ++i) testing_support::sendToAGoneWindow(display);
    EXPECT_EQ(log.countExactly(OF_LOG_WARNING, kSendEventToAGoneWindow), 1) << log.text();
    // A different kind is logged on its own.
    XMapWindow(display, 0x7ffffff0);
    XSync(display, False);
    EXPECT_EQ(log.count("BadWindow"), 2) << log.text();
    EXPECT_EQ(log.count("X_MapWindow (8)"), 1) << log.text();
}

namespace {

// Cuts its own connection to the display on the third frame; its exit tells
// the test it ran.
struct LosesTheDisplay : ofBaseApp {
    void update() override {
        if (ofGetFrameNum() == 2) shutdown(ConnectionNumber(glfwGetX11Display()), SHUT_RDWR);
    }
    void exit() override { std::fprintf(stderr, "application exit ran\n"); }
};

void runUntilTheDisplayIsLost() {
    ofGLFWWindowSettings settings;
    settings.setSize(64, 64);
    settings.visible = false;
    auto window = ofCreateWindow(settings);
    if (!window) std::_Exit(3);
    const int status = ofRunApp(new LosesTheDisplay);
    std::fprintf(stderr, "the loop returned %d\n", status);
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace

TEST(DisplayErrors, ALostConnectionEndsTheLoopThroughTheApplicationsExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runUntilTheDisplayIsLost(), testing::ExitedWithCode(0),
                "lost the connection to the X display[^\n]*; the program ends(.|\n)*application exit ran\n"
                "(.|\n)*the loop returned");
}
