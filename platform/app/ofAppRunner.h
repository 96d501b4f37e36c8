#pragma once
// The window, the application and the frame loop.
//
// ofRunApp owns the application: it calls setup once, then per frame polls
// input, sends update and draw on the main thread, swaps and waits for the
// next frame at the set frame rate; exit runs once when the loop ends. The
// application's own handlers listen at priority 100 (OF_EVENT_ORDER_APP): an
// input event that an earlier listener handled never reaches it.
#include <memory>
#include <string>

#include "ofAppGLFWWindow.h"
#include "ofBaseApp.h"
#include "ofColor.h"

class ofMainLoop {
public:
    ofMainLoop() = default;
    ~ofMainLoop();
    ofMainLoop(const ofMainLoop&) = delete;
    ofMainLoop& operator=(const ofMainLoop&) = delete;

    std::shared_ptr<ofAppGLFWWindow> getCurrentWindow() const { return window; }
    void setCurrentWindow(std::shared_ptr<ofAppGLFWWindow> w) { window = std::move(w); }
    ofBaseApp* getApp() const { return app.get(); }

    // Takes the application, wires its handlers and runs its setup.
    void setupApp(ofBaseApp* application);
    // One frame: input, update, draw, swap. With pace the loop waits for the frame rate.
    void stepFrame(bool pace);
    // Draw and swap only: no input, no update, no frame counted.
    void redrawFrame();
    // Frames until the window closes or ofExit; then exitApp. Returns the exit code.
    int loop();
    // Sends exit once, unwires and deletes the application.
    void exitApp();
    void requestExit(int code) { exitRequested = true; exitCode = code; }
    bool shouldExit() const;

private:
    struct AppListeners;
    std::shared_ptr<ofAppGLFWWindow> window;
    std::unique_ptr<ofBaseApp> app;
    std::unique_ptr<AppListeners> listeners;
    bool exitRequested = false;
    int exitCode = 0;
};

ofMainLoop* ofGetMainLoop();

// Creates the window and makes it current; null (and a log line) on failure.
std::shared_ptr<ofAppGLFWWindow> ofCreateWindow(const ofGLFWWindowSettings& settings);
// Runs the application to the end; takes ownership of it. SIGTERM, SIGINT or
// SIGHUP meanwhile ends the loop as ofExit does; once the application's exit
// has run, the first such signal takes its default action. Further ones, in
// any mix, are the same request and let the exit run whole; only a SIGINT
// once the application's exit has been running for 3 s ends the process at
// once (an exit that hangs), the first SIGINT too when the exit was begun by
// closing the window or ofExit. The 3 s count from the exit's start, not from
// a signal: a frame held after a signal is not the exit yet. A signal the process was started ignoring stays ignored. From
// here on a write to a closed pipe fails with EPIPE instead of ending the
// process; the programs it starts get the default SIGPIPE action.
int ofRunApp(ofBaseApp* app);
void ofExit(int status = 0);
// The program was told from outside to end (a termination signal, the display
// connection lost): the loop ends at its next turn. Whatever waits on the user
// meanwhile (a modal dialog's own loop) gives up at once, as its Cancel.
bool ofExitPending();
// Draws and shows the window's picture once more, now, from inside an event
// handler: a dialog that just closed leaves its picture on the window (on an
// X server without a compositor) until the window is drawn again, and the
// loop draws no frame while the handler waits on another dialog.
void ofRedrawWindow();

ofAppGLFWWindow* ofGetWindowPtr();
ofBaseApp* ofGetAppPtr();

void ofSetEscapeQuitsApp(bool quits);
void ofSetFrameRate(int fps);
float ofGetTargetFrameRate();
float ofGetFrameRate();
uint64_t ofGetFrameNum();
double ofGetLastFrameTime();
void ofSetBackgroundAuto(bool automatic);
bool ofGetBackgroundAuto();
void ofSetBackgroundColor(const ofColor& color);
void ofSetBackgroundColor(int gray, int alpha = 255);
void ofSetBackgroundColor(int r, int g, int b, int a = 255);
ofColor ofGetBackgroundColor();

void ofToggleFullscreen();
void ofSetFullscreen(bool fullscreen);
void ofSetWindowTitle(const std::string& title);
void ofSetWindowShape(int width, int height);
void ofSetWindowPosition(int x, int y);
// Framebuffer pixels of the current window (0 without one).
int ofGetWidth();
int ofGetHeight();
int ofGetWindowWidth();
int ofGetWindowHeight();
int ofGetScreenWidth();
int ofGetScreenHeight();
