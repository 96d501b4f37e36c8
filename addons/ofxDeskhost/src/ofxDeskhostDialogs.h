#pragma once
// The application's modal dialogs behind one replaceable backend: native GTK
// dialogs by default, a scripted backend in tests. Installing a backend also
// routes the platform's ofSystem*Dialog calls to it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofSystemUtils.h"

namespace ofxDeskhost {

struct DialogField {
    std::string label;
    std::string value;
};

// Looks at a form's texts when "OK" is pressed: empty takes them; any other
// text says why they cannot be taken, and the form shows it and stays open.
using FieldsCheck = std::function<std::string(const std::vector<DialogField>& fields)>;

class DialogBackend : public ofSystemDialogs {
public:
    // A question with the buttons "Yes" and "No"; true for "Yes".
    virtual bool askYesNo(const std::string& message, const std::string& text) = 0;
    // Label and entry rows with "OK" and "Cancel"; true for "OK", and then the
    // fields hold the edited texts. On "Cancel" the fields are untouched. The
    // form opens with the entry of field `focus` focused and its text selected
    // (the first one for an index out of range); check, when given, may refuse
    // the texts of an "OK".
    virtual bool askFields(const std::string& title, std::vector<DialogField>& fields, int focus,
                           const FieldsCheck& check) = 0;
};

// Where a message goes that no native dialog can show for want of threads
// (the process limit: the dialog library ends the process when it cannot
// start one of its own): an alert's text, or why a file chooser or a form
// did not open. The application shows it in its own window; without a
// handler it is only logged. Main thread.
void setUnshownMessageHandler(std::function<void(const std::string&)> handler);
void tellUnshownMessage(const std::string& message);

// Null brings back the native dialogs.
void setDialogBackend(std::shared_ptr<DialogBackend> backend);
std::shared_ptr<DialogBackend> getDialogBackend();

// After a native dialog: focus back on the main window and no mouse button
// left "pressed" (the dialog swallowed its release).
void returnInputToMainWindow();

}  // namespace ofxDeskhost
