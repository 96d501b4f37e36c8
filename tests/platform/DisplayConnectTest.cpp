// The window reaches a display server that is still starting instead of
// giving up on the first refused connection.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "VirtualDisplay.h"
#include "ofAppRunner.h"

TEST(DisplayConnect, ServerStillStartingIsWaitedFor) {
    const int number = testing_support::freeDisplayNumber(300 + getpid() % 300);
    const pid_t server = testing_support::startVirtualDisplay(number, "320x240x24");
    ASSERT_GT(server, 0) << "Xvfb did not start";
    // In a child process, so that this one's windows keep their own display.
    EXPECT_EXIT(
        {
            // At once, while the server is still setting up its screen.
            setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
            ofGLFWWindowSettings settings;
            settings.setSize(64, 48);
            settings.visible = false;
            const bool opened = ofCreateWindow(settings) != nullptr;
            std::_Exit(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "the window gave up on a display that was starting";
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}
