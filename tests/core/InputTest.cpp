// Keys, drops and seeking through the application's window: input goes
// through the platform's dispatch, where the root sees it first.
#include "AppConfig.h"
#include "RenderJobFixture.h"
#include "kui.h"
#include "ofxDeskhost.h"

namespace core_test {
namespace {

namespace fs = std::filesystem;

class Input : public RenderJobFixture {
protected:
    // Counts the button's onPress notifications while it lives.
    struct PressCounter {
        explicit PressCounter(kui::ButtonBase* b) : button(b) {
            ofAddListener(button->onPress, this, &PressCounter::pressed, 0);
        }
        ~PressCounter() { ofRemoveListener(button->onPress, this, &PressCounter::pressed, 0); }
        void pressed(const void*, ofTouchEventArgs&) { ++count; }
        kui::ButtonBase* button;
        int count = 0;
    };
};

TEST_F(Input, KeysPlayStepMuteCheckTheLogoOpenTheDialogAndGoFullScreen) {
    startWithFootage(shortFootage());
    // The mouse away from every view, over the preview.
    moveMouse(ofVec2f(width() * 0.6f, height() * 0.4f));

    // Space toggles playback through the play button.
    const bool playing = app->footage.getIsPlaying();
    typeKey(GLFW_KEY_SPACE, ' ');
    EXPECT_EQ(app->footage.getIsPlaying(), !playing);
    EXPECT_EQ(app->bottomPanel->playButton->selected, !playing);
    typeKey(GLFW_KEY_SPACE, ' ');
    EXPECT_EQ(app->footage.getIsPlaying(), playing);

    // The arrows step one frame (40 ms at 25 fps) and leave the footage paused.
    if (app->footage.getIsPlaying()) typeKey(GLFW_KEY_SPACE, ' ');
    app->footage.setPositionMS(400);
    ASSERT_TRUE(framesUntil([this] { return app->footage.getPositionMS() == 400; }));
    tapKey(GLFW_KEY_RIGHT);
    EXPECT_TRUE(framesUntil([this] { return app->footage.getPositionMS() == 440; }));
    tapKey(GLFW_KEY_LEFT);
    tapKey(GLFW_KEY_LEFT);
    EXPECT_TRUE(framesUntil([this] { return app->footage.getPositionMS() == 360; }));
    EXPECT_FALSE(app->footage.getIsPlaying());

    // "m" flips the sound toggle and its glyph without notifying anyone.
    FaToggleButton* sound = app->bottomPanel->soundButton;
    PressCounter soundPresses(sound);
    const bool soundOn = sound->selected;
    typeKey(GLFW_KEY_M, 'm');
    EXPECT_EQ(sound->selected, !soundOn);
    EXPECT_EQ(sound->sharedSelected(), !soundOn);
    EXPECT_EQ(sound->label->text, soundOn ? sound->offText : sound->onText);
    typeKey(GLFW_KEY_M, 'm');
    EXPECT_EQ(sound->selected, soundOn);
    EXPECT_EQ(soundPresses.count, 0);

    // "l" clicks the hidden logo-check toggle; its listeners hear it. (The
    // side panel sets the toggle back to the toolkit's debug flag at its next
    // draw, so its state is not checked here.)
    PressCounter logoPresses(app->sidePanel->logocheckButton);
    typeKey(GLFW_KEY_L, 'l');
    EXPECT_EQ(logoPresses.count, 1);

    // "r" shows the export dialog on its format screen, and hides it again.
    ASSERT_FALSE(app->renderPanel->visible);
    app->renderPanel->setProgress(0.5f);  // left over from anything: reset first
    app->renderPanel->setComplete();
    typeKey(GLFW_KEY_R, 'r');
    EXPECT_TRUE(app->renderPanel->visible);
    EXPECT_TRUE(app->renderPanel->formatScreen->visible);
    EXPECT_EQ(app->renderPanel->progress, -1);
    typeKey(GLFW_KEY_R, 'r');
    EXPECT_FALSE(app->renderPanel->visible);

    // "f" toggles full screen.
    typeKey(GLFW_KEY_F, 'f');
    EXPECT_EQ(window->get().getWindowMode(), OF_FULLSCREEN);
    typeKey(GLFW_KEY_F, 'f');
    EXPECT_EQ(window->get().getWindowMode(), OF_WINDOW);

    // Other keys do nothing.
    typeKey(GLFW_KEY_X, 'x');
    EXPECT_FALSE(app->renderPanel->visible);
    EXPECT_FALSE(app->footage.getIsPlaying());
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(Input, DuringARenderDropsAreIgnoredAndTheDialogKeepsItsPlace) {
    const std::string first = shortFootage();
    const std::string second = endingFootage();
    startWithFootage(first);
    requestRender(app->renderPanel->movButton, out.file("render.mov"));
    frame(2);
    ASSERT_TRUE(app->transcoder.isLoaded());

    drop({second});
    EXPECT_EQ(app->footage.getFile(), first);
    EXPECT_TRUE(app->transcoder.isLoaded());
    // "r" leaves a running render's dialog alone (hidden, nothing could cancel it).
    typeKey(GLFW_KEY_R, 'r');
    EXPECT_TRUE(app->renderPanel->visible);
    EXPECT_TRUE(app->renderPanel->progressScreen->visible);

    ASSERT_TRUE(renderEnds());
    EXPECT_TRUE(app->renderPanel->doneScreen->visible);
    // Once it is over, a drop of several files loads the first.
    drop({second, first});
    EXPECT_EQ(app->footage.getFile(), second);
    EXPECT_FALSE(app->renderPanel->visible);
}

TEST_F(Input, FileThatFailsToLoadSaysSoAndRestoresTheStartUpTitle) {
    startWithFootage(shortFootage());
    EXPECT_EQ(window->get().getWindowTitle(), fs::path(shortFootage()).filename().string());
    EXPECT_TRUE(app->bottomPanel->playButton->selected);

    const std::string notVideo = out.file("notes.txt");
    std::ofstream(notVideo) << "not a video";
    drop({notVideo});
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].kind, "alert");
    EXPECT_EQ(dialogs->prompts[0].message, "Could not load the file\n\nThe file is not a video file the program knows.");
    EXPECT_FALSE(app->footage.isLoaded());
    EXPECT_EQ(window->get().getWindowTitle(), "Velmar TVC Application (" + AppConfig::version + ")");
}

TEST_F(Input, LoadingFootageClosesTheWelcomeDialogThroughItsClosePath) {
    startApp();
    frame(2);
    ASSERT_NE(app->welcomePanel, nullptr);
    click(app->welcomePanel->dontShowCheckbox);
    ASSERT_TRUE(app->welcomePanel->dontShowCheckbox->selected);
    ASSERT_FALSE(app->introEnabled);

    drop({shortFootage()});
    frame(2);
    EXPECT_EQ(app->welcomePanel, nullptr);
    EXPECT_TRUE(app->introEnabled);
    EXPECT_NE(settingsText().find("showWelcomePanel=false"), std::string::npos) << settingsText();
}

// The Help menu opens its entry in the help viewer over a paused preview and
// closes the export dialog; the Principles menu hands its document to the
// desktop. Both menus forget the choice, so the same entry can be chosen again.
TEST_F(Input, HelpAndPrinciplesMenusOpenTheirEntries) {
    startPlaying(stripedFootage(6));
    SidePanel& panel = *app->sidePanel;
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const auto entriesOf = [](FExpanderDropdown<std::string>* menu) {
        Entries entries;
        for (int i = 0; i < menu->getNumOptions(); ++i) {
            auto* option = menu->getOption(i);
            entries.emplace_back(option->button->label->text, option->value);
        }
        return entries;
    };
    EXPECT_EQ(entriesOf(panel.helpDropdown), (Entries{{"Interface Hilfe (Deutsch)", "help/Help_de.png"},
                                                      {"Interface Help (English)", "help/Help_en.png"},
                                                      {"Tutorial Video (Ending)", "help/Tutorial_TVC_ending.mov"},
                                                      {"Tutorial Video (Short Version)",
                                                       "help/Tutorial_ShortVersion.mov"}}));
    EXPECT_EQ(entriesOf(panel.principlesDropdown),
              (Entries{{"Prinzipien (Deutsch)", "principles/TVC-Ending-Allgemein.pdf"},
                       {"Principles (English)", "principles/TVC-Ending-General.pdf"}}));
    EXPECT_FALSE(panel.principlesDropdown->visible) << "Principles is offered only when the configuration asks";

    // Every entry reads whole in the open menu.
    openSection(panel.helpDropdown);
    for (int i = 0; i < panel.helpDropdown->getNumOptions(); ++i) {
        const kui::Label* label = panel.helpDropdown->getOption(i)->button->label;
        EXPECT_EQ(label->displayText, label->text) << "in a label " << label->width << " wide";
    }

    click(panel.renderButton);
    frame();
    ASSERT_TRUE(app->renderPanel->visible);
    ASSERT_TRUE(app->footage.getIsPlaying());
    choose(panel.helpDropdown, "Interface Help (English)");
    EXPECT_NE(app->helpPanel->parent, nullptr) << "the help viewer is not shown";
    EXPECT_TRUE(app->helpPanel->visible);
    EXPECT_TRUE(app->helpPanel->showsImage);
    EXPECT_FALSE(app->renderPanel->visible);
    EXPECT_EQ(panel.helpDropdown->getSelected(), nullptr);
    EXPECT_TRUE(framesUntil([&] { return !app->footage.getIsPlaying(); })) << "the footage plays on";

    std::vector<std::string> opened;
    ofxDeskhost::setUriOpener([&](const std::string& uri) {
        opened.push_back(uri);
        return true;
    });
    panel.principlesDropdown->getOption(1)->button->clickAndNotify();
    frame();
    ofxDeskhost::setUriOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{ofxDeskhost::fileUri(kuiToDataPath("principles/TVC-Ending-General.pdf"))});
    EXPECT_EQ(panel.principlesDropdown->getSelected(), nullptr);
}

TEST_F(Input, TimelineDragPausesWhileItLastsAndResumesWhatPlayed) {
    startWithFootage(endingFootage());
    Timeline* timeline = app->bottomPanel->timeline;
    timeline->duration = app->footage.getDurationMs() / 1000.0;
    frame();
    // Away from the logo clip, which takes touches on it for itself.
    for (const double share : {0.55, 0.8}) {
        const double t = share * timeline->duration;
        ASSERT_FALSE(app->clip->start <= t && t <= app->clip->start + app->clip->duration) << t;
    }
    const ofVec2f from = windowPoint(timeline, timeline->width * 0.55f, timeline->height / 2);
    const ofVec2f to = windowPoint(timeline, timeline->width * 0.8f, timeline->height / 2);

    for (const bool playingBefore : {true, false}) {
        SCOPED_TRACE(playingBefore ? "playing" : "paused");
        app->footage.setPaused(!playingBefore);
        frame();
        ASSERT_EQ(app->footage.getIsPlaying(), playingBefore);
        press(from);
        frame();
        EXPECT_FALSE(app->footage.getIsPlaying());
        moveMouse(to);
        frame();
        EXPECT_FALSE(app->footage.getIsPlaying());
        release(to);
        frame();
        EXPECT_EQ(app->footage.getIsPlaying(), playingBefore);
        if (!playingBefore) {
            // Paused, the picture stays where the drag left it (0.8 of 6 s).
            EXPECT_TRUE(framesUntil([this] { return std::abs(app->footage.getPositionMS() - 4800) <= 200; }))
                << app->footage.getPositionMS();
        }
    }
}

}  // namespace
}  // namespace core_test
