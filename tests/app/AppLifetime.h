#pragma once
// Ends a running application and frees the views it kept. The application
// keeps its root and panels for the program's lifetime, and they call back
// into it; a test process that starts another application afterwards must
// not leave them listening to the platform's events after the application
// object is gone.
#include <functional>
#include <vector>

#include "ofApp.h"
#include "ofAppRunner.h"

// Runs the application's exit through the main loop (which deletes it, and
// with it the help viewer it owns), then deletes the views it built, the root
// last.
// afterExit, when given, sees the root once the application is gone.
inline void finishAppAndFreeViews(ofApp* app, const std::function<void(kui::Root*)>& afterExit = {}) {
    if (!app) return;
    // Removals queued by the last input (a popup closed by Escape) run while
    // the application can still answer their hooks; a second pass takes what
    // those hooks queued.
    if (app->root) {
        app->root->handleRemovals();
        app->root->handleRemovals();
    }
    std::vector<kui::Container*> views = {app->maskEditor, app->bottomPanel, app->sidePanel, app->renderPanel,
                                          app->welcomePanel};
    kui::Root* root = app->root;
    ofGetMainLoop()->exitApp();
    if (afterExit) afterExit(root);
    for (kui::Container* view : views) delete view;
    delete root;
}
