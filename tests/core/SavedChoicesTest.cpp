// First start, the welcome dialog, and the choices that come back after a
// restart (while the animation type always starts as Short Version).
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "AppSettingsKeys.h"
#include "LaterStart.h"
#include "TextArea.h"

namespace core_test {
namespace {

// Adds nothing to AppFixture: each test writes any settings it needs before startApp(), and a test
// that writes none gets the first-start welcome dialog.
class SavedChoices : public AppFixture {};

TEST_F(SavedChoices, FirstStartShowsTheWelcomeDialogAndDontShowThisAgainLasts) {
    startApp();
    frame(2);
    ASSERT_NE(app->welcomePanel, nullptr);
    EXPECT_EQ(app->root->popupMenu, app->welcomePanel);
    EXPECT_TRUE(app->welcomePanel->visible);
    // The start-up ease is held back while the welcome dialog is up; it is enabled only once the
    // dialog has gone.
    EXPECT_FALSE(app->introEnabled);
    screenshot("welcome-dialog");

    // The tick alone saves nothing; the settings text is checked for the showWelcomePanel key only
    // after Close.
    click(app->welcomePanel->dontShowCheckbox);
    EXPECT_TRUE(app->welcomePanel->dontShowCheckbox->selected);
    click(app->welcomePanel->closeButton);
    frame(2);
    EXPECT_EQ(app->welcomePanel, nullptr);
    EXPECT_EQ(app->root->popupMenu, nullptr);
    // The key is in the settings text before finishApp(), so closing the dialog with the tick
    // writes it straight away.
    EXPECT_NE(settingsText().find(std::string(settings_keys::showWelcomePanel) + "="), std::string::npos);

    // The start-up ease glides the crop offset to (0.25, -0.2) once the dialog is gone.
    EXPECT_TRUE(app->introEnabled);
    // introTime above 1 means the ease has run its course, so both crop sliders should sit within
    // 0.02 of their targets.
    EXPECT_TRUE(framesUntil([&] { return app->introTime > 1; }));
    EXPECT_NEAR(app->sidePanel->maskXSlider->value, 0.25, 0.02);
    EXPECT_NEAR(app->sidePanel->maskYSlider->value, -0.2, 0.02);
    screenshot("drop-hint");

    // The app is finished first so its settings are written out before the NoWelcomeDialog start
    // below reads them.
    finishApp();
    EXPECT_TRUE(runLaterStart("NoWelcomeDialog"));
}

// Runs on the settings left by the test above, where the tick was set before Close.
LATER_START(NoWelcomeDialog) {
    startApp();
    frame(2);
    EXPECT_EQ(app->welcomePanel, nullptr);
    EXPECT_EQ(app->root->popupMenu, nullptr);
    // Without a dialog the ease begins at once.
    EXPECT_TRUE(app->introEnabled);
}

// Without the tick no showWelcomePanel value is stored, so the WelcomeDialogAgain start below must
// show the dialog again.
TEST_F(SavedChoices, ClosingTheWelcomeDialogWithoutTheTickKeepsItForTheNextStart) {
    startApp();
    frame(2);
    ASSERT_NE(app->welcomePanel, nullptr);
    // A click outside the popup closes it through the same path.
    click(ofVec2f(width() - 10, height() / 2));
    frame(2);
    EXPECT_EQ(app->welcomePanel, nullptr);
    EXPECT_TRUE(app->introEnabled);
    finishApp();
    EXPECT_TRUE(runLaterStart("WelcomeDialogAgain"));
}

LATER_START(WelcomeDialogAgain) {
    startApp();
    frame(2);
    EXPECT_NE(app->welcomePanel, nullptr);
}

// The choices of the first start, as the later start must find them.
constexpr float kRingSize = 0.8f;
constexpr float kBackgroundScale = 0.9f;
constexpr float kRingPosition = 0.25f;
// The later start checks the look's claim for this text with its spaces turned to hyphens.
const char* const kClaim = "Driven by Ideas";

TEST_F(SavedChoices, RingColourPositionSizeScaleAndClaimComeBackButTheTypeStartsAsShortVersion) {
    // The welcome dialog is turned off so no popup sits over the side panel's clicks.
    writeSettings(std::string(settings_keys::showWelcomePanel) + "=false\n");
    startApp();
    dropFootage(stripedFootage(6));
    auto* panel = app->sidePanel;

    // Short Version offers the ring position.
    choose(panel->ringPositionDropdown, "Bottom");
    EXPECT_TRUE(panel->ringPositionSlider->visible);
    setSlider(panel->ringPositionSlider, kRingPosition);
    choose(panel->ringColorDropdown, "Black rings");
    // Each slider sits in a section that is opened before the slider is set.
    openSection(panel->ringSizeDropdown);
    setSlider(panel->ringSizeSlider, kRingSize);
    openSection(panel->backgroundScaleDropdown);
    setSlider(panel->backgroundScaleSlider, kBackgroundScale);

    // The Ending offers the claims; pick one through the Claim menu.
    choose(panel->animationDropdown, "Ending");
    EXPECT_EQ(app->previewRenderer.getType(), VelmarLogoRenderer::Ending);
    // The Claim menu is opened and one frame drawn before its options are searched by their label
    // text.
    click(panel->claimDropdown);
    frame();
    bool picked = false;
    for (int i = 0; i < panel->claimDropdown->getNumOptions(); ++i) {
        auto* option = panel->claimDropdown->getOption(i);
        if (option->button->label->text == kClaim) {
            click(option->button);
            picked = true;
        }
    }
    ASSERT_TRUE(picked) << "no claim " << kClaim;
    frame(2);
    ASSERT_NE(panel->claimDropdown->getSelected(), nullptr);
    EXPECT_EQ(panel->claimDropdown->getSelected()->button->label->text, kClaim);
    screenshot("choices-before-restart");

    // The values are read back from the sliders, since the set values may land a little off; the
    // file is then held to these read-back values within 1e-4.
    const float ringSize = panel->ringSizeSlider->value;
    const float scale = panel->backgroundScaleSlider->value;
    const float position = panel->ringPositionSlider->value;
    EXPECT_NEAR(ringSize, kRingSize, 0.02);
    EXPECT_NEAR(scale, kBackgroundScale, 0.02);
    EXPECT_NEAR(position, kRingPosition, 0.02);

    // finishApp() writes the settings file, which is then read back directly with ofxIniSettings.
    finishApp();
    ofxIniSettings saved(settingsPath());
    EXPECT_NEAR(saved.get(settings_keys::logoSize, 0.f), ringSize, 1e-4);
    EXPECT_NEAR(saved.get(settings_keys::maskZoom, 0.f), scale, 1e-4);
    EXPECT_NEAR(saved.get(settings_keys::logoVerticalPosition, 0.f), position, 1e-4);
    EXPECT_EQ(saved.get(settings_keys::logoVertical, std::string()), "bottom");
    EXPECT_EQ(saved.get(settings_keys::logoColor, std::string()), "grey");
    EXPECT_EQ(saved.get(settings_keys::claim, std::string()), kClaim);

    EXPECT_TRUE(runLaterStart("ChoicesComeBack"));
}

LATER_START(ChoicesComeBack) {
    startApp();
    frame(2);
    auto* panel = app->sidePanel;
    EXPECT_NEAR(panel->ringSizeSlider->value, kRingSize, 0.02);
    EXPECT_NEAR(panel->backgroundScaleSlider->value, kBackgroundScale, 0.02);
    EXPECT_NEAR(panel->ringPositionSlider->value, kRingPosition, 0.02);
    ASSERT_NE(panel->ringPositionDropdown->getSelected(), nullptr);
    EXPECT_EQ(panel->ringPositionDropdown->getSelected()->value, "bottom");
    ASSERT_NE(panel->ringColorDropdown->getSelected(), nullptr);
    EXPECT_EQ(panel->ringColorDropdown->getSelected()->value, "grey");

    // The type is not a saved choice.
    ASSERT_NE(panel->animationDropdown->getSelected(), nullptr);
    // The animation type is back at Short Version even though Ending was the last type chosen
    // before the restart.
    EXPECT_EQ(panel->animationDropdown->getSelected()->value, int(VelmarLogoRenderer::ShortClip));

    dropFootage(stripedFootage(6));
    EXPECT_EQ(app->previewRenderer.getType(), VelmarLogoRenderer::ShortClip);
    // The claim shows as selected only after Ending is chosen again, and the renderer's look then
    // carries it.
    choose(panel->animationDropdown, "Ending");
    ASSERT_NE(panel->claimDropdown->getSelected(), nullptr);
    EXPECT_EQ(panel->claimDropdown->getSelected()->button->label->text, kClaim);
    EXPECT_NE(app->previewRenderer.look.claim.find("Driven-by-Ideas"), std::string::npos) << app->previewRenderer.look.claim;
    screenshot("choices-after-restart");
}

// Each numeric box of the side panel, driven by keys and clicks: typing over
// the value and undoing it, then Return, and emptying the box, then a click
// elsewhere, show the value again and save the value the user had, not 0.
TEST_F(SavedChoices, NumericBoxesUndoneOrLeftEmptyKeepAndSaveTheirValue) {
    // Seeds a value for each numeric box, so both the box text and the saved value after the edits
    // can be compared with known numbers.
    writeSettings(std::string(settings_keys::showWelcomePanel) + "=false\n" + settings_keys::logoSize + "=0.8\n" +
                  settings_keys::maskZoom + "=0.85\n" + settings_keys::logoVertical + "=bottom\n" +
                  settings_keys::logoVerticalPosition + "=0.3\n");
    startApp();
    dropFootage(stripedFootage(6));
    SidePanel* panel = app->sidePanel;
    // One numeric box: the section holding it, its slider, its settings key, the value seeded for
    // it and the box text expected for that value.
    struct Case {
        FExpanderDropdown<std::string>* section;
        ExpanderSlider* slider;
        const char* key;
        float value;
        const char* shown;
    };
    const Case cases[] = {
        {panel->ringSizeDropdown, panel->ringSizeSlider, settings_keys::logoSize, 0.8f, "80"},
        {panel->backgroundScaleDropdown, panel->backgroundScaleSlider, settings_keys::maskZoom, 0.85f, "80"},
        {panel->ringPositionDropdown, panel->ringPositionSlider, settings_keys::logoVerticalPosition, 0.3f, "30"},
    };
    // Holds left Control down around the tap and passes the Control modifier with it, then draws a
    // frame so the app handles the shortcut.
    auto command = [&](int glfwKey) {
        window->pressKey(GLFW_KEY_LEFT_CONTROL);
        window->tapKey(glfwKey, GLFW_MOD_CONTROL);
        window->releaseKey(GLFW_KEY_LEFT_CONTROL, GLFW_MOD_CONTROL);
        frame();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        openSection(c.section);
        auto boxes = c.section->findChildrenOfType<kui::TextArea>();
        ASSERT_EQ(boxes.size(), 1u);
        kui::TextArea* box = boxes.front();
        ASSERT_TRUE(box->visible);
        ASSERT_EQ(box->text, c.shown);

        click(box);  // focusing selects all
        ASSERT_TRUE(box->hasKeyboardFocus());
        // Focusing selected the whole text, so the typed digit replaces it.
        typeKey(GLFW_KEY_3, '3');
        EXPECT_EQ(box->text, "3");
        // Ctrl+Z undoes the typing; Return then commits the restored text, which must leave the
        // slider at the seeded value.
        command(GLFW_KEY_Z);
        tapKey(GLFW_KEY_ENTER);
        EXPECT_EQ(box->text, c.shown);
        EXPECT_NEAR(c.slider->value, c.value, 1e-6);

        // Ctrl+A and Backspace empty the box; losing focus with an empty box must bring back the
        // shown text and keep the slider's value rather than set 0.
        command(GLFW_KEY_A);
        tapKey(GLFW_KEY_BACKSPACE);
        EXPECT_EQ(box->text, "");
        click(windowPoint(c.section->menu, 5, 5));  // beside the options
        frame();
        EXPECT_FALSE(box->hasKeyboardFocus());
        EXPECT_EQ(box->text, c.shown);
        EXPECT_NEAR(c.slider->value, c.value, 1e-6);
    }

    finishApp();
    ofxIniSettings saved(settingsPath());
    // The default of -1 makes a missing key fail the check instead of passing as 0.
    for (const Case& c : cases) EXPECT_NEAR(saved.get(c.key, -1.f), c.value, 1e-4) << c.key;
}

TEST_F(SavedChoices, UnknownSavedValuesLeaveTheDefaultsAndSlidersClampToTheirRange) {
    // Colour and position get values no menu offers; size and zoom get values outside their
    // sliders' ranges.
    writeSettings("showWelcomePanel=false\nlogo_color=purple\nlogo_vertical=sideways\nlogo_size=2\nmask_zoom=-3\n");
    startApp();
    frame(2);
    auto* panel = app->sidePanel;
    EXPECT_EQ(panel->ringColorDropdown->getSelected()->value, "black");
    EXPECT_EQ(panel->ringPositionDropdown->getSelected()->value, "middle");
    // logo_size=2 lands on 1 and mask_zoom=-3 on 0.75, the ends of the two sliders' ranges as this
    // test holds them.
    EXPECT_FLOAT_EQ(panel->ringSizeSlider->value, 1.0f);
    EXPECT_FLOAT_EQ(panel->backgroundScaleSlider->value, 0.75f);
    // Quitting without touching anything writes every choice as shown.
    finishApp();
    ofxIniSettings saved(settingsPath());
    EXPECT_EQ(saved.get(settings_keys::logoColor, std::string()), "black");
    EXPECT_EQ(saved.get(settings_keys::logoVertical, std::string()), "middle");
    EXPECT_FLOAT_EQ(saved.get(settings_keys::logoSize, 0.f), 1.0f);
}

// A settings path that holds no regular file (here a FIFO, where opening it
// would wait for a writer) is read once at start, reported once, and left as
// it is at exit; the program starts on the defaults.
TEST_F(SavedChoices, ASettingsPathThatIsNoFileIsReadOnceReportedOnceAndLeftAlone) {
    // mkfifo needs the settings folder to exist; a FIFO at the path means opening it would wait
    // for a writer.
    std::filesystem::create_directories(std::filesystem::path(settingsPath()).parent_path());
    ASSERT_EQ(mkfifo(settingsPath().c_str(), 0644), 0);
    // The log level is raised to verbose so the load messages are captured, and set back
    // afterwards.
    const ofLogLevel level = ofGetLogLevel();
    ofSetLogLevel(OF_LOG_VERBOSE);
    {
        testing_support::LogCapture log;
        startApp();
        frame(2);
        // The FIFO path is parsed exactly once at start, and the app still shows the welcome
        // dialog and uses the default ring size.
        EXPECT_EQ(log.count("ini.loadSettings("), 1) << "the file is parsed once per start";
        EXPECT_NE(app->welcomePanel, nullptr);
        EXPECT_FLOAT_EQ(app->sidePanel->ringSizeSlider->value, settings_keys::logoSizeDefault);
        EXPECT_TRUE(app->audioConfig->systemDefaultCheckbox->selected);
        finishApp();
        // Exactly one "cannot read" message over start and exit together, and exactly one error in
        // the full wording: exit does not report the path again.
        EXPECT_EQ(log.count("cannot read"), 1);
        EXPECT_EQ(log.countExactly(OF_LOG_ERROR, "ofxIniSettings: cannot read '" + settingsPath() +
                                                     "' (not a regular file); settings are not saved, the defaults "
                                                     "are used"),
                  1);
    }
    ofSetLogLevel(level);
    // The FIFO is still in place after exit: the settings were not written over it.
    EXPECT_TRUE(std::filesystem::is_fifo(settingsPath()));
}

}  // namespace
}  // namespace core_test
