#include <fcntl.h>
#include <unistd.h>

#include "AppConfig.h"
#include "AppWindow.h"
#include "ofApp.h"
#include "ofAppRunner.h"

namespace {

// Started with standard input, output or error closed (as some launchers and
// service managers start programs), the next file or connection opened would
// take that descriptor, and log lines would be written into it: into the X
// connection, which then hangs, or into the settings file. Each closed one is
// opened on /dev/null before anything else is.
void openClosedStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // The lowest free descriptor is this one; should it be another, move it there.
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

}  // namespace

int main() {
    openClosedStandardStreams();
    AppConfig::introduceToPlatform();
    auto window = openMainWindow();
    if (!window) return 1;
    ofRunApp(new ofApp());
    window.reset();
    return 0;
}
