#include "ofAppRunner.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <signal.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <thread>

#include "ofDisplayErrors.h"
#include "ofFrameControl.h"
#include "ofGraphics.h"
#include "ofInput.h"
#include "ofLog.h"
#include "ofTime.h"

namespace {
struct LoopSettings {
    bool escapeQuits = true;
    int frameRate = 60;
    bool backgroundAuto = true;
    ofColor background = ofColor(60, 60, 60);
    uint64_t frameNum = 0;
    double lastFrameTime = 0;
    float measuredFrameRate = 0;
    uint64_t lastFrameStartMicros = 0;
    uint64_t nextFrameMicros = 0;
    // When the frame that runs now is due to end (0: unpaced, no deadline).
    uint64_t frameDueMicros = 0;
    // Set during a frame: what it does with the window's picture.
    ofFramePicture picture = ofFramePicture::whole;
    ofFrameTimes lastFrame;
};

// Set by a termination signal: the loop then ends through its own exit path,
// and a dialog open meanwhile answers Cancel. The signal may be delivered on
// any thread, so the flag is a lock-free atomic.
std::atomic<int> exitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "stored from a signal handler");

// clock_gettime may be called from a signal handler.
int64_t monotonicMicros() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// When the application's exit began (the loop ended, by a signal, ofExit or
// the window closed), on the monotonic clock in microseconds; 0 before. A
// signal only asks the loop to end: a frame held long after it is not yet
// the exit, and the exit's first step, keeping the choices, is still to come.
std::atomic<int64_t> exitBeganMicros{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "stored from a signal handler");

// A Ctrl+C once the exit has run this long ends the process at once: the
// choices were saved at its start, so only an exit that hangs is cut.
constexpr int64_t kForcedQuitAfterMicros = 3000000;

bool exitHasRunLong() {
    const int64_t began = exitBeganMicros.load();
    return began != 0 && monotonicMicros() - began >= kForcedQuitAfterMicros;
}

void markExitBegun() {
    int64_t notYet = 0;
    exitBeganMicros.compare_exchange_strong(notYet, monotonicMicros());
}

// The first signal is the one the process ends by once the exit has run. Any
// number of SIGTERM, SIGINT and SIGHUP, in any mix, are one request to end;
// only a SIGINT after the exit has run for a while forces the end, also the
// first one, when the exit was begun by closing the window or by ofExit.
extern "C" void askLoopToExit(int signal) {
    int none = 0;
    exitSignal.compare_exchange_strong(none, signal);
    if (signal != SIGINT || !exitHasRunLong()) return;
    struct sigaction end {};
    end.sa_handler = SIG_DFL;
    sigemptyset(&end.sa_mask);
    sigaction(SIGINT, &end, nullptr);
    // Blocked while this handler runs; it ends the process on return.
    raise(SIGINT);
}

// A write to a pipe or socket whose reader has gone then fails with EPIPE
// instead of ending the process. A handler rather than SIG_IGN: a caught
// signal goes back to its default action across exec, so every child the
// program starts (through GLib and GIO too) gets the usual SIGPIPE.
extern "C" void letWriteFail(int) {}

// While the application runs, SIGTERM, SIGINT and SIGHUP (a logout or a
// service manager, Ctrl+C, the terminal closed) end it through the loop's
// exit, so the application's exit steps run; the handler only sets a flag.
// They stay caught until the exit has run whole: `timeout` and a logout send
// SIGTERM to the program and then again to its process group, a closed
// terminal sends two hang-ups, and each such pair is one request. An exit
// that hangs ends on SIGKILL, or on a Ctrl+C once it has run a few seconds. A
// signal the process was started ignoring (as nohup starts it) stays ignored.
// A closed pipe on standard output or error never ends the program.
class ExitSignals {
public:
    ExitSignals() {
        exitSignal.store(0);
        exitBeganMicros.store(0);
        for (Caught& c : caught) {
            struct sigaction ask {};
            ask.sa_handler = askLoopToExit;
            sigemptyset(&ask.sa_mask);
            ask.sa_flags = SA_RESTART;
            if (sigaction(c.signal, nullptr, &c.before) == 0 && c.before.sa_handler != SIG_IGN) {
                c.installed = sigaction(c.signal, &ask, nullptr) == 0;
            }
        }
        keepBrokenPipesFromEnding();
    }
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // Puts the earlier handlers back; after a caught signal, ends the process
    // with that signal's default action, as if it had not been caught. The
    // pipe handler stays: lines logged on the way out meet the same pipes.
    ~ExitSignals() {
        for (Caught& c : caught) {
            if (c.installed) sigaction(c.signal, &c.before, nullptr);
        }
        if (const int signal = exitSignal.load()) {
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
    }

private:
    static void keepBrokenPipesFromEnding() {
        struct sigaction before {};
        if (sigaction(SIGPIPE, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
        struct sigaction fail {};
        fail.sa_handler = letWriteFail;
        sigemptyset(&fail.sa_mask);
        fail.sa_flags = SA_RESTART;
        sigaction(SIGPIPE, &fail, nullptr);
    }

    struct Caught {
        int signal;
        struct sigaction before;
        bool installed;
    };
    Caught caught[3] = {{SIGTERM, {}, false}, {SIGINT, {}, false}, {SIGHUP, {}, false}};
};

LoopSettings& settings() {
    static LoopSettings s;
    return s;
}

// Viewport and the y-down screen for the window's framebuffer; cleared
// unless the frame draws over the last picture.
void prepareFrame(int width, int height, bool clear) {
    ofViewport(0, 0, float(width), float(height));
    ofSetupScreen();
    if (clear && settings().backgroundAuto) ofClear(settings().background);
}
}  // namespace

// The application's virtuals, called from the core events at priority 100.
struct ofMainLoop::AppListeners {
    ofBaseApp* app;
    explicit AppListeners(ofBaseApp* a) : app(a) { wire(true); }
    ~AppListeners() { wire(false); }

    void setup(ofEventArgs&) { app->setup(); }
    void update(ofEventArgs&) { app->update(); }
    // Unless the frame draws a whole picture the draw ends here: nothing
    // after the application draws over a picture that is kept or only
    // partly drawn again.
    bool draw(ofEventArgs&) {
        app->draw();
        return settings().picture != ofFramePicture::whole;
    }
    void exit(ofEventArgs&) { app->exit(); }
    void windowResized(ofResizeEventArgs& a) { app->windowResized(a.width, a.height); }
    void keyPressed(ofKeyEventArgs& a) {
        app->keyPressed(a.key);
        if (a.key == OF_KEY_ESC && settings().escapeQuits) ofExit();
    }
    void keyReleased(ofKeyEventArgs& a) { app->keyReleased(a.key); }
    void mouseMoved(ofMouseEventArgs& a) { app->mouseMoved(int(a.x), int(a.y)); }
    void mouseDragged(ofMouseEventArgs& a) { app->mouseDragged(int(a.x), int(a.y), a.button); }
    void mousePressed(ofMouseEventArgs& a) { app->mousePressed(int(a.x), int(a.y), a.button); }
    void mouseReleased(ofMouseEventArgs& a) { app->mouseReleased(int(a.x), int(a.y), a.button); }
    void mouseScrolled(ofMouseEventArgs& a) { app->mouseScrolled(int(a.x), int(a.y), a.scrollX, a.scrollY); }
    void mouseEntered(ofMouseEventArgs& a) { app->mouseEntered(int(a.x), int(a.y)); }
    void mouseExited(ofMouseEventArgs& a) { app->mouseExited(int(a.x), int(a.y)); }
    void dragEvent(ofDragInfo& d) { app->dragEvent(d); }
    void gotMessage(ofMessage& m) { app->gotMessage(m); }

    void wire(bool add) {
        ofCoreEvents& e = ofEvents();
        const int p = OF_EVENT_ORDER_APP;
        auto hook = [&](auto& event, auto method) {
            if (add) event.add(this, method, p);
            else event.remove(this, method, p);
        };
        hook(e.setup, &AppListeners::setup);
        hook(e.update, &AppListeners::update);
        hook(e.draw, &AppListeners::draw);
        hook(e.exit, &AppListeners::exit);
        hook(e.windowResized, &AppListeners::windowResized);
        hook(e.keyPressed, &AppListeners::keyPressed);
        hook(e.keyReleased, &AppListeners::keyReleased);
        hook(e.mouseMoved, &AppListeners::mouseMoved);
        hook(e.mouseDragged, &AppListeners::mouseDragged);
        hook(e.mousePressed, &AppListeners::mousePressed);
        hook(e.mouseReleased, &AppListeners::mouseReleased);
        hook(e.mouseScrolled, &AppListeners::mouseScrolled);
        hook(e.mouseEntered, &AppListeners::mouseEntered);
        hook(e.mouseExited, &AppListeners::mouseExited);
        hook(e.fileDragEvent, &AppListeners::dragEvent);
        hook(e.messageEvent, &AppListeners::gotMessage);
    }
};

ofMainLoop::~ofMainLoop() { exitApp(); }

void ofMainLoop::setupApp(ofBaseApp* application) {
    exitApp();
    exitRequested = false;
    exitCode = 0;
    app.reset(application);
    if (!app) return;
    listeners = std::make_unique<AppListeners>(app.get());
    settings().frameNum = 0;
    settings().lastFrameStartMicros = ofGetElapsedTimeMicros();
    settings().nextFrameMicros = 0;
    if (window) window->makeCurrent();
    ofEvents().notifySetup();
}

void ofMainLoop::stepFrame(bool pace) {
    LoopSettings& s = settings();
    const uint64_t polled = ofGetElapsedTimeMicros();
    if (window) {
        window->makeCurrent();
        window->pollEvents();
    }
    uint64_t now = ofGetElapsedTimeMicros();
    s.lastFrameTime = (now - s.lastFrameStartMicros) / 1e6;
    if (s.lastFrameTime > 0) s.measuredFrameRate = float(1.0 / s.lastFrameTime);
    s.lastFrameStartMicros = now;
    s.frameDueMicros = pace && s.frameRate > 0 ? now + 1000000 / uint64_t(s.frameRate) : 0;
    s.picture = ofFramePicture::whole;

    ofEvents().notifyUpdate();
    const uint64_t updated = ofGetElapsedTimeMicros();
    // The update decided; the draw keeps to it.
    const ofFramePicture picture = s.picture;
    const bool showPicture = window && picture != ofFramePicture::keep;
    if (showPicture) prepareFrame(window->getWidth(), window->getHeight(), picture == ofFramePicture::whole);
    ofEvents().notifyDraw();
    const uint64_t drawn = ofGetElapsedTimeMicros();
    if (showPicture) window->swapBuffers();
    s.picture = ofFramePicture::whole;
    ++s.frameNum;
    const uint64_t swapped = ofGetElapsedTimeMicros();

    if (pace && s.frameRate > 0) {
        const uint64_t period = 1000000 / uint64_t(s.frameRate);
        uint64_t after = swapped;
        // On time: wait for the next frame's turn. Late: the next frame starts
        // at once (a late frame never waits a whole period on top), and the
        // rhythm starts again from it.
        if (s.nextFrameMicros == 0 || after > s.nextFrameMicros + period) s.nextFrameMicros = after;
        else s.nextFrameMicros += period;
        if (s.nextFrameMicros > after) {
            std::this_thread::sleep_for(std::chrono::microseconds(s.nextFrameMicros - after));
        }
    }
    ofFrameTimes& times = s.lastFrame;
    times.input = (now - polled) / 1e6;
    times.update = (updated - now) / 1e6;
    times.draw = (drawn - updated) / 1e6;
    times.swap = (swapped - drawn) / 1e6;
    times.wait = (ofGetElapsedTimeMicros() - swapped) / 1e6;
    times.shown = showPicture;
}

void ofMainLoop::redrawFrame() {
    if (!app || !window) return;
    window->makeCurrent();
    prepareFrame(window->getWidth(), window->getHeight(), true);
    ofEvents().notifyDraw();
    window->swapBuffers();
}

bool ofMainLoop::shouldExit() const {
    return exitRequested || ofExitPending() || (window && window->getWindowShouldClose());
}

int ofMainLoop::loop() {
    while (app && !shouldExit()) stepFrame(true);
    exitApp();
    return exitCode;
}

void ofMainLoop::exitApp() {
    if (!app) return;
    markExitBegun();
    ofEvents().notifyExit();
    listeners.reset();
    app.reset();
}

ofMainLoop* ofGetMainLoop() {
    static ofMainLoop mainLoop;
    return &mainLoop;
}

std::shared_ptr<ofAppGLFWWindow> ofCreateWindow(const ofGLFWWindowSettings& s) {
    auto window = std::make_shared<ofAppGLFWWindow>();
    if (!window->setup(s)) return nullptr;
    ofGetMainLoop()->setCurrentWindow(window);
    // A fresh context: alpha blending and the default style from the start.
    window->makeCurrent();
    ofSetupGraphicDefaults();
    ofViewport(0, 0, float(window->getWidth()), float(window->getHeight()));
    ofSetupScreen();
    return window;
}

int ofRunApp(ofBaseApp* app) {
    ofMainLoop* loop = ofGetMainLoop();
    ExitSignals signals;
    loop->setupApp(app);
    return loop->loop();
}

void ofExit(int status) { ofGetMainLoop()->requestExit(status); }

bool ofExitPending() { return exitSignal.load() != 0 || ofDisplayConnectionLost(); }

void ofRedrawWindow() { ofGetMainLoop()->redrawFrame(); }

ofAppGLFWWindow* ofGetWindowPtr() { return ofGetMainLoop()->getCurrentWindow().get(); }
ofBaseApp* ofGetAppPtr() { return ofGetMainLoop()->getApp(); }

void ofSetEscapeQuitsApp(bool quits) { settings().escapeQuits = quits; }
void ofSetFrameRate(int fps) {
    settings().frameRate = fps;
    settings().nextFrameMicros = 0;
}
float ofGetTargetFrameRate() { return float(settings().frameRate); }
float ofGetFrameRate() { return settings().measuredFrameRate; }
uint64_t ofGetFrameNum() { return settings().frameNum; }
double ofGetLastFrameTime() { return settings().lastFrameTime; }
double ofGetFrameTimeLeft() {
    const uint64_t due = settings().frameDueMicros;
    const uint64_t now = ofGetElapsedTimeMicros();
    return due > now ? (due - now) / 1e6 : 0;
}
void ofSetFramePicture(ofFramePicture picture) { settings().picture = picture; }
ofFrameTimes ofGetLastFrameTimes() { return settings().lastFrame; }
void ofSetBackgroundAuto(bool automatic) { settings().backgroundAuto = automatic; }
bool ofGetBackgroundAuto() { return settings().backgroundAuto; }
void ofSetBackgroundColor(const ofColor& color) { settings().background = color; }
void ofSetBackgroundColor(int gray, int alpha) { settings().background = ofColor(gray, alpha); }
void ofSetBackgroundColor(int r, int g, int b, int a) { settings().background = ofColor(r, g, b, a); }
ofColor ofGetBackgroundColor() { return settings().background; }

void ofToggleFullscreen() {
    if (auto* w = ofGetWindowPtr()) w->toggleFullscreen();
}
void ofSetFullscreen(bool fullscreen) {
    if (auto* w = ofGetWindowPtr()) w->setFullscreen(fullscreen);
}
void ofSetWindowTitle(const std::string& title) {
    if (auto* w = ofGetWindowPtr()) w->setWindowTitle(title);
}
void ofSetWindowShape(int width, int height) {
    if (auto* w = ofGetWindowPtr()) w->setWindowShape(width, height);
}
void ofSetWindowPosition(int x, int y) {
    if (auto* w = ofGetWindowPtr()) w->setWindowPosition(x, y);
}
int ofGetWidth() {
    auto* w = ofGetWindowPtr();
    return w ? w->getWidth() : 0;
}
int ofGetHeight() {
    auto* w = ofGetWindowPtr();
    return w ? w->getHeight() : 0;
}
int ofGetWindowWidth() { return ofGetWidth(); }
int ofGetWindowHeight() { return ofGetHeight(); }
int ofGetScreenWidth() {
    auto* w = ofGetWindowPtr();
    return w ? int(w->getScreenSize().x) : 0;
}
int ofGetScreenHeight() {
    auto* w = ofGetWindowPtr();
    return w ? int(w->getScreenSize().y) : 0;
}
