#include "TestWindow.h"

#include <GL/glew.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A test process that writes to a pipe or socket whose reader has gone (its
// display's connection, a helper program's pipe) still ends by SIGPIPE, but
// first names the writer: the stack of the thread that wrote, a library and
// an offset for each frame, goes to standard error. Inside the frame loop the
// runner's own handling takes over.
extern "C" void reportBrokenPipe(int) {
    static const char intro[] = "SIGPIPE: a write to a pipe or socket whose reader is gone, from:\n";
    if (write(STDERR_FILENO, intro, sizeof intro - 1) < 0) {
        // Standard error may be that very pipe.
    }
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    signal(SIGPIPE, SIG_DFL);
    raise(SIGPIPE);  // delivered once the handler returns
}

struct BrokenPipeReport {
    BrokenPipeReport() {
        struct sigaction before {};
        if (sigaction(SIGPIPE, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) return;
        // The first backtrace loads the unwinder, which a signal handler must not do.
        void* warm[1];
        backtrace(warm, 1);
        struct sigaction report {};
        report.sa_handler = reportBrokenPipe;
        sigemptyset(&report.sa_mask);
        sigaction(SIGPIPE, &report, nullptr);
    }
} brokenPipeReport;

}  // namespace

namespace testing_support {

TestWindow::TestWindow(int width, int height, bool visible, int samples) {
    ofGLFWWindowSettings s;
    s.setSize(width, height);
    s.visible = visible;
    s.numSamples = samples;
    s.resizable = true;
    window = ofCreateWindow(s);
    if (window) window->makeCurrent();
}

TestWindow::TestWindow(std::shared_ptr<ofAppGLFWWindow> opened) : window(std::move(opened)) {
    if (window) window->makeCurrent();
}

TestWindow::~TestWindow() {
    finish();
    if (window) {
        ofGetMainLoop()->setCurrentWindow(nullptr);
        window->close();
    }
    of_detail::resetInputState();
}

void TestWindow::start(ofBaseApp* app) { ofGetMainLoop()->setupApp(app); }

void TestWindow::step(int frames) {
    for (int i = 0; i < frames; ++i) ofGetMainLoop()->stepFrame(false);
}

void TestWindow::finish() { ofGetMainLoop()->exitApp(); }

void TestWindow::pressKey(int glfwKey, int mods, unsigned int codepoint) {
    int scancode = glfwGetKeyScancode(glfwKey);
    ofAppGLFWWindow::keyCallback(glfw(), glfwKey, scancode, GLFW_PRESS, mods);
    if (codepoint) ofAppGLFWWindow::charCallback(glfw(), codepoint, mods);
    window->flushPendingKey();
}

void TestWindow::releaseKey(int glfwKey, int mods) {
    ofAppGLFWWindow::keyCallback(glfw(), glfwKey, glfwGetKeyScancode(glfwKey), GLFW_RELEASE, mods);
}

void TestWindow::tapKey(int glfwKey, int mods, unsigned int codepoint) {
    pressKey(glfwKey, mods, codepoint);
    releaseKey(glfwKey, mods);
}

void TestWindow::moveMouse(double x, double y) { ofAppGLFWWindow::cursorPosCallback(glfw(), x, y); }
void TestWindow::pressMouse(int button, int mods) {
    ofAppGLFWWindow::mouseButtonCallback(glfw(), button, GLFW_PRESS, mods);
}
void TestWindow::releaseMouse(int button, int mods) {
    ofAppGLFWWindow::mouseButtonCallback(glfw(), button, GLFW_RELEASE, mods);
}
void TestWindow::scroll(double dx, double dy) { ofAppGLFWWindow::scrollCallback(glfw(), dx, dy); }

void TestWindow::dropFiles(const std::vector<std::string>& paths, double x, double y) {
    moveMouse(x, y);
    std::vector<const char*> raw;
    for (auto& p : paths) raw.push_back(p.c_str());
    ofAppGLFWWindow::dropCallback(glfw(), int(raw.size()), raw.data());
}

std::vector<unsigned char> TestWindow::readPixels(int x, int y, int w, int h) {
    std::vector<unsigned char> flipped(size_t(w) * h * 4);
    int height = window->getHeight();
    glFinish();
    glReadBuffer(GL_BACK);  // Mesa keeps the back buffer after a swap
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    std::vector<unsigned char> out(flipped.size());
    for (int row = 0; row < h; ++row) {
        std::copy_n(&flipped[size_t(h - 1 - row) * w * 4], size_t(w) * 4, &out[size_t(row) * w * 4]);
    }
    return out;
}

ofColor TestWindow::pixel(int x, int y) {
    auto p = readPixels(x, y, 1, 1);
    return ofColor(p[0], p[1], p[2], p[3]);
}

bool TestWindow::savePPM(const std::string& path) {
    int w = window->getWidth(), h = window->getHeight();
    auto rgba = readPixels(0, 0, w, h);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (size_t i = 0; i < rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&rgba[i]), 3);
    return bool(out);
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmar-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) dir = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

int runCommand(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty()) return -1;
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return -1;
    // posix_spawn shares the address space until the exec instead of copying
    // it as fork does: a sanitizer build's huge mappings made every fork of a
    // test expensive.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], STDERR_FILENO);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    std::string collected;
    char buffer[4096];
    ssize_t n;
    while (spawned == 0 && (n = read(pipefd[0], buffer, sizeof buffer)) > 0) collected.append(buffer, size_t(n));
    close(pipefd[0]);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (output) *output = collected;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
