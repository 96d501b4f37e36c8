// The application's audio restart against a scripted audio system: which
// device and rates it tries, what it tells the sound sources, the alert when
// nothing opens, and the Apply message of the audio settings panel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "AudioStreamPlan.h"
#include "LogCapture.h"
#include "RecordingSoundBackend.h"
#include "ScriptedDialogBackend.h"
#include "TestWindow.h"
#include "ThreadStartFault.h"
#include "UiFixture.h"
#include "WaitUntil.h"
#include "ofApp.h"
#include "ofxDeskhostDialogs.h"
#include "ofxSystemUtils.h"

using testing_support::makeSoundDevice;

namespace {

// The alert's text as users see it, line for line.
const char* const expectedAlert =
    "Velmar TVC Application could not recognize your current audio setting. \n"
    "\n"
    "Please adjust the audio settings in the application as follows:\n"
    "1) Click on the button \"Audio-Setup\" (sidebar) and and deselect the checkbox \"Use system default\"\n"
    "2) Choose the appropriate sample rate (mostly 44100 or 48000).\n"
    "3) Choose the appropriate buffer size (mostly 512 or 1024).\n"
    "4) Choose the appropriate audio device (For Mac usually \"Apple Inc.: Built-in Output\" / For Windows usually "
    "\"Loudspeakers (Vendor name)\"). If you use an external soundcard, choose this device from the list.\n"
    "5) Click on the button \"Apply\" below.\n"
    "\n"
    "If the problem persists (e.g. if you don't see the timeline below the video), repeat steps 1) to 5) and try "
    "different values.\n"
    "For further help please read the VelmarLogo Integrations Manual.";

// Points the settings folder at a temporary one while it lives.
class ScopedConfigHome {
public:
    ScopedConfigHome() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous = old;
        setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    }
    ~ScopedConfigHome() {
        if (previous.empty()) unsetenv("XDG_CONFIG_HOME");
        else setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    }
    testing_support::TempDir folder;

private:
    std::string previous;
};

class AppAudioRestart : public ui_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        dialogs = std::make_shared<ofxDeskhost::ScriptedDialogBackend>();
        ofxDeskhost::setDialogBackend(dialogs);
        app = std::make_unique<ofApp>();
        app->root = root.get();
    }
    void TearDown() override {
        app.reset();
        ofxDeskhost::setDialogBackend(nullptr);
        UiFixture::TearDown();
    }

    // The panel over a device list, with a device name and a rate chosen.
    void panel(std::vector<ofSoundDevice> devices, const std::string& deviceName, int rate, int bufferSize = 1024) {
        sound->devices = std::move(devices);
        AudioConfig* p = make<AudioConfig>(0.f, 0.f, 1024.f, 768.f);
        p->deviceName = deviceName;
        p->sampleRateSelect->setSelected(rate);
        p->bufferSizeSelect->setSelected(bufferSize);
        ASSERT_EQ(p->sampleRateSelect->getSelectedValueOr(0), rate);
        ASSERT_EQ(p->bufferSizeSelect->getSelectedValueOr(0), bufferSize);
        app->audioConfig = p;
    }

    std::vector<int> attemptedRates() {
        std::vector<int> rates;
        for (const auto& a : sound->attempts) rates.push_back(a.sampleRate);
        return rates;
    }

    testing_support::ScopedRecordingSound sound;
    std::shared_ptr<ofxDeskhost::ScriptedDialogBackend> dialogs;
    std::unique_ptr<ofApp> app;
};

}  // namespace

// No device named: the system's default output with the fixed chain; the
// opened rate reaches the footage, the preview's audio logo and the
// render-done sound, and the progress lines come in order.
TEST_F(AppAudioRestart, WithoutADeviceTheFixedChainOpensTheDefaultOutput) {
    panel({makeSoundDevice(1, "Speakers", 2, 0, true)}, "", 48000);
    sound->openableRates = {96000};
    testing_support::LogCapture log;

    ASSERT_TRUE(app->restartAudioStream());

    EXPECT_EQ(attemptedRates(), (std::vector<int>{48000, 44100, 48000, 96000}));
    for (const auto& a : sound->attempts) {
        EXPECT_EQ(a.deviceID, ofSoundDevice::DEFAULT_ID);
        EXPECT_EQ(a.outChannels, 2);
        EXPECT_EQ(a.inChannels, 0);
        EXPECT_EQ(a.bufferSize, 1024);
        EXPECT_EQ(a.numBuffers, 4);
    }
    EXPECT_EQ(app->sampleRate, 96000);
    EXPECT_EQ(app->footage.getOutSampleRate(), 96000);
    EXPECT_EQ(app->previewRenderer.sampleRate, 96000);
    EXPECT_EQ(app->renderDoneSound.getOutSampleRate(), 96000);
    EXPECT_TRUE(dialogs->prompts.empty());

    std::vector<std::string> lines;
    for (const auto& line : log.lines()) lines.push_back(line.message);
    EXPECT_EQ(lines, (std::vector<std::string>{"closing stream ...", "destroy&recreate stream ...", "opening stream ...",
                                               "sample rate after opening device: 96000", "restarted stream"}));
}

// A named device is opened by its id with its own rate list; an unknown name
// takes the default output device (not the last one listed); a device
// without outputs is never opened.
TEST_F(AppAudioRestart, DeviceByNameElseTheDefaultOutputWithItsRates) {
    struct Row {
        const char* what;
        std::string name;
        int rate;
        int deviceId;
        std::vector<int> rates;
    };
    const std::vector<Row> rows = {
        {"by name, chosen rate unlisted", "Headphones", 96000, 2, {44100}},
        {"by name, listed rate first", "Headphones", 48000, 2, {48000}},
        {"unknown name: the default device", "Gone", 48000, 1, {48000}},
        {"input-only name: the default device, its list from 30001 Hz", "Monitor", 96000, 1, {44100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        panel({makeSoundDevice(0, "Monitor", 0, 2), makeSoundDevice(1, "Speakers", 2, 0, true, {22050, 44100, 48000}),
               makeSoundDevice(2, "Headphones", 2, 0, false, {44100, 48000}), makeSoundDevice(3, "Last", 2)},
              row.name, row.rate);
        sound->attempts.clear();
        ASSERT_TRUE(app->restartAudioStream());
        EXPECT_EQ(attemptedRates(), row.rates);
        for (const auto& a : sound->attempts) EXPECT_EQ(a.deviceID, row.deviceId);
    }
}

// The stream may open at another rate than asked; the sources take the opened one.
TEST_F(AppAudioRestart, SourcesTakeTheRateTheStreamOpenedWith) {
    panel({makeSoundDevice(1, "Speakers", 2, 0, true)}, "", 44100);
    sound->forcedOpenedRate = 48000;
    ASSERT_TRUE(app->restartAudioStream());
    EXPECT_EQ(app->sampleRate, 48000);
    EXPECT_EQ(app->footage.getOutSampleRate(), 48000);
    EXPECT_EQ(app->renderDoneSound.getOutSampleRate(), 48000);
}

// Nothing opens: the alert word for word, false, and everything keeps the
// rate of the last stream that opened.
TEST_F(AppAudioRestart, NoRateOpensShowsTheAlertAndKeepsThePreviousRate) {
    panel({makeSoundDevice(1, "Speakers", 2, 0, true)}, "", 44100);
    ASSERT_TRUE(app->restartAudioStream());
    ASSERT_EQ(app->sampleRate, 44100);

    sound->openableRates.clear();
    EXPECT_FALSE(app->restartAudioStream());
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    EXPECT_EQ(dialogs->prompts[0].kind, "alert");
    EXPECT_EQ(dialogs->prompts[0].message, expectedAlert);
    EXPECT_EQ(std::string(audio_stream_plan::messages::failureAlert), expectedAlert);
    EXPECT_EQ(app->sampleRate, 44100);
    EXPECT_EQ(app->footage.getOutSampleRate(), 44100);
    EXPECT_EQ(app->renderDoneSound.getOutSampleRate(), 44100);
    EXPECT_EQ(app->previewRenderer.sampleRate, 44100);
    // The stream stays closed.
    EXPECT_FALSE(app->soundStream.isRunning());
}

// No thread for the sound (the process limit): no rate is tried after the
// first, no dialog is asked for (its library would need threads too), and the
// window's notice bar says what the program cannot do and why.
TEST_F(AppAudioRestart, WithoutAThreadForTheSoundTheWindowSaysSoAndNoDialogOpens) {
    panel({makeSoundDevice(1, "Speakers", 2, 0, true)}, "", 44100);
    sound->watchedForFailure = true;  // the stream then starts its supervisor thread
    app->noticeBar = new NoticeBar();  // the application deletes it
    root->add(app->noticeBar);
    testing_support::FailingThreadStarts noThreads({"sound supervisor", "null sound output"});
    EXPECT_FALSE(app->restartAudioStream());
    EXPECT_GE(noThreads.count(), 1);
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->prompts.size() << " dialogs, the first: "
                                          << (dialogs->prompts.empty() ? "" : dialogs->prompts[0].message);
    const std::vector<std::string> shown = app->noticeBar->shownLines();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("The program runs without sound: cannot start the sound supervisor thread: "
                             "Resource temporarily unavailable", 0),
              0u)
        << shown[0];
    EXPECT_FALSE(app->soundStream.isRunning());
}

// The running stream calls the application for every block, and a restart
// closes the old stream before it opens the new one.
TEST_F(AppAudioRestart, TheOpenStreamCallsTheApplicationAndARestartClosesItFirst) {
    panel({makeSoundDevice(1, "Speakers", 2, 0, true)}, "", 48000);
    ASSERT_TRUE(app->restartAudioStream());
    const std::vector<float> block = sound->renderBlock(256);
    ASSERT_EQ(block.size(), 512u);
    for (float s : block) ASSERT_EQ(s, 0.f);  // nothing loaded: silence
    EXPECT_EQ(sound->closes, 0);
    ASSERT_TRUE(app->restartAudioStream());
    EXPECT_EQ(sound->closes, 1);
    EXPECT_EQ(sound->starts, 2);
}

// Apply: the panel's choices are saved and the stream restarts; on success the
// open popup (the Audio Setup menu) closes, on failure it stays for another
// try. Other messages do nothing.
TEST_F(AppAudioRestart, ApplySavesRestartsAndClosesThePopupOnlyOnSuccess) {
    ScopedConfigHome home;
    panel({makeSoundDevice(1, "Speakers", 2, 0, true)}, "Speakers", 48000);
    auto* popup = make<kui::Container>(0.f, 0.f, 10.f, 10.f);
    popup->remove();

    root->showPopupMenu(popup, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
    app->gotMessage(ofMessage("something else"));
    EXPECT_TRUE(sound->attempts.empty());
    EXPECT_EQ(root->popupMenu, popup);

    sound->openableRates.clear();
    app->gotMessage(ofMessage("audiostream-restart"));
    EXPECT_EQ(root->popupMenu, popup);
    EXPECT_EQ(dialogs->prompts.size(), 1u);
    const std::string saved = ofxToWritableDataPath("settings.txt");
    std::stringstream text;
    text << std::ifstream(saved).rdbuf();
    EXPECT_NE(text.str().find("sampleRate=48000"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("deviceName=Speakers"), std::string::npos) << text.str();

    sound->openableRates = {48000};
    app->gotMessage(ofMessage("audiostream-restart"));
    EXPECT_EQ(root->popupMenu, nullptr);
    EXPECT_TRUE(app->soundStream.isRunning());
}

// No output device listed at start (the sound server not up yet): the null
// output stands in at the chosen rate, and the stream moves to the device
// chosen in the settings once it is listed, by its name, on its own.
TEST_F(AppAudioRestart, WithoutAnyOutputTheStreamMovesToTheChosenDeviceOnceListed) {
    sound->watchedForFailure = true;
    panel({}, "Headphones", 48000, 512);
    ASSERT_FALSE(app->audioConfig->systemDefaultCheckbox->selected);
    testing_support::LogCapture log;

    ASSERT_TRUE(app->restartAudioStream());
    EXPECT_TRUE(app->soundStream.isStandingIn());
    EXPECT_EQ(app->sampleRate, 48000);
    EXPECT_TRUE(sound->attempts.empty());

    {
        std::lock_guard<std::mutex> lock(sound->mutex);
        sound->devices = {makeSoundDevice(1, "Speakers", 2, 0, true), makeSoundDevice(2, "Headphones", 2)};
    }
    // The device takes over from the null output with blocks at its own pace.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !app->soundStream.isStandingIn(); }, std::chrono::seconds(10),
                                           [&] { sound->renderBlock(512); }, std::chrono::milliseconds(11)));
    ASSERT_EQ(sound->attempts.size(), 1u);
    EXPECT_EQ(sound->attempts[0].deviceID, 2);
    EXPECT_EQ(sound->attempts[0].sampleRate, 48000);
    EXPECT_EQ(sound->attempts[0].bufferSize, 512);
    EXPECT_EQ(app->soundStream.getSampleRate(), 48000);
    EXPECT_EQ(log.count("the audio device is listed now"), 1) << log.text();
    EXPECT_TRUE(log.linesAtLeast(OF_LOG_WARNING).empty()) << log.text();
}
