// Pasting from the window's clipboard into a text area while another program
// holds it: a clipboard that could not be read changes nothing (the selection
// stays, nothing to undo, no change told); an owner that answers replaces the
// selection. Each case runs in a process of its own on a display of its own
// (ClipboardOwner.h says why).
#include <chrono>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "TextAreaFixture.h"
#include "VirtualDisplay.h"
// Last: Xlib's macros (None, Bool, Cursor) clash with the names above.
#include "ClipboardOwner.h"

namespace {

using testing_support::CaseChecks;
using testing_support::ClipboardOwner;
using Clock = std::chrono::steady_clock;

class TextAreaPaste : public toolkit_test::TextAreaFixture {};

TEST_F(TextAreaPaste, APasteThatGetsNoAnswerChangesNothingAndAnAnswerReplacesTheSelection) {
    testing_support::OwnVirtualDisplay screen("320x240x24");
    ASSERT_TRUE(screen.isReady()) << "Xvfb did not start";
    EXPECT_EXIT(
        {
            testing_support::startClipboardCase(screen.name());
            testing_support::TestWindow window(400, 200);
            testing_support::limitClipboardCase(10);
            CaseChecks checks;
            checks.expect(window.ok(), "the window opened");
            // The window's own clipboard, not the fixture's.
            kui::TextArea::getClipboard = savedGet;
            kui::TextArea& a = make("12,5");
            std::vector<std::string> changes;
            a.onTextChange.add([&](std::string& s) { changes.push_back(s); });
            // Select-all ends at the layout's count: the four characters and the line's end.
            command('a');
            {
                ClipboardOwner hung(ClipboardOwner::Answer::never);
                checks.expect(hung.owns(), "the owner took the clipboard");
                const auto start = Clock::now();
                command('v');
                const long long ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
                std::fprintf(stderr, "after the paste: '%s', selection %d-%d, %zu changes, %lld ms\n",
                             a.getText().c_str(), selStart(), selEnd(), changes.size(), ms);
                checks.expect(hung.requests() == 1, "the paste asked the owner");
                checks.expect(ms < 2500, "the paste gave up after about a second");
                checks.expect(a.getText() == "12,5" && selStart() == 0 && selEnd() == 5 && changes.empty(),
                              "the text and its selection are as they were, no change told");
                command('z');
                checks.expect(a.getText() == "12,5", "nothing to undo: '" + a.getText() + "'");
            }
            ClipboardOwner answering(ClipboardOwner::Answer::utf8, "7,5");
            command('a');
            command('v');
            checks.expect(a.getText() == "7,5" && changes == std::vector<std::string>{"7,5"},
                          "the answer replaces the selection: '" + a.getText() + "'");
            checks.end();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
