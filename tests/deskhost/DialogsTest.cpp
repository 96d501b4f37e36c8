/*
 * Checks the dialog functions against a scripted backend: each test queues answers with push,
 * pushYes or pushNo, asks, then inspects the prompts list, where every shown dialog is recorded
 * with its kind, message, text, fields, focused row and refusals. The fixture installs a fresh
 * backend before each test and clears it afterwards, so no queued answer or prompt leaks into the
 * next test. The last test installs no backend and runs in a child process with the display
 * variables removed, judging the native fallback by its exit code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "ScriptedDialogBackend.h"
#include "ofSystemUtils.h"
#include "ofxDeskhostDialogs.h"
#include "ofxSystemUtils.h"

using ofxDeskhost::ScriptedDialogBackend;

namespace {

// SetUp installs a new backend per test, and TearDown's nullptr takes it out again, so tests
// outside this fixture see none of its queue.
struct ScriptedDialogs : testing::Test {
    void SetUp() override {
        backend = std::make_shared<ScriptedDialogBackend>();
        ofxDeskhost::setDialogBackend(backend);
    }
    void TearDown() override { ofxDeskhost::setDialogBackend(nullptr); }
    std::shared_ptr<ScriptedDialogBackend> backend;
};

}  // namespace

// Two answers are queued for three questions: the third finds the queue empty and answers No, yet
// it is still recorded, hence three prompts.
TEST_F(ScriptedDialogs, YesNoAnswersAndRecordsTheQuestion) {
    backend->pushYes();
    backend->pushNo();
    EXPECT_TRUE(ofxShowYesNoDialog("Update available", "Version 1.3 is out. Open the website?"));
    EXPECT_FALSE(ofxShowYesNoDialog("Again?", ""));
    EXPECT_FALSE(ofxShowYesNoDialog("Nothing queued: No", ""));
    ASSERT_EQ(backend->prompts.size(), 3u);
    EXPECT_EQ(backend->prompts[0].kind, "yesno");
    EXPECT_EQ(backend->prompts[0].message, "Update available");
    EXPECT_EQ(backend->prompts[0].text, "Version 1.3 is out. Open the website?");
}

// The form opens on the row it is given (the first for an index out of range).
TEST_F(ScriptedDialogs, MultiTextBoxOpensOnTheGivenRow) {
    std::string a = "A", b = "B", c = "C";
    const struct {
        int index;
        int focused;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& row : cases) {
        // Each round queues a Cancel so the form closes and the next round starts with an empty
        // queue.
        backend->push({false, {}, {}});
        showMultiTextBox("Edit", {{"Name", a}, {"Street", b}, {"City", c}}, row.index);
        EXPECT_EQ(backend->prompts.back().focus, row.focused) << "index " << row.index;
    }
}

// A refused OK leaves the form open with the reason; the next OK the check
// takes writes back, and a Cancel after a refusal leaves the values alone.
TEST_F(ScriptedDialogs, MultiTextBoxStaysOpenWhileItsCheckRefusesTheTexts) {
    std::string name = "Dealer Name", city = "Anycity";
    std::vector<std::vector<std::string>> checked;
    auto refuse = [&](const std::vector<std::string>& texts) -> std::string {
        checked.push_back(texts);
        return texts[0].find('#') != std::string::npos ? "No # in a name" : "";
    };
    // This answer carries one text for two fields, and the check sees {"Nord #1", "Anycity"}: a
    // field with no text in the answer keeps its current value.
    backend->push({true, {}, {"Nord #1"}});
    backend->push({true, {}, {"Nord 1", "Ulm"}});
    EXPECT_TRUE(showMultiTextBox("Edit", {{"Name", name}, {"City", city}}, 1, refuse));
    EXPECT_EQ(name, "Nord 1");
    EXPECT_EQ(city, "Ulm");
    // The refusal did not close the form: both answers were taken by the one prompt, which lists
    // the reason in refusals.
    ASSERT_EQ(backend->prompts.size(), 1u);
    EXPECT_EQ(backend->prompts[0].refusals, (std::vector<std::string>{"No # in a name"}));
    EXPECT_EQ(checked, (std::vector<std::vector<std::string>>{{"Nord #1", "Anycity"}, {"Nord 1", "Ulm"}}));

    // The refused "#" is followed by a Cancel. The call still returns true, and name keeps "Nord
    // 1".
    backend->push({true, {}, {"#"}});
    backend->push({false, {}, {}});
    EXPECT_TRUE(showMultiTextBox("Edit", {{"Name", name}, {"City", city}}, 0, refuse));
    EXPECT_EQ(name, "Nord 1");
    EXPECT_EQ(backend->prompts.back().refusals.size(), 1u);
}

TEST_F(ScriptedDialogs, MultiTextBoxWritesBackOnOkOnly) {
    std::string name = "Dealer Name", city = "Anycity";
    // Builds a new vector of references to name and city for each call, so every form binds the
    // same two strings.
    auto fields = [&] {
        return std::vector<std::pair<std::string, std::string&>>{{"Name", name}, {"City", city}};
    };

    // The texts in a Cancel answer are dropped.
    backend->push({false, {}, {"ignored", "ignored"}});
    EXPECT_TRUE(showMultiTextBox("Dealership", fields(), 1));  // Cancel still answers true
    EXPECT_EQ(name, "Dealer Name");
    EXPECT_EQ(city, "Anycity");

    backend->push({true, {}, {}});  // OK without edits writes the same texts back
    EXPECT_TRUE(showMultiTextBox("Dealership", fields(), 0));
    EXPECT_EQ(name, "Dealer Name");
    EXPECT_EQ(city, "Anycity");

    backend->push({true, {}, {"Autohaus Süd", "München"}});
    EXPECT_TRUE(showMultiTextBox("Dealership", fields(), 0));
    EXPECT_EQ(name, "Autohaus Süd");
    EXPECT_EQ(city, "München");

    ASSERT_EQ(backend->prompts.size(), 3u);
    // The third form's recorded value is "Dealer Name", the text at opening; the write-back to
    // "Autohaus Süd" comes after it was shown.
    const auto& shown = backend->prompts[2];
    EXPECT_EQ(shown.kind, "fields");
    EXPECT_EQ(shown.message, "Dealership");
    ASSERT_EQ(shown.fields.size(), 2u);
    EXPECT_EQ(shown.fields[0].label, "Name");
    EXPECT_EQ(shown.fields[0].value, "Dealer Name");
    EXPECT_EQ(shown.fields[1].label, "City");
}

TEST_F(ScriptedDialogs, FileDialogsGiveThePathOrCancel) {
    backend->push({true, "/tmp/out/clip_h264_out.mp4", {}});
    ofFileDialogResult saved = ofxSystemSaveDialog("clip_h264_out.mp4", "");
    EXPECT_TRUE(saved.bSuccess);
    EXPECT_EQ(saved.getPath(), "/tmp/out/clip_h264_out.mp4");
    EXPECT_EQ(saved.getName(), "clip_h264_out.mp4");
    // The save dialog's proposed name is recorded as the prompt's text, and getName takes the last
    // part of the returned path.
    EXPECT_EQ(backend->prompts.back().text, "clip_h264_out.mp4");

    // Nothing is queued here, so the load dialog cancels.
    ofFileDialogResult cancelled = ofxSystemLoadDialog("");
    EXPECT_FALSE(cancelled.bSuccess);
    EXPECT_EQ(backend->prompts.back().kind, "load");
}

TEST_F(ScriptedDialogs, PlatformDialogsFollowTheInstalledBackend) {
    backend->push({true, "/tmp/a.mov", {}});
    // The plain ofSystem dialogs reach the same installed backend, so this load takes the queued
    // path.
    EXPECT_EQ(ofSystemLoadDialog("Open footage").getPath(), "/tmp/a.mov");
    ofSystemAlertDialog("Disk full");
    ASSERT_EQ(backend->prompts.size(), 2u);
    EXPECT_EQ(backend->prompts[1].kind, "alert");
    EXPECT_EQ(backend->prompts[1].message, "Disk full");
}

// Whichever way a dialog is asked, its closing is announced once, after the
// answer is in (a form's fields already hold the typed texts).
TEST_F(ScriptedDialogs, EveryDialogAnnouncesItsClosingOnce) {
    std::string field = "old";
    std::vector<std::string> seen;
    // The listener reads field when it runs, so the last entry, "new", proves the form wrote back
    // before its closing was announced.
    ofSetDialogClosedListener([&] { seen.push_back(field); });
    struct Ask {
        const char* name;
        std::function<void()> ask;
    };
    const std::vector<Ask> asks = {
        {"save", [] { ofxSystemSaveDialog("out.mp4", ""); }},
        {"load", [] { ofxSystemLoadDialog(""); }},
        {"yesno", [] { ofxShowYesNoDialog("Cancel Rendering", ""); }},
        {"platform save", [] { ofSystemSaveDialog("out.mov", ""); }},
        {"platform load", [] { ofSystemLoadDialog("Open footage"); }},
        {"alert", [] { ofSystemAlertDialog("Disk full"); }},
        {"fields", [&] { showMultiTextBox("Edit", {{"Name", field}}, 0); }},
    };
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.name);
        const size_t before = seen.size();
        // Every kind gets the same answer: OK with a path and one text. Each dialog uses only the
        // part that fits it.
        backend->push({true, "/tmp/x", {"new"}});
        a.ask();
        EXPECT_EQ(seen.size(), before + 1);
    }
    ASSERT_EQ(seen.size(), asks.size());
    EXPECT_EQ(seen.back(), "new");
    ofSetDialogClosedListener(nullptr);
    // With the listener cleared, a closing adds nothing to seen.
    ofSystemAlertDialog("Nobody listens");
    EXPECT_EQ(seen.size(), asks.size());
}

namespace {
// Runs in a child process; exits 0 when every dialog cancelled, nothing
// changed and the question's answer was logged.
void askEverythingWithoutADisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Clears any installed backend, so the native one has to notice that no display is left.
    ofxDeskhost::setDialogBackend(nullptr);
    bool ok = false;
    bool answerLogged = false;
    {
        testing_support::LogCapture log;
        std::string value = "kept";
        std::vector<std::pair<std::string, std::string&>> fields{{"Name", value}};
        // The form answers true even though it cannot open, so the value check tells whether it
        // wrote anything back.
        ok = !ofxShowYesNoDialog("Question?", "") && !ofxSystemSaveDialog("a.mp4", "").bSuccess &&
             showMultiTextBox("Form", fields, 0) && value == "kept";
        for (const auto& message : log.messages(OF_LOG_WARNING)) {
            const size_t question = message.find("Question?");
            // The warning must contain the question first and the words about the answer after it;
            // a warning with only one of them does not count.
            answerLogged = answerLogged || (question != std::string::npos &&
                                            message.find("no display; answered No", question) != std::string::npos);
        }
    }
    // The result has to travel as the exit code because the checks run in the child process.
    std::exit(ok && answerLogged ? 0 : 1);
}
}  // namespace

TEST(Dialogs, WithoutADisplayTheyLogAndCancel) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";  // a fresh process: GTK not started yet
    // The empty pattern accepts any standard error output; only the exit code decides the result.
    EXPECT_EXIT(askEverythingWithoutADisplay(), testing::ExitedWithCode(0), "");
}
