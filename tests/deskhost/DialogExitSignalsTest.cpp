// A termination signal while a modal dialog is open: the dialog answers
// Cancel, the frame loop reaches the application's exit, and the process then
// ends by that signal. Each case runs in a process of its own, since the
// signal ends it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "GtkDialogBackend.h"
#include "ScriptedDialogBackend.h"
#include "ofAppRunner.h"
#include "ofxDeskhostDialogs.h"
#include "ofxSystemUtils.h"

using ofxDeskhost::ScriptedDialogBackend;

namespace {

// Opens the Load content chooser on its first frame and reports on standard
// error what each dialog answered and that its exit ran.
struct LoadsOnFirstFrame : ofBaseApp {
    bool asked = false;
    void update() override {
        if (asked) return;
        asked = true;
        const ofFileDialogResult loaded = ofxSystemLoadDialog("");
        std::fprintf(stderr, "load dialog: %s\n", loaded.bSuccess ? loaded.filePath.c_str() : "Cancel");
        // A question asked after the signal is not shown: it answers No.
        std::fprintf(stderr, "question after it: %s\n", ofxShowYesNoDialog("Open the website?", "") ? "Yes" : "No");
    }
    void exit() override { std::fprintf(stderr, "application exit ran\n"); }
};

void runWithAScriptedDialogOpenAtTheSignal(int signal) {
    auto dialogs = std::make_shared<ScriptedDialogBackend>();
    dialogs->push({true, "/tmp/footage.mov", {}});
    dialogs->pushYes();
    dialogs->whileOpen = [signal](const ScriptedDialogBackend::Prompt& prompt) {
        if (prompt.kind == "load") kill(getpid(), signal);
    };
    ofxDeskhost::setDialogBackend(dialogs);
    ofRunApp(new LoadsOnFirstFrame);
    std::fprintf(stderr, "the loop returned\n");
    std::_Exit(0);  // not reached: the signal's own action ends the process
}

const char* const kCancelThenExit =
    "load dialog: Cancel\nquestion after it: No\napplication exit ran\n";

}  // namespace

TEST(DialogExitSignals, AScriptedDialogOpenAtATerminationSignalAnswersCancelAndTheExitRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EXIT(runWithAScriptedDialogOpenAtTheSignal(signal), testing::KilledBySignal(signal), kCancelThenExit);
    }
}

namespace {

GtkDialog* visibleDialog(GtkDialog* except = nullptr) {
    GtkDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        GtkWidget* w = GTK_WIDGET(l->data);
        if (GTK_IS_DIALOG(w) && gtk_widget_get_mapped(w) && GTK_DIALOG(w) != except) found = GTK_DIALOG(w);
    }
    g_list_free(windows);
    return found;
}

using Clock = std::chrono::steady_clock;
Clock::time_point signalSent;
constexpr std::chrono::seconds kPatience{20};

// Once the chooser is on screen, optionally runs an alert over it (as the
// chooser's own overwrite question is run), and once the topmost dialog is
// up, sends the signal from another thread.
struct SignalWhenShown {
    bool alertOver = false;
    int ticks = 0;
    bool sent = false;

    void arm() {
        g_timeout_add(20, [](gpointer data) -> gboolean {
            auto* self = static_cast<SignalWhenShown*>(data);
            GtkDialog* chooser = visibleDialog();
            if (!chooser) return ++self->ticks < 500 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
            if (self->alertOver) {
                self->alertOver = false;
                GtkWidget* alert = gtk_message_dialog_new(GTK_WINDOW(chooser), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                                          GTK_BUTTONS_YES_NO, "Replace the file?");
                self->sendWhenShown(GTK_DIALOG(alert), chooser);
                const int answer = gtk_dialog_run(GTK_DIALOG(alert));
                std::fprintf(stderr, "alert over it: %s\n", answer == GTK_RESPONSE_CANCEL ? "Cancel" : "other");
                gtk_widget_destroy(alert);
                return G_SOURCE_REMOVE;
            }
            self->send();
            return G_SOURCE_REMOVE;
        }, this);
    }
    // From the alert's own loop: once it is mapped over the chooser.
    void sendWhenShown(GtkDialog*, GtkDialog* under) {
        struct Ctx {
            SignalWhenShown* self;
            GtkDialog* under;
        };
        g_timeout_add(20, [](gpointer data) -> gboolean {
            auto* ctx = static_cast<Ctx*>(data);
            if (!visibleDialog(ctx->under)) return G_SOURCE_CONTINUE;
            ctx->self->send();
            delete ctx;
            return G_SOURCE_REMOVE;
        }, new Ctx{this, under});
    }
    void send() {
        sent = true;
        signalSent = Clock::now();
        std::thread([] { kill(getpid(), SIGTERM); }).join();
        // A dialog deaf to the signal would hold the process for good.
        std::thread([] {
            std::this_thread::sleep_for(kPatience);
            std::fprintf(stderr, "a dialog was still open %d s after the signal\n", int(kPatience.count()));
            std::fflush(stderr);
            std::_Exit(4);
        }).detach();
    }
};

struct LoadsOnScreen : ofBaseApp {
    SignalWhenShown trigger;
    bool asked = false;
    void update() override {
        if (asked) return;
        asked = true;
        trigger.arm();
        const ofFileDialogResult loaded = ofxSystemLoadDialog("");
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalSent).count();
        std::fprintf(stderr, "load dialog: %s, %s\n", loaded.bSuccess ? loaded.filePath.c_str() : "Cancel",
                     trigger.sent && ms < 5000 ? "in time" : ("late: " + std::to_string(ms) + " ms").c_str());
    }
    void exit() override { std::fprintf(stderr, "application exit ran\n"); }
};

void runWithTheNativeChooserOpenAtTheSignal(bool alertOver) {
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    if (!ofxDeskhost::GtkDialogBackend::available()) {
        std::fprintf(stderr, "GTK could not open the display\n");
        std::_Exit(2);
    }
    ofxDeskhost::setDialogBackend(nullptr);
    auto* app = new LoadsOnScreen;
    app->trigger.alertOver = alertOver;
    ofRunApp(app);
    std::_Exit(0);
}

}  // namespace

TEST(DialogExitSignals, TheNativeChooserOnScreenAtSigtermAnswersCancelAndTheExitRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runWithTheNativeChooserOpenAtTheSignal(false), testing::KilledBySignal(SIGTERM),
                "load dialog: Cancel, in time\napplication exit ran\n");
}

TEST(DialogExitSignals, AnAlertOverTheNativeChooserAtSigtermBothAnswerCancelAndTheExitRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runWithTheNativeChooserOpenAtTheSignal(true), testing::KilledBySignal(SIGTERM),
                "alert over it: Cancel\nload dialog: Cancel, in time\napplication exit ran\n");
}
