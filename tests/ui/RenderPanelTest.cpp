/*
 * Tests the export dialog's layout, defaults, events and screens. The fixture builds a RenderPanel
 * in a 1920 x 1080 root, lays it out, and pushes every onRender config and onCancel flag into
 * vectors, so a test can drive the panel by clicks or by setProgress, setComplete, setWaiting and
 * reset and then check what was sent. The screens follow the render state: format, then progress,
 * then done, and back to format on reset. While a render runs or waits, the panel's overlay sits
 * in the root just below the panel. RevealedFolders swaps the desktop's URI opener for a recorder
 * so the result buttons can be checked without launching anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "RenderPanel.h"
#include "TestWindow.h"
#include "UiFixture.h"
#include "ofxDeskhost.h"

namespace {

using ui_test::UiFixture;

// An export dialog in a 1920 x 1080 root, laid out, with its two events recorded.
class RenderPanelTest : public UiFixture {
protected:
    // The root gets its size before the panel is made and laid out, so every bound the tests
    // expect, such as x 580 and y 150, is measured against 1920 x 1080.
    void SetUp() override {
        UiFixture::SetUp();
        root->width = 1920;
        root->height = 1080;
        panel = make<RenderPanel>();
        panel->handleLayout();
        // The listeners are kept in fields because an ofEventListener stays subscribed only while
        // it lives.
        renderListener = panel->onRender.newListener([this](RenderConfig& c) { renders.push_back(c); });
        cancelListener = panel->onCancel.newListener([this](bool& b) { cancels.push_back(b); });
    }
    void TearDown() override {
        // Unsubscribing before the base TearDown means no event can reach renders or cancels once
        // the fixture's widgets are torn down.
        renderListener.unsubscribe();
        cancelListener.unsubscribe();
        UiFixture::TearDown();
    }
    // Counts the overlay pointer among the root's children: 0 when it is detached, 1 when it is
    // attached once; 2 would mean it was added twice.
    int overlaysInRoot() {
        return int(std::count(root->children.begin(), root->children.end(), panel->overlay));
    }

    RenderPanel* panel = nullptr;
    std::vector<RenderConfig> renders;
    std::vector<bool> cancels;
    ofEventListener renderListener, cancelListener;
};

// The expected x values fit a side panel 320 wide. At 1920 the free width is 1600, and 320 + (1600
// − 1080) / 2 = 580. From 1400 down, x is the root width minus 1080, until it is held at 0 for a
// 1000 wide root.
TEST_F(RenderPanelTest, StaysInsideNarrowWindowsSoItsButtonsCanBeReached) {
    struct Case {
        float rootWidth;
        float expectedX;
    } cases[] = {
        {1920, 580},  // centred right of the side panel
        {1400, 320},  // exactly fits beside it
        {1300, 220},  // slides over the side panel
        {1200, 120},  // the smallest window
        {1000, 0},    // narrower than the dialog: its left edge stays visible
    };
    for (const Case& c : cases) {
        root->width = c.rootWidth;
        panel->handleLayout();
        EXPECT_EQ(panel->x, c.expectedX) << "root width " << c.rootWidth;
        // The right edge can only be checked when the 1080 wide dialog fits; at 1000 it must
        // overhang on the right to keep its left edge visible.
        if (c.rootWidth >= panel->width) {
            EXPECT_LE(panel->x + panel->width, c.rootWidth) << c.rootWidth;
        }
    }
}

TEST_F(RenderPanelTest, SitsRightOfTheSidePanelWithItsScreensInTheRightPart) {
    // The screens fill the panel's right 600 of 1080, from x 480, so all child positions below are
    // relative to a screen.
    EXPECT_EQ(panel->getBounds(), ofRectangle(580, 150, 1080, 742));
    EXPECT_EQ(panel->closeButton->x, 1080 - panel->closeButton->width);
    EXPECT_EQ(panel->closeButton->y, 0);
    for (kui::Container* screen : {panel->formatScreen, panel->progressScreen, panel->doneScreen}) {
        EXPECT_EQ(screen->getBounds(), ofRectangle(480, 0, 600, 742));
    }
    // The radios from top to bottom TIFF, MOV, MP4, 1 apart; the buttons 30 from the corner.
    EXPECT_EQ(panel->tiffButton->getBounds(), ofRectangle(150, 120, 300, 35));
    // The radios are 35 tall and 36 apart. The slider's y of 237 is 192 + 35 + 10, and the label's
    // x of 410 is 150 + 250 + 10.
    EXPECT_EQ(panel->movButton->getBounds(), ofRectangle(150, 156, 300, 35));
    EXPECT_EQ(panel->mp4Button->getBounds(), ofRectangle(150, 192, 300, 35));
    EXPECT_EQ(panel->bitrateSlider->x, 150);
    EXPECT_EQ(panel->bitrateSlider->y, 237);
    EXPECT_EQ(panel->bitrateSlider->width, 250);
    EXPECT_EQ(panel->bitrateLabel->getBounds(), ofRectangle(410, 257, 100, 20));
    EXPECT_EQ(panel->clipOnlyCheckbox->x, 150);
    EXPECT_EQ(panel->clipOnlyCheckbox->y, 237 + panel->bitrateSlider->height + 60);
    // Cancel ends at 570 and 712, which is 30 short of the screen's 600 x 742. Start ends at 440,
    // 30 left of Cancel.
    EXPECT_EQ(panel->cancelButton->getBounds(), ofRectangle(470, 677, 100, 35));
    EXPECT_EQ(panel->startButton->getBounds(), ofRectangle(340, 677, 100, 35));
}

TEST_F(RenderPanelTest, FirstDisplayOffersMovWithTheBitrateHidden) {
    // MOV is selected by default, so a Render left untouched sends "animation" (see the first
    // render case).
    EXPECT_TRUE(panel->movButton->selected);
    EXPECT_FALSE(panel->tiffButton->selected);
    EXPECT_FALSE(panel->mp4Button->selected);
    EXPECT_FALSE(panel->clipOnlyCheckbox->selected);
    EXPECT_FALSE(panel->bitrateSlider->visible);
    EXPECT_FALSE(panel->bitrateLabel->visible);
    EXPECT_EQ(panel->bitrateLabel->text, "12 Mbps");
    EXPECT_FLOAT_EQ(panel->bitrateSlider->value, 12);
}

// Each case clicks its way through the format screen, then presses "Render".
struct RenderCase {
    const char* what;
    // Runs on a freshly made panel. format, bitrate and clipOnly are the RenderConfig fields
    // expected after Render. bitrateShown and bitrateText are checked before it.
    std::function<void(RenderPanel&)> choose;
    std::string format;
    int bitrate;
    bool clipOnly;
    bool bitrateShown;
    std::string bitrateText;
};

TEST_F(RenderPanelTest, RenderSendsTheChosenFormatAndOptions) {
    const auto click = [this](kui::Container* view) { clickCentre(view); };
    const std::vector<RenderCase> cases = {
        {"untouched", [](RenderPanel&) {}, "animation", 0, false, false, "12 Mbps"},
        {"MP4 at 17.2",
         [&](RenderPanel& p) {
             click(p.mp4Button);
             p.bitrateSlider->setValueAndNotify(17.2f);
         },
         "h264", 18, false, true, "18 Mbps"},
        {"MP4 at a whole 30", [&](RenderPanel& p) {
             click(p.mp4Button);
             p.bitrateSlider->setValueAndNotify(30);
         },
         "h264", 30, false, true, "30 Mbps"},
        {"TIFF after MP4",
         [&](RenderPanel& p) {
             click(p.mp4Button);
             p.bitrateSlider->setValueAndNotify(17.2f);
             click(p.tiffButton);
         },
         "tiff", 0, false, false, "18 Mbps"},
        {"MOV clicked twice, clip only",
         [&](RenderPanel& p) {
             // A second click on the selected MOV radio leaves it selected, so the format stays
             // "animation".
             click(p.movButton);
             click(p.movButton);
             click(p.clipOnlyCheckbox);
         },
         "animation", 0, true, false, "12 Mbps"},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.what);
        renders.clear();
        widgets.clear();
        // Each case gets its own panel, so no radio, slider or checkbox state carries over from
        // the case before. The render listener is reassigned to that panel.
        panel = make<RenderPanel>();
        panel->handleLayout();
        renderListener = panel->onRender.newListener([this](RenderConfig& r) { renders.push_back(r); });

        c.choose(*panel);
        EXPECT_EQ(panel->bitrateSlider->visible, c.bitrateShown);
        EXPECT_EQ(panel->bitrateLabel->visible, c.bitrateShown);
        EXPECT_EQ(panel->bitrateLabel->text, c.bitrateText);
        // The three selected flags are summed as ints: whatever was clicked, the radios keep
        // exactly one selection.
        const int selectedRadios =
            panel->tiffButton->selected + panel->movButton->selected + panel->mp4Button->selected;
        EXPECT_EQ(selectedRadios, 1);

        clickCentre(panel->startButton);
        ASSERT_EQ(renders.size(), 1u);
        const RenderConfig& sent = renders[0];
        EXPECT_EQ(sent.format, c.format);
        EXPECT_EQ(sent.bitrate, c.bitrate);
        EXPECT_EQ(sent.clipOnly, c.clipOnly);
        EXPECT_TRUE(sent.withAudio);
        EXPECT_FALSE(sent.autoName);
        EXPECT_FALSE(sent.transparentBackground);
    }
}

TEST_F(RenderPanelTest, EveryWayOfClosingSendsCancelWithFalse) {
    // Four ways of closing, in order: the title bar's close, Cancel on the format screen, Cancel
    // during progress, and Done on the completion screen. Each sends false, and none of them sends
    // a render.
    clickCentre(panel->closeButton);
    clickCentre(panel->cancelButton);
    panel->setProgress(0.3f);
    clickCentre(panel->progressCancelButton);
    panel->setComplete();
    clickCentre(panel->doneButton);
    EXPECT_EQ(cancels, std::vector<bool>({false, false, false, false}));
    EXPECT_TRUE(renders.empty());
}

TEST_F(RenderPanelTest, ScreensAndOverlayFollowTheRenderState) {
    const auto screens = [this] {
        return std::vector<bool>{panel->formatScreen->visible, panel->progressScreen->visible,
                                 panel->doneScreen->visible};
    };
    EXPECT_EQ(screens(), std::vector<bool>({true, false, false}));
    // A progress of -1 marks that no render is running. The overlay has no parent before the first
    // setProgress.
    EXPECT_EQ(panel->progress, -1);
    EXPECT_EQ(panel->overlay->parent, nullptr);

    clickCentre(panel->mp4Button);
    // Two setProgress calls in a row still leave one overlay in the root. The first call switches
    // to the progress screen; the second only moves the value.
    panel->setProgress(0);
    panel->setProgress(0.5f);
    EXPECT_EQ(screens(), std::vector<bool>({false, true, false}));
    EXPECT_FLOAT_EQ(panel->progress, 0.5f);
    EXPECT_EQ(overlaysInRoot(), 1);
    EXPECT_EQ(panel->overlay->getBounds(), ofRectangle(0, 0, 1920, 1080));
    // The overlay covers everything but the panel.
    ASSERT_GE(root->children.size(), 2u);
    // The panel is the root's last child and the overlay the one before it, so the overlay darkens
    // everything but the panel.
    EXPECT_EQ(root->children.back(), panel);
    EXPECT_EQ(root->children[root->children.size() - 2], panel->overlay);

    panel->setComplete();
    EXPECT_EQ(screens(), std::vector<bool>({false, false, true}));
    EXPECT_EQ(panel->overlay->parent, nullptr);
    // A second setComplete, with the overlay already detached, leaves it detached.
    panel->setComplete();
    EXPECT_EQ(panel->overlay->parent, nullptr);

    panel->setProgress(0.1f);
    EXPECT_EQ(overlaysInRoot(), 1);
    // A reset from the progress screen detaches the overlay and sets progress back to -1, but the
    // chosen format and its shown bitrate remain.
    panel->reset();
    EXPECT_EQ(screens(), std::vector<bool>({true, false, false}));
    EXPECT_EQ(panel->progress, -1);
    EXPECT_EQ(overlaysInRoot(), 0);
    // The format choice outlives the render.
    EXPECT_TRUE(panel->mp4Button->selected);
    EXPECT_TRUE(panel->bitrateSlider->visible);

    // From the completion screen too, back to the format screen.
    panel->setProgress(0.3f);
    panel->setComplete();
    ASSERT_EQ(screens(), std::vector<bool>({false, false, true}));
    panel->reset();
    EXPECT_EQ(screens(), std::vector<bool>({true, false, false}));
    EXPECT_EQ(panel->progress, -1);
    EXPECT_EQ(overlaysInRoot(), 0);
    EXPECT_TRUE(panel->mp4Button->selected);
}

TEST_F(RenderPanelTest, ResultFilesGiveOneButtonPerPathAndReplaceEarlierOnes) {
    // An entry with an empty path gives no button: two entries give one button. The button's name
    // holds the path, and its label holds the text.
    panel->setResultFiles({{"Show mp4 video file", "/tmp/out_h264_out.mp4"}, {"Show audio file", ""}});
    ASSERT_EQ(panel->resultButtons.size(), 1u);
    kui::Button* first = panel->resultButtons[0];
    EXPECT_EQ(first->parent, panel->doneScreen);
    EXPECT_EQ(first->getBounds(), ofRectangle(150, 120, 300, 35));
    EXPECT_EQ(first->name, "/tmp/out_h264_out.mp4");
    EXPECT_EQ(first->label->text, "Show mp4 video file");
    EXPECT_EQ(panel->doneButton->getBounds(), ofRectangle(470, 677, 100, 35));

    panel->setResultFiles({{"Show image folder", "/tmp/out_tiff_out"}, {"Show audio file", "/tmp/out/logo.wav"}});
    ASSERT_EQ(panel->resultButtons.size(), 2u);
    // A new list replaces the old buttons rather than adding to them: Done plus two buttons makes
    // 3 children, and the second button sits 2 below the first (120 + 35 + 2 = 157).
    EXPECT_EQ(panel->doneScreen->children.size(), 3u);  // "Done" and the two new buttons
    EXPECT_EQ(panel->resultButtons[0]->name, "/tmp/out_tiff_out");
    EXPECT_EQ(panel->resultButtons[1]->name, "/tmp/out/logo.wav");
    EXPECT_EQ(panel->resultButtons[1]->y, 120 + 35 + 2);

    panel->setResultFiles({});
    EXPECT_TRUE(panel->resultButtons.empty());
    EXPECT_EQ(panel->doneScreen->children.size(), 1u);
}

TEST_F(RenderPanelTest, PercentShowsTheWholePercentReached) {
    for (const auto& [p, text] : std::vector<std::pair<float, std::string>>{
             {0, "0%"}, {0.5f, "50%"}, {0.999f, "99%"}, {1, "100%"}}) {
        panel->setProgress(p);
        // The percent is truncated, not rounded: 0.999 shows as "99%" and only 1 reaches "100%".
        EXPECT_EQ(panel->percentText(), text) << p;
    }
}

}  // namespace

namespace {

TEST_F(RenderPanelTest, EachScreenHasItsOwnTitleAndText) {
    EXPECT_EQ(panel->screenTexts().title, "Choose your output format");
    EXPECT_EQ(panel->screenTexts().text,
              "TIFF Image Sequence, Quicktime animation codec, or some kind of compression?");
    panel->setProgress(0.2f);
    EXPECT_EQ(panel->screenTexts().title, "Rendering...");
    EXPECT_EQ(panel->screenTexts().text, "Lay back, your file is exporting. It won't take long. ");
    panel->setComplete();
    EXPECT_EQ(panel->screenTexts().title, "All done!");
    // The result buttons reveal the file in the desktop's file manager.
    EXPECT_EQ(panel->screenTexts().text,
              "Use the buttons on the right to reveal your file in the file manager. ");
    // The texts come from whichever screen is visible; with none of the three visible, both
    // strings are empty.
    panel->doneScreen->visible = false;
    EXPECT_EQ(panel->screenTexts().title, "");
    EXPECT_EQ(panel->screenTexts().text, "");
}

// A render asked for that waits for its claim: the format screen says so
// until the render starts or the dialog is reset.
TEST_F(RenderPanelTest, WhileARenderWaitsForItsClaimTheDialogSaysItIsPreparingIt) {
    const std::string preparing = "Preparing the claim...";
    const std::string format = "Choose your output format";
    // The claim wait changes only the texts: the format screen stays the visible one.
    panel->setWaiting(RenderWait::claim);
    EXPECT_TRUE(panel->formatScreen->visible);
    EXPECT_EQ(panel->screenTexts().title, preparing);
    EXPECT_EQ(panel->screenTexts().text, "The render starts as soon as the claim is ready. ");
    panel->setWaiting(RenderWait::nothing);
    EXPECT_EQ(panel->screenTexts().title, format);

    panel->setWaiting(RenderWait::claim);
    // setProgress ends the wait, so a later reset shows the format title again rather than the
    // claim message.
    panel->setProgress(0);
    EXPECT_EQ(panel->screenTexts().title, "Rendering...");
    panel->reset();
    EXPECT_EQ(panel->screenTexts().title, format) << "the render that started no longer waits";

    panel->setWaiting(RenderWait::claim);
    panel->reset();
    EXPECT_EQ(panel->screenTexts().title, format) << "a cancelled wait is over";
}

}  // namespace

namespace {

// With no session bus the desktop falls back to opening the file's folder,
// which the test catches instead of launching anything.
class RevealedFolders {
public:
    RevealedFolders() {
        // The previous bus address is saved so the destructor can restore it. If it was absent or
        // empty, the destructor unsets the variable instead.
        if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previousBus = bus;
        // The bus address points at a socket that is never created inside the temp dir, so no
        // session bus answers.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.file("no-bus")).c_str(), 1);
        // The recorder returns true, so each reveal counts as opened while only its URI is stored.
        ofxDeskhost::setUriOpener([this](const std::string& uri) {
            uris.push_back(uri);
            return true;
        });
    }
    ~RevealedFolders() {
        ofxDeskhost::setUriOpener({});
        if (previousBus.empty()) unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else setenv("DBUS_SESSION_BUS_ADDRESS", previousBus.c_str(), 1);
    }
    testing_support::TempDir dir;
    std::vector<std::string> uris;

private:
    std::string previousBus;
};

TEST_F(RenderPanelTest, ResultButtonRevealsItsFileAndDoneOnlyCloses) {
    RevealedFolders revealed;
    std::filesystem::create_directory(revealed.dir.file("renders"));
    panel->setResultFiles({{"Show mp4 video file", revealed.dir.file("renders/clip_h264_out.mp4")}});
    panel->setProgress(0);
    panel->setComplete();
    clickCentre(panel->resultButtons[0]);
    EXPECT_EQ(revealed.uris, std::vector<std::string>{"file://" + revealed.dir.path() + "/renders"});
    EXPECT_TRUE(cancels.empty());
    // Done sends one cancel(false) and reveals nothing more.
    clickCentre(panel->doneButton);
    EXPECT_EQ(revealed.uris.size(), 1u);
    EXPECT_EQ(cancels, std::vector<bool>{false});
}

}  // namespace

// Whatever a request waits for, the dialog says it, hides its choices and
// "Render" so no second request can be asked, keeps Cancel and the close
// button and lies over the overlay; once the wait ends the choices are back,
// the bitrate with the MP4 format only.
TEST_F(RenderPanelTest, AWaitingRequestShowsWhatItWaitsForWithOnlyCancel) {
    struct Case {
        RenderWait wait;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {RenderWait::claim, "Preparing the claim...", "The render starts as soon as the claim is ready. "},
        {RenderWait::footageEnd, "Reading the footage's end...",
         "The render starts as soon as the end of the footage is known: it is read from the whole file, which takes "
         "a while on a large file or a slow disk. "},
    };
    for (const Case& c : cases) {
        for (bool mp4 : {false, true}) {
            (mp4 ? panel->mp4Button : panel->movButton)->clickAndNotify();
            // The panel is not reset between runs: each run clicks MOV or MP4 first, so the check
            // after the wait sees the bitrate with MP4 only.
            panel->setWaiting(c.wait);
            EXPECT_EQ(panel->screenTexts().title, c.title);
            EXPECT_EQ(panel->screenTexts().text, c.text);
            for (kui::Container* hidden : std::initializer_list<kui::Container*>{
                     panel->tiffButton, panel->movButton, panel->mp4Button, panel->clipOnlyCheckbox,
                     panel->bitrateSlider, panel->bitrateLabel, panel->startButton})
                EXPECT_FALSE(hidden->visible) << c.title;
            EXPECT_TRUE(panel->cancelButton->visible);
            EXPECT_TRUE(panel->closeButton->visible);
            // While waiting, the overlay is attached even though the format screen is still the
            // visible one.
            EXPECT_EQ(overlaysInRoot(), 1) << c.title << ": the window stays open to changes";

            panel->setWaiting(RenderWait::nothing);
            EXPECT_EQ(panel->screenTexts().title, "Choose your output format");
            for (kui::Container* shown : std::initializer_list<kui::Container*>{
                     panel->tiffButton, panel->movButton, panel->mp4Button, panel->clipOnlyCheckbox, panel->startButton})
                EXPECT_TRUE(shown->visible) << c.title;
            EXPECT_EQ(panel->bitrateSlider->visible, mp4);
            EXPECT_EQ(panel->bitrateLabel->visible, mp4);
            // Ending the wait detaches the overlay again, as reset does.
            EXPECT_EQ(panel->overlay->parent, nullptr) << c.title << ": the overlay outlived the wait";
        }
    }
}
