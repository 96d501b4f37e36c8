#pragma once
// Native GTK 3 dialogs, modal, on the main thread. Without a display every
// dialog is logged to standard error and answered with No/Cancel.
#include "ofxDeskhostDialogs.h"

namespace ofxDeskhost {

class GtkDialogBackend : public DialogBackend {
public:
    ofFileDialogResult saveFile(const std::string& defaultName, const std::string& message) override;
    ofFileDialogResult loadFile(const std::string& title, bool folderSelection,
                                const std::string& defaultPath) override;
    void alert(const std::string& message) override;
    bool askYesNo(const std::string& message, const std::string& text) override;
    bool askFields(const std::string& title, std::vector<DialogField>& fields, int focus,
                   const FieldsCheck& check) override;

    // GTK started on a display (it is started once, on first use).
    static bool available();
};

}  // namespace ofxDeskhost
