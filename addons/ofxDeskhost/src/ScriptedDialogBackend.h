#pragma once
// A dialog backend that answers from a queue and records every prompt, for
// tests and unattended runs. An empty queue answers No/Cancel. A form whose
// check refuses an "OK" stays open and takes the next answer. As the native
// dialogs do, a dialog that is open when the program is told to end (a
// termination signal) answers Cancel, whatever its script says.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ofxDeskhostDialogs.h"

namespace ofxDeskhost {

class ScriptedDialogBackend : public DialogBackend {
public:
    struct Answer {
        bool accept = false;             // Yes / OK / Save / Open
        std::string path;                // file dialogs
        std::vector<std::string> texts;  // form fields typed over (missing ones stay as shown)
    };
    struct Prompt {
        std::string kind;  // "save", "load", "alert", "yesno", "fields"
        std::string message;
        std::string text;  // second text: the yes/no detail, the save proposal
        std::vector<DialogField> fields;
        int focus = -1;                     // a form: the field it opened on
        std::vector<std::string> refusals;  // a form: what it said to each refused "OK"
    };

    void push(Answer answer) { answers.push_back(std::move(answer)); }
    void pushYes() { push({true, {}, {}}); }
    void pushNo() { push({false, {}, {}}); }

    ofFileDialogResult saveFile(const std::string& defaultName, const std::string& message) override;
    ofFileDialogResult loadFile(const std::string& title, bool folderSelection,
                                const std::string& defaultPath) override;
    void alert(const std::string& message) override;
    bool askYesNo(const std::string& message, const std::string& text) override;
    bool askFields(const std::string& title, std::vector<DialogField>& fields, int focus,
                   const FieldsCheck& check) override;

    std::deque<Answer> answers;
    std::vector<Prompt> prompts;
    // Runs while each dialog is open, before it answers (with its prompt).
    std::function<void(const Prompt&)> whileOpen;

private:
    Answer next();
    ofFileDialogResult fileResult(const Answer& a) const;
};

}  // namespace ofxDeskhost
