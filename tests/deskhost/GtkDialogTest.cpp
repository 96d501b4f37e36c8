// Real GTK dialogs on the test display, answered from a timer inside their
// modal loop, as a user would.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GtkDialogBackend.h"
#include "ProcessLimit.h"
#include "TestWindow.h"
#include "ofxSystemUtils.h"

namespace {

void collectEntries(GtkWidget* widget, std::vector<GtkEntry*>& out) {
    if (GTK_IS_ENTRY(widget)) out.push_back(GTK_ENTRY(widget));
    if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) { collectEntries(child, *static_cast<std::vector<GtkEntry*>*>(data)); },
            &out);
    }
}

GtkDialog* visibleDialog() {
    GtkDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        GtkWidget* w = GTK_WIDGET(l->data);
        if (GTK_IS_DIALOG(w) && gtk_widget_get_mapped(w)) found = GTK_DIALOG(w);
    }
    g_list_free(windows);
    return found;
}

// Acts on the next dialog once it is on screen.
struct DialogCloser {
    explicit DialogCloser(std::function<void(GtkDialog*)> action) : act(std::move(action)) {}
    std::function<void(GtkDialog*)> act;
    int ticks = 0;
    bool acted = false;
    std::string title;
    std::vector<std::string> shownTexts;

    void arm() {
        g_timeout_add(20, [](gpointer data) -> gboolean {
            auto* self = static_cast<DialogCloser*>(data);
            GtkDialog* dialog = visibleDialog();
            if (!dialog) return ++self->ticks < 500;  // give up after ~10 s
            const gchar* t = gtk_window_get_title(GTK_WINDOW(dialog));
            self->title = t ? t : "";
            std::vector<GtkEntry*> entries;
            collectEntries(GTK_WIDGET(dialog), entries);
            for (GtkEntry* e : entries) self->shownTexts.emplace_back(gtk_entry_get_text(e));
            self->acted = true;
            self->act(dialog);
            return G_SOURCE_REMOVE;
        }, this);
    }
};

bool startGtkOrSkip() {
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    return ofxDeskhost::GtkDialogBackend::available();
}

}  // namespace

TEST(GtkDialogs, YesNoAndFormAnsweredOnScreenKeepTheLocale) {
    ASSERT_TRUE(startGtkOrSkip()) << "GTK could not open the display";
    ofxDeskhost::setDialogBackend(nullptr);  // the native dialogs

    DialogCloser yes{[](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_YES); }};
    yes.arm();
    EXPECT_TRUE(ofxShowYesNoDialog("Update available", "Open the website?"));
    EXPECT_TRUE(yes.acted);

    DialogCloser no{[](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_NO); }};
    no.arm();
    EXPECT_FALSE(ofxShowYesNoDialog("Update available", "Open the website?"));

    std::string name = "Dealer Name", city = "Anycity";
    DialogCloser form{[](GtkDialog* d) {
        std::vector<GtkEntry*> entries;
        collectEntries(GTK_WIDGET(d), entries);
        if (entries.size() == 2) gtk_entry_set_text(entries[1], "Neustadt");
        gtk_dialog_response(d, GTK_RESPONSE_OK);
    }};
    form.arm();
    EXPECT_TRUE(showMultiTextBox("Dealership", {{"Name", name}, {"City", city}}, 0));
    EXPECT_EQ(form.title, "Dealership");
    EXPECT_EQ(form.shownTexts, (std::vector<std::string>{"Dealer Name", "Anycity"}));
    EXPECT_EQ(name, "Dealer Name");
    EXPECT_EQ(city, "Neustadt");

    DialogCloser cancel{[](GtkDialog* d) {
        std::vector<GtkEntry*> entries;
        collectEntries(GTK_WIDGET(d), entries);
        for (GtkEntry* e : entries) gtk_entry_set_text(e, "typed");
        gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
    }};
    cancel.arm();
    EXPECT_TRUE(showMultiTextBox("Dealership", {{"Name", name}, {"City", city}}, 0));
    EXPECT_EQ(name, "Dealer Name");
    EXPECT_EQ(city, "Neustadt");

    // GTK must not have switched the process to the user's number format.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(ofToString(0.5f), "0.5");
    EXPECT_EQ(visibleDialog(), nullptr);
}

// The dealer form's fields: 15 MiB pasted over a field's selected text leave it
// its 256 characters, a longer text given to the form stays whole, and Return
// in a field with its text selected answers OK with the texts as shown.
TEST(GtkDialogs, FormFieldsTakeInTheirLengthFromAHugePasteAndReturnKeepsTheShownText) {
    ASSERT_TRUE(startGtkOrSkip()) << "GTK could not open the display";
    ofxDeskhost::setDialogBackend(nullptr);
    std::string pasted(size_t(15) << 20, '0');
    for (size_t i = 0; i < pasted.size(); ++i) pasted[i] = char('0' + i % 10);
    std::string name = "Dealer Name", street(300, 's'), city = "Anycity";
    std::string seen;
    DialogCloser form{[&](GtkDialog* d) {
        std::vector<GtkEntry*> entries;
        collectEntries(GTK_WIDGET(d), entries);
        if (entries.size() != 3) return;
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), pasted.data(), gint(pasted.size()));
        gtk_widget_grab_focus(GTK_WIDGET(entries[0]));
        gtk_editable_select_region(GTK_EDITABLE(entries[0]), 0, -1);
        g_signal_emit_by_name(entries[0], "paste-clipboard");
        // The paste arrives through the clipboard's own loop.
        const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (std::string(gtk_entry_get_text(entries[0])) == "Dealer Name" && g_get_monotonic_time() < deadline) {
            gtk_main_iteration_do(FALSE);
        }
        seen = gtk_entry_get_text(entries[0]);
        gtk_widget_grab_focus(GTK_WIDGET(entries[2]));
        gtk_editable_select_region(GTK_EDITABLE(entries[2]), 0, -1);
        gtk_widget_activate(GTK_WIDGET(entries[2]));  // Return
    }};
    form.arm();
    EXPECT_TRUE(showMultiTextBox("Dealership", {{"Name", name}, {"Street", street}, {"City", city}}, 0));
    ASSERT_TRUE(form.acted);
    EXPECT_TRUE(seen == pasted.substr(0, 256)) << "the field held " << seen.size() << " bytes";
    EXPECT_TRUE(name == pasted.substr(0, 256)) << "saved " << name.size() << " bytes";
    EXPECT_EQ(street, std::string(300, 's'));
    EXPECT_EQ(city, "Anycity");
    EXPECT_EQ(visibleDialog(), nullptr);
}

// The form opens with the entry of the given row focused and its whole text
// selected, so typing replaces it. A selected entry holds the display's
// primary selection; another program on the shared test display may take
// that meanwhile, and the entry then drops its selection as GTK does, so the
// selection is checked while the entry still holds it.
TEST(GtkDialogs, FormOpensOnTheGivenRowWithItsTextSelected) {
    ASSERT_TRUE(startGtkOrSkip()) << "GTK could not open the display";
    ofxDeskhost::setDialogBackend(nullptr);
    const char* const texts[] = {"Dealer Name", "1234 Street Here", "Anycity"};
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        std::string name = texts[0], street = texts[1], city = texts[2];
        int focused = -1;
        int selStart = -1, selEnd = -1;
        bool holdsPrimary = false;
        DialogCloser form{[&](GtkDialog* d) {
            std::vector<GtkEntry*> entries;
            collectEntries(GTK_WIDGET(d), entries);
            GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(d));
            for (size_t i = 0; i < entries.size(); ++i) {
                if (GTK_WIDGET(entries[i]) == focus) focused = int(i);
            }
            if (focused >= 0) {
                GtkEntry* e = entries[size_t(focused)];
                gtk_editable_get_selection_bounds(GTK_EDITABLE(e), &selStart, &selEnd);
                holdsPrimary = gtk_clipboard_get_owner(gtk_clipboard_get(GDK_SELECTION_PRIMARY)) == G_OBJECT(e);
            }
            gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
        }};
        form.arm();
        EXPECT_TRUE(showMultiTextBox("Edit", {{"Name", name}, {"Street", street}, {"City", city}}, index));
        ASSERT_TRUE(form.acted);
        EXPECT_EQ(focused, index);
        if (holdsPrimary || selStart != selEnd) {
            EXPECT_EQ(selStart, 0);
            EXPECT_EQ(selEnd, int(g_utf8_strlen(texts[index], -1)));
        } else {
            std::printf("another program took the primary selection from the form; its selection is not checked\n");
        }
    }
    EXPECT_EQ(visibleDialog(), nullptr);
}

// A refused OK keeps the form on screen with the reason shown; an OK the
// check takes closes it and writes the texts back.
TEST(GtkDialogs, FormShowsWhyItRefusesTheTextsAndStaysOpen) {
    ASSERT_TRUE(startGtkOrSkip()) << "GTK could not open the display";
    ofxDeskhost::setDialogBackend(nullptr);
    std::string name = "Dealer Name";
    std::string shownReason;
    // The second answer comes from a later turn of the form's own loop: a
    // form that closed on the refused OK is not there to take it.
    DialogCloser retry{[&](GtkDialog* d) {
        std::vector<GtkEntry*> entries;
        collectEntries(GTK_WIDGET(d), entries);
        std::function<void(GtkWidget*)> walk = [&](GtkWidget* w) {
            if (GTK_IS_LABEL(w) && gtk_widget_get_visible(w)) {
                const std::string text = gtk_label_get_text(GTK_LABEL(w));
                if (text.find('#') != std::string::npos) shownReason = text;
            }
            if (GTK_IS_CONTAINER(w)) {
                GList* children = gtk_container_get_children(GTK_CONTAINER(w));
                for (GList* l = children; l; l = l->next) walk(GTK_WIDGET(l->data));
                g_list_free(children);
            }
        };
        walk(GTK_WIDGET(d));
        if (entries.size() == 1) gtk_entry_set_text(entries[0], "Nord 1");
        gtk_dialog_response(d, GTK_RESPONSE_OK);
    }};
    DialogCloser form{[&](GtkDialog* d) {
        std::vector<GtkEntry*> entries;
        collectEntries(GTK_WIDGET(d), entries);
        if (entries.size() != 1) return;
        gtk_entry_set_text(entries[0], "Nord #1");
        gtk_dialog_response(d, GTK_RESPONSE_OK);
        retry.arm();
    }};
    form.arm();
    EXPECT_TRUE(showMultiTextBox("Edit", {{"Name", name}}, 0, [](const std::vector<std::string>& texts) {
        return texts[0].find('#') != std::string::npos ? std::string("No # in a name") : std::string();
    }));
    ASSERT_TRUE(form.acted);
    EXPECT_TRUE(retry.acted) << "the form closed on the refused OK";
    EXPECT_EQ(shownReason, "No # in a name");
    EXPECT_EQ(name, "Nord 1");
    // The next dialog finds no leftover timer.
    while (!retry.acted && retry.ticks < 500) gtk_main_iteration_do(FALSE);
    EXPECT_EQ(visibleDialog(), nullptr);
}

// Accepting a chooser from a timer waits on the chooser's own asynchronous
// checks that never finish without a session bus, so this cancels; the
// scripted backend covers the accepted path.
TEST(GtkDialogs, SaveChooserProposesTheNameAndConfirmsOverwriting) {
    ASSERT_TRUE(startGtkOrSkip()) << "GTK could not open the display";
    ofxDeskhost::setDialogBackend(nullptr);
    testing_support::TempDir dir;
    std::string shownName;
    bool overwriteConfirmed = false;
    DialogCloser save{[&](GtkDialog* d) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
        gchar* name = gtk_file_chooser_get_current_name(chooser);
        shownName = name ? name : "";
        g_free(name);
        overwriteConfirmed = gtk_file_chooser_get_do_overwrite_confirmation(chooser);
        gtk_dialog_response(d, GTK_RESPONSE_CANCEL);
    }};
    save.arm();
    ofFileDialogResult r = ofxSystemSaveDialog(dir.file("clip_h264_out.mp4"), "");
    EXPECT_TRUE(save.acted);
    EXPECT_EQ(shownName, "clip_h264_out.mp4");
    EXPECT_TRUE(overwriteConfirmed);
    EXPECT_FALSE(r.bSuccess);

    DialogCloser cancel{[](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_CANCEL); }};
    cancel.arm();
    EXPECT_FALSE(ofxSystemLoadDialog("").bSuccess);
    EXPECT_TRUE(cancel.acted);
}

TEST(GtkDialogs, MainWindowGetsItsInputBackAfterADialog) {
    ASSERT_TRUE(startGtkOrSkip()) << "GTK could not open the display";
    ofxDeskhost::setDialogBackend(nullptr);
    testing_support::TestWindow window(320, 240, true);
    ASSERT_TRUE(window.ok());
    struct Releases {
        int count = 0;
        void onReleased(ofMouseEventArgs&) { ++count; }
    } releases;
    ofAddListener(ofEvents().mouseReleased, &releases, &Releases::onReleased);

    // The press that opened the dialog; its release goes to the dialog.
    window.moveMouse(10, 10);
    window.pressMouse();
    ASSERT_TRUE(ofGetMousePressed(OF_MOUSE_BUTTON_LEFT));
    DialogCloser yes{[](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_YES); }};
    yes.arm();
    EXPECT_TRUE(ofxShowYesNoDialog("Question", ""));
    EXPECT_FALSE(ofGetMousePressed());
    EXPECT_EQ(releases.count, 1);
    ofRemoveListener(ofEvents().mouseReleased, &releases, &Releases::onReleased);
}

// At the process limit GLib ends the process when it cannot start a thread of
// its own, so no dialog is opened: an alert's text and the reason a file
// chooser or a form did not open go to the program's window, the chooser and
// the form answer Cancel, and the process goes on. Run in a child process under a real limit.
TEST(GtkDialogsAtTheProcessLimit, NoDialogOpensAndTheWindowIsToldWhy) {
    const std::string said = testing_support::atTheProcessLimit([] {
        alarm(30);  // a dialog that opened would wait for its answer
        std::string told;
        ofxDeskhost::setUnshownMessageHandler([&told](const std::string& message) { told += message + "\n"; });
        ofxDeskhost::GtkDialogBackend backend;
        backend.alert("The program runs without sound: cannot start the null sound output thread");
        const ofFileDialogResult chosen = backend.loadFile("Load content", false, "");
        std::vector<ofxDeskhost::DialogField> fields{{"Name", "Dealer Name"}};
        const bool formTaken = backend.askFields("Edit", fields, 0, {});
        ofxDeskhost::setUnshownMessageHandler(nullptr);
        return told + (chosen.bSuccess ? "a file chosen" : "Cancel") + (formTaken ? ", a form answered " : ", Cancel ") +
               fields[0].value;
    }, 4);
    EXPECT_EQ(said,
              "The program runs without sound: cannot start the null sound output thread\n"
              "The file chooser cannot open: the system starts no more threads for the program (its process limit, "
              "ulimit -u): cannot start the dialog thread: Resource temporarily unavailable\n"
              "The form \"Edit\" cannot open: the system starts no more threads for the program (its process limit, "
              "ulimit -u): cannot start the dialog thread: Resource temporarily unavailable\n"
              "Cancel, Cancel Dealer Name");
}
