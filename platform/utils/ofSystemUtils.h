#pragma once
// Native file dialogs and alerts. The platform only routes them: a desktop
// layer installs the implementation (GTK in the application, a scripted one
// in tests). With none installed a dialog logs to standard error and answers
// as if the user had cancelled.
#include <functional>
#include <memory>
#include <string>

class ofFileDialogResult {
public:
    std::string getName() const { return fileName; }
    std::string getPath() const { return filePath; }

    std::string filePath;
    std::string fileName;
    bool bSuccess = false;
};

class ofSystemDialogs {
public:
    virtual ~ofSystemDialogs() = default;
    // A save chooser proposing defaultName; asks before overwriting.
    virtual ofFileDialogResult saveFile(const std::string& defaultName, const std::string& message) = 0;
    virtual ofFileDialogResult loadFile(const std::string& title, bool folderSelection,
                                        const std::string& defaultPath) = 0;
    // A message with a single OK button.
    virtual void alert(const std::string& message) = 0;
};

void ofSetSystemDialogs(std::shared_ptr<ofSystemDialogs> dialogs);
std::shared_ptr<ofSystemDialogs> ofGetSystemDialogs();

ofFileDialogResult ofSystemSaveDialog(const std::string& defaultName, const std::string& messageName);
ofFileDialogResult ofSystemLoadDialog(const std::string& windowTitle = "", bool folderSelection = false,
                                      const std::string& defaultPath = "");
void ofSystemAlertDialog(const std::string& errorMessage);

// Called on the main thread after each modal dialog has closed, whichever
// asked for it: without a compositor what the dialog covered stays on the
// window until the window is drawn again. One listener; empty removes it.
void ofSetDialogClosedListener(std::function<void()> listener);
// For dialog layers that ask other questions than the three above.
void ofNotifyDialogClosed();
