/*
 * Stands in for the native dialogs: each call records a Prompt, then takes an answer through
 * next(), which runs the whileOpen hook and gives Cancel once the program is told to end. File
 * dialogs turn an accepted answer into a result through fileResult. Forms keep taking answers
 * until the check accepts the texts or an answer cancels.
 */
#include "ScriptedDialogBackend.h"

#include <filesystem>

#include "ofAppRunner.h"

namespace ofxDeskhost {

// An empty queue gives a default Answer (accept false) and does not run whileOpen. Otherwise the
// front answer is used up even when exit is pending, so it is never given to a later dialog.
ScriptedDialogBackend::Answer ScriptedDialogBackend::next() {
    if (answers.empty()) return {};
    Answer a = std::move(answers.front());
    answers.pop_front();
    if (whileOpen && !prompts.empty()) whileOpen(prompts.back());
    if (ofExitPending()) return {};
    return a;
}

ofFileDialogResult ScriptedDialogBackend::fileResult(const Answer& a) const {
    ofFileDialogResult r;
    if (!a.accept) return r;
    r.filePath = a.path;
    r.fileName = std::filesystem::path(a.path).filename().string();
    r.bSuccess = true;
    return r;
}

ofFileDialogResult ScriptedDialogBackend::saveFile(const std::string& defaultName, const std::string& message) {
    prompts.push_back({"save", message, defaultName, {}, -1, {}});
    return fileResult(next());
}

ofFileDialogResult ScriptedDialogBackend::loadFile(const std::string& title, bool, const std::string& defaultPath) {
    prompts.push_back({"load", title, defaultPath, {}, -1, {}});
    return fileResult(next());
}

void ScriptedDialogBackend::alert(const std::string& message) {
    prompts.push_back({"alert", message, {}, {}, -1, {}});
    next();
}

bool ScriptedDialogBackend::askYesNo(const std::string& message, const std::string& text) {
    prompts.push_back({"yesno", message, text, {}, -1, {}});
    return next().accept;
}

bool ScriptedDialogBackend::askFields(const std::string& title, std::vector<DialogField>& fields, int focus,
                                      const FieldsCheck& check) {
    // A focus outside the fields is recorded as 0. For example, focus 5 with three fields opens on
    // the first field.
    Prompt prompt{"fields", title, {}, fields, focus >= 0 && size_t(focus) < fields.size() ? focus : 0, {}};
    prompts.push_back(prompt);
    // This is kept as an index because prompts may grow while the form waits, and a reference into
    // the vector would not survive that growth.
    const size_t shown = prompts.size() - 1;
    for (;;) {
        Answer a = next();
        if (!a.accept) return false;
        std::vector<DialogField> typed = fields;
        // Extra texts are ignored, and missing ones keep the shown value: three fields with two
        // texts leave the third as it was.
        for (size_t i = 0; i < typed.size() && i < a.texts.size(); ++i) typed[i].value = a.texts[i];
        const std::string refusal = check ? check(typed) : std::string();
        if (refusal.empty()) {
            fields = std::move(typed);
            return true;
        }
        prompts[shown].refusals.push_back(refusal);
    }
}

}  // namespace ofxDeskhost
