#include "GtkDialogBackend.h"

#include <dlfcn.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>

#include "ofAppRunner.h"
#include "ofDisplayErrors.h"
#include "ofLog.h"
#include "ofThreadStart.h"

namespace ofxDeskhost {

namespace {

// The line a dialog leaves on standard error when there is no display to show
// it on: "[dialog] <kind>: <text> (no display; answered <answer>)". Callers
// and users see this text unchanged.
namespace messages {
constexpr const char* logModule = "ofxDeskhost";
constexpr const char* kHeadlessBefore = "[dialog] ";
constexpr const char* kHeadlessKindEnd = ": ";
constexpr const char* kHeadlessAnswered = "; answered ";
constexpr const char* kHeadlessAfter = ")";
constexpr const char* kNoDisplay = " (no display";
constexpr const char* kNoThreads = " (no thread for it: ";  // the failure
// Told in the program's window when a file chooser or a form cannot open for
// want of threads.
constexpr const char* kChooserNotOpened = "The file chooser";
constexpr const char* kFormNotOpened = "The form \"";  // its title
constexpr const char* kFormNotOpenedEnd = "\"";
constexpr const char* kNotOpened = " cannot open: the system starts no more threads for "
                                   "the program (its process limit, ulimit -u): ";  // the failure
}  // namespace messages

// GTK and GLib start threads of their own as they go (the main context's,
// D-Bus's, fontconfig's through Pango, a file chooser's pool), several at once,
// and end the process when one cannot start. A dialog is opened only while
// this many threads could run beside the program's own.
constexpr int kDialogThreads = 16;

// Why the last dialog could not be shown for want of threads; empty when
// threads were to be had.
std::string threadFailure;

// GDK's own X connection. GDK comes loaded with GTK, on demand, so its
// functions are looked up once it is there rather than linked.
_XDisplay* gdkXDisplay() {
    using DefaultDisplay = void* (*)();
    using XDisplayOf = _XDisplay* (*)(void*);
    auto defaultDisplay = reinterpret_cast<DefaultDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    auto xDisplayOf = reinterpret_cast<XDisplayOf>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    void* display = defaultDisplay ? defaultDisplay() : nullptr;
    return display && xDisplayOf ? xDisplayOf(display) : nullptr;
}

bool startGtk() {
    threadFailure.clear();
    if (!ofThreadsToSpare(kDialogThreads, "dialog", threadFailure)) return false;
    threadFailure.clear();
    static const bool started = [] {
        // Numbers must keep "." as the decimal point everywhere in the program.
        gtk_disable_setlocale();
        const bool ok = gtk_init_check(nullptr, nullptr) != FALSE;
        // GDK puts in X error handlers that end the process on any error it
        // did not expect, on any connection: the program's own go back in.
        ofHandleDisplayErrors(ok ? gdkXDisplay() : nullptr);
        return ok;
    }();
    return started;
}

void logHeadless(const std::string& kind, const std::string& text, const std::string& answer) {
    using namespace messages;
    ofLogPlain(OF_LOG_WARNING, logModule) << kHeadlessBefore << kind << kHeadlessKindEnd << text
                                           << (threadFailure.empty() ? kNoDisplay : kNoThreads + threadFailure)
                                           << kHeadlessAnswered << answer << kHeadlessAfter;
}

// A message the user would have seen in a dialog, or the reason a chooser he
// asked for did not open, goes to the program's window instead.
void tellInWindowIfThreadsWanted(const std::string& message) {
    if (!threadFailure.empty()) tellUnshownMessage(message);
}

void drainEvents() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// How often a dialog's own loop looks whether the program was told to end
// (a termination signal): short beside a desktop's patience at logout.
constexpr guint kExitWatchMs = 50;

constexpr const char* kCancelledForExit = "velmar-cancelled-for-exit";

// A form's text is one line (a dealer's name, street, phone...): a paste of megabytes is
// cut to this many characters before the entry lays it out. A longer text given to the
// form is kept whole.
constexpr glong kFieldCharacters = 256;

// Answers Cancel on every dialog on screen once the program is told to end:
// ours, and those GTK runs over them (a chooser's overwrite question), whose
// own loops would otherwise hold ours open.
gboolean cancelDialogsWhenExitPending(gpointer) {
    if (!ofExitPending()) return G_SOURCE_CONTINUE;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) g_object_ref(l->data);
    for (GList* l = windows; l; l = l->next) {
        GtkWidget* w = GTK_WIDGET(l->data);
        if (!GTK_IS_DIALOG(w) || !gtk_widget_get_visible(w) || g_object_get_data(G_OBJECT(w), kCancelledForExit)) {
            continue;
        }
        g_object_set_data(G_OBJECT(w), kCancelledForExit, GINT_TO_POINTER(1));
        gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_CANCEL);
    }
    g_list_free_full(windows, g_object_unref);
    return G_SOURCE_CONTINUE;  // removed by runModal
}

// Runs the dialog to its answer. When the program is told to end meanwhile,
// the dialog answers Cancel, so the caller goes on and the frame loop reaches
// its exit; told before it opens, it answers Cancel without showing.
int runModal(GtkWidget* dialog) {
    if (ofExitPending()) {
        gtk_widget_destroy(dialog);
        return GTK_RESPONSE_CANCEL;
    }
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_modal(window, TRUE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    const guint watchSource = g_timeout_add(kExitWatchMs, cancelDialogsWhenExitPending, nullptr);
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    g_source_remove(watchSource);
    gtk_widget_destroy(dialog);
    drainEvents();
    returnInputToMainWindow();
    return response;
}

std::string takeString(gchar* text) {
    std::string s = text ? text : "";
    g_free(text);
    return s;
}

ofFileDialogResult resultFor(const std::string& path) {
    ofFileDialogResult r;
    r.filePath = path;
    r.fileName = std::filesystem::path(path).filename().string();
    r.bSuccess = !path.empty();
    return r;
}

// Runs a file chooser; the path must be read before the dialog is destroyed.
ofFileDialogResult runChooser(GtkWidget* dialog) {
    std::string path;
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, int response, gpointer out) {
                         if (response == GTK_RESPONSE_ACCEPT) {
                             *static_cast<std::string*>(out) = takeString(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d)));
                         }
                     }),
                     &path);
    int response = runModal(dialog);
    return response == GTK_RESPONSE_ACCEPT ? resultFor(path) : ofFileDialogResult();
}

}  // namespace

bool GtkDialogBackend::available() { return startGtk(); }

ofFileDialogResult GtkDialogBackend::saveFile(const std::string& defaultName, const std::string& message) {
    if (!startGtk()) {
        logHeadless("save", defaultName, "Cancel");
        tellInWindowIfThreadsWanted(std::string(messages::kChooserNotOpened) + messages::kNotOpened + threadFailure);
        return {};
    }
    GtkWidget* dialog = gtk_file_chooser_dialog_new(message.empty() ? "Save" : message.c_str(), nullptr,
                                                    GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    std::filesystem::path proposed(defaultName);
    std::error_code ec;
    if (proposed.has_parent_path() && std::filesystem::is_directory(proposed.parent_path(), ec)) {
        gtk_file_chooser_set_current_folder(chooser, proposed.parent_path().c_str());
    }
    gtk_file_chooser_set_current_name(chooser, proposed.filename().c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return runChooser(dialog);
}

ofFileDialogResult GtkDialogBackend::loadFile(const std::string& title, bool folderSelection,
                                              const std::string& defaultPath) {
    if (!startGtk()) {
        logHeadless("open", title, "Cancel");
        tellInWindowIfThreadsWanted(std::string(messages::kChooserNotOpened) + messages::kNotOpened + threadFailure);
        return {};
    }
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        title.empty() ? "Open" : title.c_str(), nullptr,
        folderSelection ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (!defaultPath.empty()) gtk_file_chooser_set_current_folder(chooser, defaultPath.c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return runChooser(dialog);
}

void GtkDialogBackend::alert(const std::string& message) {
    if (!startGtk()) {
        logHeadless("alert", message, "OK");
        tellInWindowIfThreadsWanted(message);
        return;
    }
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s",
                                               message.c_str());
    runModal(dialog);
}

bool GtkDialogBackend::askYesNo(const std::string& message, const std::string& text) {
    if (!startGtk()) {
        logHeadless("question", message + (text.empty() ? "" : " / " + text), "No");
        return false;
    }
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                               "%s", message.c_str());
    if (!text.empty()) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "Yes", GTK_RESPONSE_YES, "No", GTK_RESPONSE_NO, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    return runModal(dialog) == GTK_RESPONSE_YES;
}

bool GtkDialogBackend::askFields(const std::string& title, std::vector<DialogField>& fields, int focus,
                                 const FieldsCheck& check) {
    if (!startGtk()) {
        logHeadless("form", title, "Cancel");
        tellInWindowIfThreadsWanted(messages::kFormNotOpened + title + messages::kFormNotOpenedEnd +
                                    messages::kNotOpened + threadFailure);
        return false;
    }
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title.c_str(), nullptr, GTK_DIALOG_MODAL, "OK", GTK_RESPONSE_OK,
                                                    "Cancel", GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), box, TRUE, TRUE, 0);
    std::vector<GtkWidget*> entries;
    for (const auto& field : fields) {
        GtkWidget* label = gtk_label_new(field.label.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry), field.value.c_str());
        const glong given = g_utf8_strlen(field.value.c_str(), -1);
        gtk_entry_set_max_length(GTK_ENTRY(entry), gint(std::min<glong>(G_MAXUSHORT, std::max(kFieldCharacters, given))));
        gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
        gtk_widget_set_size_request(entry, 300, -1);
        gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
        entries.push_back(entry);
    }
    // Where a refused "OK" says why; empty and hidden until then.
    GtkWidget* refusal = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(refusal), 0.0f);
    gtk_label_set_line_wrap(GTK_LABEL(refusal), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(refusal), 40);
    gtk_box_pack_start(GTK_BOX(box), refusal, FALSE, FALSE, 0);
    gtk_widget_show_all(box);
    gtk_widget_hide(refusal);
    if (!entries.empty()) {
        // The field the user pointed at takes the keys, its text selected to
        // be typed over; set once the form is on screen, where showing it
        // would otherwise move the focus or the cursor.
        GtkWidget* first = entries[focus >= 0 && size_t(focus) < entries.size() ? size_t(focus) : 0];
        gtk_window_set_focus(GTK_WINDOW(dialog), first);
        g_signal_connect_after(dialog, "map", G_CALLBACK(+[](GtkWidget* d, gpointer entry) {
                                   gtk_window_set_focus(GTK_WINDOW(d), GTK_WIDGET(entry));
                                   gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
                               }),
                               first);
    }
    // The texts are taken when the dialog answers, before it is destroyed.
    struct Answer {
        std::vector<GtkWidget*>* entries;
        const std::vector<DialogField>* fields;
        const FieldsCheck* check;
        GtkWidget* refusal;
        std::vector<std::string> texts;
    } answer{&entries, &fields, &check, refusal, {}};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, int response, gpointer data) {
                         auto* a = static_cast<Answer*>(data);
                         if (response != GTK_RESPONSE_OK) return;
                         std::vector<DialogField> typed = *a->fields;
                         for (size_t i = 0; i < typed.size() && i < a->entries->size(); ++i) {
                             typed[i].value = gtk_entry_get_text(GTK_ENTRY((*a->entries)[i]));
                         }
                         const std::string why = *a->check ? (*a->check)(typed) : std::string();
                         if (!why.empty()) {
                             // Refused: the form stays open and says why.
                             gtk_label_set_text(GTK_LABEL(a->refusal), why.c_str());
                             gtk_widget_show(a->refusal);
                             g_signal_stop_emission_by_name(d, "response");
                             return;
                         }
                         a->texts.clear();
                         for (const DialogField& f : typed) a->texts.push_back(f.value);
                     }),
                     &answer);
    bool ok = runModal(dialog) == GTK_RESPONSE_OK && answer.texts.size() == fields.size();
    if (ok) {
        for (size_t i = 0; i < fields.size(); ++i) fields[i].value = answer.texts[i];
    }
    return ok;
}

}  // namespace ofxDeskhost
