#include "ofSystemUtils.h"

#include <iostream>
#include <mutex>

namespace {
std::mutex dialogsMutex;
std::shared_ptr<ofSystemDialogs> installed;

std::shared_ptr<ofSystemDialogs> current() {
    std::lock_guard<std::mutex> lock(dialogsMutex);
    return installed;
}
}  // namespace

void ofSetSystemDialogs(std::shared_ptr<ofSystemDialogs> dialogs) {
    std::lock_guard<std::mutex> lock(dialogsMutex);
    installed = std::move(dialogs);
}

std::shared_ptr<ofSystemDialogs> ofGetSystemDialogs() { return current(); }

ofFileDialogResult ofSystemSaveDialog(const std::string& defaultName, const std::string& messageName) {
    if (auto d = current()) return d->saveFile(defaultName, messageName);
    std::cerr << "[dialog] no dialogs available; save dialog for \"" << defaultName << "\" cancelled" << std::endl;
    return {};
}

ofFileDialogResult ofSystemLoadDialog(const std::string& windowTitle, bool folderSelection,
                                      const std::string& defaultPath) {
    if (auto d = current()) return d->loadFile(windowTitle, folderSelection, defaultPath);
    std::cerr << "[dialog] no dialogs available; open dialog \"" << windowTitle << "\" cancelled" << std::endl;
    return {};
}

void ofSystemAlertDialog(const std::string& errorMessage) {
    if (auto d = current()) return d->alert(errorMessage);
    std::cerr << "[alert] " << errorMessage << std::endl;
}
