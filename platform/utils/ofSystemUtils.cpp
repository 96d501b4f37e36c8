/*
 * Forwards save, open and alert requests to a dialogs object installed at run time, and notifies
 * the closed listener after each one that was shown. With none installed, it logs a plain warning
 * and returns an empty result. The installed object and the listener are shared state behind one
 * mutex, which is never held while a dialog or the listener runs.
 */
#include "ofSystemUtils.h"

#include <mutex>

#include "ofLog.h"

namespace {

// What is left on standard error when no dialogs are installed. Callers and
// users see these texts unchanged.
namespace messages {
constexpr const char* logModule = "ofSystemUtils";
constexpr const char* kNoSaveDialogBefore = "[dialog] no dialogs available; save dialog for \"";
constexpr const char* kNoOpenDialogBefore = "[dialog] no dialogs available; open dialog \"";
constexpr const char* kCancelledAfter = "\" cancelled";
constexpr const char* kAlertBefore = "[alert] ";
}  // namespace messages

std::mutex dialogsMutex;
std::shared_ptr<ofSystemDialogs> installed;
std::function<void()> closedListener;

std::shared_ptr<ofSystemDialogs> current() {
    std::lock_guard<std::mutex> lock(dialogsMutex);
    // This returns a copy of the pointer, so the dialog runs without the lock and stays alive even
    // if it is replaced meanwhile.
    return installed;
}
}  // namespace

void ofSetSystemDialogs(std::shared_ptr<ofSystemDialogs> dialogs) {
    std::lock_guard<std::mutex> lock(dialogsMutex);
    installed = std::move(dialogs);
}

std::shared_ptr<ofSystemDialogs> ofGetSystemDialogs() { return current(); }

void ofSetDialogClosedListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(dialogsMutex);
    closedListener = std::move(listener);
}

void ofNotifyDialogClosed() {
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(dialogsMutex);
        // The listener is copied out and called after the lock is released, so it may set a new
        // listener without deadlocking.
        listener = closedListener;
    }
    if (listener) listener();
}

ofFileDialogResult ofSystemSaveDialog(const std::string& defaultName, const std::string& messageName) {
    if (auto d = current()) {
        ofFileDialogResult chosen = d->saveFile(defaultName, messageName);
        ofNotifyDialogClosed();
        return chosen;
    }
    // For defaultName out.png this prints [dialog] no dialogs available; save dialog for "out.png"
    // cancelled on standard error.
    ofLogPlain(OF_LOG_WARNING, messages::logModule)
        << messages::kNoSaveDialogBefore << defaultName << messages::kCancelledAfter;
    return {};
}

ofFileDialogResult ofSystemLoadDialog(const std::string& windowTitle, bool folderSelection,
                                      const std::string& defaultPath) {
    if (auto d = current()) {
        ofFileDialogResult chosen = d->loadFile(windowTitle, folderSelection, defaultPath);
        ofNotifyDialogClosed();
        return chosen;
    }
    ofLogPlain(OF_LOG_WARNING, messages::logModule)
        << messages::kNoOpenDialogBefore << windowTitle << messages::kCancelledAfter;
    return {};
}

void ofSystemAlertDialog(const std::string& errorMessage) {
    if (auto d = current()) {
        d->alert(errorMessage);
        ofNotifyDialogClosed();
        return;
    }
    // No listener is notified here, since no dialog was shown.
    ofLogPlain(OF_LOG_WARNING, messages::logModule) << messages::kAlertBefore << errorMessage;
}
