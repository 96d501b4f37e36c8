// The audio settings panel against a scripted device list, a temporary
// settings file and a small application that records the restart message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppSettings.h"
#include "AudioConfig.h"
#include "LogCapture.h"
#include "RecordingSoundBackend.h"
#include "ScopedImmutable.h"
#include "SectionFactories.h"
#include "UiFixture.h"
#include "ofNullSoundOutput.h"
#include "WaitUntil.h"
#include "ofAppRunner.h"
#include "ofxIniSettings.h"

namespace {

// Builds a device with only its id, name, output channel count and default-output flag set; a
// count of 0 marks an input-only device, which gets no row (four devices with one input-only give
// three rows).
ofSoundDevice device(int id, const std::string& name, unsigned outputs, bool isDefault = false) {
    ofSoundDevice d;
    d.deviceID = id;
    d.name = name;
    d.outputChannels = outputs;
    d.isDefaultOutput = isDefault;
    return d;
}

using namespace std::chrono_literals;

// Records each message with what the panel held at that moment.
class RestartRecordingApp : public ofBaseApp {
public:
    // Holds the address of the fixture's panel pointer, not a panel: the app exists before any
    // build() call, and each build() replaces the panel, so reading through it at message time
    // sees the current one.
    explicit RestartRecordingApp(AudioConfig** panel) : panel(panel) {}
    // Reached once setupApp has made this the running app; snapshotting the device and rate shows
    // what Apply had settled before it told the application.
    void gotMessage(ofMessage msg) override {
        messages.push_back(msg.message);
        if (*panel) deviceAtMessage = (*panel)->deviceName;
        // A panel with no rate selected is recorded as 0.
        if (*panel) rateAtMessage = (*panel)->sampleRateSelect->getSelectedValueOr(0);
        // As the application does after a successful restart: close the open popup.
        if (closePopup && kui::Root::INSTANCE)
            kui::Root::INSTANCE->showPopupMenu(nullptr, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    }
    // Only the popup test sets this, to close the popup from inside Apply's own press handling.
    bool closePopup = false;
    AudioConfig** panel;
    std::vector<std::string> messages;
    std::string deviceAtMessage;
    int rateAtMessage = 0;
};

class AudioConfigTest : public ui_test::UiFixture {
protected:
    // Each test gets its own folder, named by process id and test name, so no two tests or runs
    // share a settings file; the app is set up last so messages sent by Apply reach gotMessage.
    void SetUp() override {
        UiFixture::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("audio-config-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        settingsPath = (folder / "settings.txt").string();
        app = new RestartRecordingApp(&panel);
        ofGetMainLoop()->setupApp(app);
    }
    // exitApp runs before the base teardown, and panel is nulled so any later gotMessage skips its
    // reads; the folder goes last, after every view is gone.
    void TearDown() override {
        ofGetMainLoop()->exitApp();
        panel = nullptr;
        UiFixture::TearDown();
        std::filesystem::remove_all(folder);
    }
    // The scripted device list must be in place before the panel is made, since the rows exist
    // straight after construction; every call makes a new panel and points panel at it.
    AudioConfig* build(std::vector<ofSoundDevice> devices) {
        sound->devices = std::move(devices);
        panel = make<AudioConfig>(0.f, 0.f, 1024.f, 768.f);
        return panel;
    }
    void writeSettings(const std::string& text) { std::ofstream(settingsPath) << text; }
    std::string settingsText() const {
        std::ifstream in(settingsPath);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Joins the names of all selected rows, each followed by ";", so "" means no row is selected
    // and two names would show a broken single choice.
    std::string selectedRows() {
        std::string rows;
        for (kui::ToggleButton* b : panel->deviceButtons)
            if (b->selected) rows += *b->getProperty<std::string>("deviceName") + ";";
        return rows;
    }

    testing_support::ScopedRecordingSound sound;
    std::filesystem::path folder;
    std::string settingsPath;
    AudioConfig* panel = nullptr;
    RestartRecordingApp* app = nullptr;
};

// Worked numbers for three rows: height 280 + 90 = 370, rows at y 220, 250 and 280, Apply at y 330
// and the overlay 270 high; the buffer count list is never placed in the panel.
TEST_F(AudioConfigTest, RowsAndPanelSizeFollowTheNumberOfOutputDevices) {
    struct Case {
        std::vector<ofSoundDevice> devices;
        size_t rows;
    };
    const std::vector<Case> cases = {
        // A machine without outputs lists the platform's null output alone.
        {{}, 1},
        {{device(1, "Mic", 0)}, 1},
        {{device(3, "Speakers", 2)}, 1},
        {{device(1, "A", 2), device(2, "Mic only", 0), device(4, "B", 8), device(5, "C", 1)}, 3},
    };
    for (const Case& c : cases) {
        AudioConfig* p = build(c.devices);
        const float n = float(c.rows);
        ASSERT_EQ(p->deviceButtons.size(), c.rows);
        EXPECT_EQ(p->width, 420);
        EXPECT_EQ(p->height, 280 + 30 * n);
        EXPECT_EQ(p->systemDefaultCheckbox->getBounds(), ofRectangle(10, 10, 400, 30));
        EXPECT_EQ(p->sampleRateSelect->y, 80);
        EXPECT_EQ(p->bufferSizeSelect->y, 150);
        for (size_t i = 0; i < c.rows; ++i) EXPECT_EQ(p->deviceButtons[i]->getBounds(), ofRectangle(10, 220 + 30 * i, 400, 30));
        EXPECT_EQ(p->applyButton->getBounds(), ofRectangle(10, 240 + 30 * n, 400, 30));
        EXPECT_EQ(p->overlay->getBounds(), ofRectangle(10, 40, 400, 180 + 30 * n));
        EXPECT_EQ(p->numBuffersSelect->parent, nullptr);
    }
    // After the loop, panel is the last case's; the input-only "Mic only" gets no row, so the
    // third row is "C".
    EXPECT_EQ(*panel->deviceButtons[2]->getProperty<std::string>("deviceName"), "C");
}

TEST_F(AudioConfigTest, WithoutOutputDevicesTheNullOutputIsTheOnlyRowAndIsChosen) {
    // With only an input device the null output is the sole row, and loading a settings file that
    // was never written chooses it.
    build({device(1, "Mic", 0)});
    panel->loadFromFile(settingsPath);
    ASSERT_EQ(panel->deviceButtons.size(), 1u);
    EXPECT_EQ(panel->deviceName, ofNullSoundOutput::device().name);
    EXPECT_EQ(selectedRows(), ofNullSoundOutput::device().name + ";");
}

TEST_F(AudioConfigTest, FreshSettingsFileSelectsTheDefaultOutputAndLogsIt) {
    build({device(1, "Mic", 0), device(7, "Headphones", 2), device(9, "Speakers", 2, true)});
    // A file with no keys behaves as fresh: the checkbox is ticked, the default-flagged device is
    // chosen with 44100, 512 and 4, and one log line names its id, name and rate.
    writeSettings("\n");
    testing_support::LogCapture log;
    panel->loadFromFile(settingsPath);
    EXPECT_TRUE(panel->systemDefaultCheckbox->selected);
    EXPECT_EQ(panel->deviceName, "Speakers");
    EXPECT_EQ(selectedRows(), "Speakers;");
    EXPECT_EQ(panel->sampleRateSelect->getSelectedValueOr(0), 44100);
    EXPECT_EQ(panel->bufferSizeSelect->getSelectedValueOr(0), 512);
    EXPECT_EQ(panel->numBuffersSelect->getSelectedValueOr(0), 4);
    EXPECT_EQ(log.count("Output #9/Speakers: Selecting 44100"), 1);
}

// Each list has no usable default, one with no flag and one flagged on a device without outputs;
// autoDetect then picks the first device with outputs and writes no "Output #" line.
TEST_F(AudioConfigTest, WithoutAUsableDefaultTheFirstDeviceWithOutputsIsChosenSilently) {
    // No default flag at all, and a default flag on a device that cannot play.
    const std::vector<std::vector<ofSoundDevice>> lists = {
        {device(1, "Mic", 0), device(2, "First out", 2), device(3, "Second out", 2)},
        {device(1, "Mic", 0, true), device(2, "First out", 2), device(3, "Second out", 2)},
    };
    for (const auto& list : lists) {
        build(list);
        testing_support::LogCapture log;
        panel->autoDetect();
        EXPECT_EQ(panel->deviceName, "First out");
        EXPECT_EQ(selectedRows(), "First out;");
        EXPECT_EQ(log.count("Output #"), 0);
    }
}

TEST_F(AudioConfigTest, UnknownSavedValuesFallBackToDefaults) {
    build({device(2, "Speakers", 2)});
    // Every saved value here matches no option: the lists select nothing and getSelectedValueOr
    // returns the fallback, and the unknown device leaves no row selected.
    writeSettings("autoDetect=false\nsampleRate=12345\nbufferSize=7\nnumBuffers=99\ndeviceName=Gone\n");
    panel->loadFromFile(settingsPath);
    EXPECT_FALSE(panel->systemDefaultCheckbox->selected);
    EXPECT_EQ(panel->sampleRateSelect->selected, nullptr);
    EXPECT_EQ(panel->sampleRateSelect->getSelectedValueOr(44100), 44100);
    EXPECT_EQ(panel->bufferSizeSelect->getSelectedValueOr(512), 512);
    EXPECT_EQ(panel->numBuffersSelect->getSelectedValueOr(4), 4);
    EXPECT_EQ(panel->deviceName, "");
    EXPECT_EQ(selectedRows(), "");
    // Saving writes the fallbacks; deviceName is written with an empty value, which ofxIniSettings
    // reads back as the default given to get, so the raw text is checked for the key as well.
    panel->saveToFile(settingsPath);
    ofxIniSettings saved(settingsPath);
    EXPECT_EQ(saved.get("sampleRate", 0), 44100);
    EXPECT_EQ(saved.get("bufferSize", 0), 512);
    EXPECT_EQ(saved.get("numBuffers", 0), 4);
    EXPECT_EQ(saved.get("deviceName", std::string("empty")), "empty");
    std::ifstream file(settingsPath);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("deviceName=\n"), std::string::npos) << text.str();
}

TEST_F(AudioConfigTest, HiddenBufferCountAndExplicitChoicesRoundTrip) {
    build({device(2, "Speakers", 2, true), device(5, "Interface", 8)});
    // numBuffers has no control on the panel, yet 2 loads from the file and is saved again with
    // the other choices.
    writeSettings("autoDetect=false\nsampleRate=48000\nbufferSize=1024\nnumBuffers=2\ndeviceName=Interface\n");
    panel->loadFromFile(settingsPath);
    EXPECT_EQ(panel->numBuffersSelect->getSelectedValueOr(0), 2);
    EXPECT_EQ(panel->deviceName, "Interface");
    // The target file does not exist yet; saveToFile creates it.
    const std::string other = (folder / "missing" ).string() + "-settings.txt";
    panel->saveToFile(other);  // created first when missing
    ofxIniSettings saved(other);
    EXPECT_EQ(saved.get("numBuffers", 0), 2);
    EXPECT_EQ(saved.get("sampleRate", 0), 48000);
    EXPECT_EQ(saved.get("bufferSize", 0), 1024);
    EXPECT_EQ(saved.get("deviceName", std::string()), "Interface");
    EXPECT_FALSE(saved.get("autoDetect", true));
    // Ticking the checkbox resets the hidden count with the others.
    panel->systemDefaultCheckbox->clickAndNotify();
    EXPECT_EQ(panel->numBuffersSelect->getSelectedValueOr(0), 4);
    EXPECT_EQ(panel->deviceName, "Speakers");
}

TEST_F(AudioConfigTest, ApplyRedetectsWhenTickedThenTellsTheApplication) {
    build({device(2, "Speakers", 2, true), device(5, "Interface", 8)});
    // Ticked, Apply re-detects before sending, so the shown 96000 and "Interface" are replaced by
    // 44100 and "Speakers" when the single restart message arrives.
    writeSettings("autoDetect=true\n");
    panel->loadFromFile(settingsPath);
    panel->systemDefaultCheckbox->selected = true;
    panel->sampleRateSelect->setSelected(96000);
    panel->selectSoundCard("Interface");
    panel->applyButton->clickAndNotify();
    ASSERT_EQ(app->messages, std::vector<std::string>{"audiostream-restart"});
    EXPECT_EQ(app->deviceAtMessage, "Speakers");
    EXPECT_EQ(app->rateAtMessage, 44100);

    // Unticked, the shown choices go out as they are.
    panel->systemDefaultCheckbox->selected = false;
    panel->sampleRateSelect->setSelected(96000);
    panel->selectSoundCard("Interface");
    panel->applyButton->clickAndNotify();
    EXPECT_EQ(app->messages.size(), 2u);
    EXPECT_EQ(app->deviceAtMessage, "Interface");
    EXPECT_EQ(app->rateAtMessage, 96000);
}

// No settings file is written, so the panel loads ticked; after a frame the overlay covers the
// rows and a click on "Interface" leaves "Speakers".
TEST_F(AudioConfigTest, OverlayFollowsTheCheckboxAndSwallowsRowClicks) {
    build({device(2, "Speakers", 2, true), device(5, "Interface", 8)});
    panel->loadFromFile(settingsPath);
    update();
    EXPECT_TRUE(panel->overlay->visible);
    clickCentre(panel->deviceButtons[1]);
    EXPECT_EQ(panel->deviceName, "Speakers");

    clickCentre(panel->systemDefaultCheckbox);
    EXPECT_FALSE(panel->systemDefaultCheckbox->selected);
    update();
    EXPECT_FALSE(panel->overlay->visible);
    clickCentre(panel->deviceButtons[1]);
    EXPECT_EQ(panel->deviceName, "Interface");
    EXPECT_EQ(selectedRows(), "Interface;");
    // Rows act as a single choice: clicking the selected row again does not deselect it.
    clickCentre(panel->deviceButtons[1]);  // the selected row stays selected
    EXPECT_EQ(selectedRows(), "Interface;");
}

TEST_F(AudioConfigTest, ApplyClosesThePopupItSitsInFromItsOwnPressHandler) {
    sound->devices = {device(2, "Speakers", 2, true)};
    // The panel is placed inside a real popup dropdown so Apply runs while its own popup is open.
    std::unique_ptr<FDropdown<int>> setup(makeDropdown<int>("Audio Setup", "", "", false));
    root->add(setup.get());
    panel = new AudioConfig(0, 0, 1200, 900);
    setup->menu->add(panel);
    // ownedPanel is declared after setup, so it deletes the panel before the dropdown goes; the
    // panel is removed from the menu first so the menu no longer lists it then.
    std::unique_ptr<AudioConfig> ownedPanel(panel);
    panel->loadFromFile(settingsPath);
    app->closePopup = true;

    // Two rounds show that closing the popup from inside Apply's press handling leaves the
    // dropdown able to open again: each Apply sends one message, detaches and hides the menu, and
    // leaves no touch responder.
    for (int round = 0; round < 2; ++round) {
        clickIn(setup.get(), 20, 10);
        ASSERT_TRUE(setup->menu->visible) << round;
        ASSERT_EQ(root->popupMenu, setup->menu);
        clickCentre(panel->applyButton);
        EXPECT_EQ(app->messages.size(), size_t(round + 1));
        EXPECT_FALSE(setup->menu->visible) << round;
        EXPECT_EQ(setup->menu->parent, nullptr) << round;
        EXPECT_EQ(root->popupMenu, nullptr);
        EXPECT_EQ(root->touchResponder[0], nullptr);
        update();
    }
    setup->menu->remove(panel);
}

}  // namespace

// "Apply" while the settings folder cannot take a file (immutable, as a full
// disk): the panel's choices stay owed in the program's store and reach the
// file once it can be written, without another Apply.
TEST_F(AudioConfigTest, ChoicesAppliedWhileTheFileCannotBeWrittenAreWrittenOnceItCan) {
    build({device(2, "Speakers", 2, true), device(5, "Interface", 8)});
    writeSettings("# audio\nautoDetect=true\nclaim=Kept\n");
    // Binds the program's settings store to this file, which holds a comment and a key the panel
    // does not own.
    initAppSettingsAt(settingsPath, ::stat);
    panel->loadFromFile(settingsPath);
    panel->systemDefaultCheckbox->selected = false;
    panel->sampleRateSelect->setSelected(48000);
    {
        // If the folder cannot be made immutable, the store is reset before GTEST_SKIP returns, so
        // no later test writes to this folder.
        testing_support::ScopedImmutable readOnly(folder.string());
        if (!readOnly.made) {
            appSettings() = ofxIniSettings();
            GTEST_SKIP() << "this file system or user cannot make a folder immutable";
        }
        // While the folder is immutable the save leaves the file byte for byte as written.
        panel->saveToFile(settingsPath);
        EXPECT_EQ(settingsText(), "# audio\nautoDetect=true\nclaim=Kept\n");
    }
    // The store is reset before ASSERT_TRUE, so the reset happens even when the assertion returns
    // early; the file must then hold the applied rate and unticked checkbox and still keep
    // "claim=Kept".
    const bool written = waitUntil([] { return appSettings().writeOwed(); }, 10s, {}, 10ms);
    appSettings() = ofxIniSettings();
    ASSERT_TRUE(written) << settingsText();
    ofxIniSettings saved(settingsPath);
    EXPECT_EQ(saved.get("sampleRate", 0), 48000) << settingsText();
    EXPECT_FALSE(saved.get("autoDetect", true)) << settingsText();
    EXPECT_EQ(saved.get("claim", std::string()), "Kept") << settingsText();
}
