// Footage reaching the application: dropped on the window or chosen with
// Load content, described in the side panel, warned about, or refused.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "AppFixture.h"
#include "PipeWriter.h"
#include "TimelineFootage.h"

namespace core_test {
namespace {

class Footage : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        writeSettings("showWelcomePanel=false\n");
    }
    std::string title() { return window->get().getWindowTitle(); }
};

// Users see these texts unchanged.
const char* const kNoAudioWarning = "For best reliability the source video should contain an audio track.";
const char* const kFormatWarning =
    "This video format is not properly supported. See Help for a list of supported video formats.";
const char* const kNotFootageAlert = "Could not load the file\n\nThe file is not a video file the program knows.";

TEST_F(Footage, DroppedFileTitlesTheWindowPlaysAndIsDescribed) {
    startApp();
    frame(2);
    EXPECT_EQ(title(), "Velmar TVC Application (1.2.2)");
    EXPECT_FALSE(app->bottomPanel->visible);
    EXPECT_TRUE(app->sidePanel->infoText.empty());

    const std::string path = stripedFootage(6);
    dropFootage(path);
    EXPECT_EQ(title(), ofFilePath::getFileName(path));
    EXPECT_TRUE(app->bottomPanel->visible);
    EXPECT_TRUE(app->bottomPanel->playButton->selected);
    EXPECT_EQ(app->sidePanel->infoText, app->footage.getInfo());
    EXPECT_FALSE(app->sidePanel->infoText.empty());
    EXPECT_TRUE(app->sidePanel->warningText.empty()) << app->sidePanel->warningText;

    // The clock runs: the playhead moves on while frames are drawn.
    Timeline* timeline = app->bottomPanel->timeline;
    ASSERT_TRUE(framesUntil([&] { return timeline->duration > 5.9 && timeline->position > 0.1; }));
    // Played time summed over the frames: footage that loops (a slow machine
    // may first look near its end) plays on from its start.
    double last = timeline->position, played = 0;
    EXPECT_TRUE(framesUntil([&] {
        const double now = timeline->position;
        played += now >= last ? now - last : now;
        last = now;
        return played > 0.3;
    })) << "the playhead moved " << played << " s, now at " << last << " s";
    EXPECT_TRUE(timeline->playing);
    // The footage fills the preview area: its stripes show in the middle of the frame.
    const ofRectangle frameRect = videoRect();
    EXPECT_GT(frameRect.width, 600);
    const ofColor middle = pixel(int(frameRect.getCenter().x), int(frameRect.y + 10));
    EXPECT_TRUE(middle.r > 150 || middle.b > 150) << middle;
    screenshot("footage-playing");
}

TEST_F(Footage, WarningsNameMissingSoundAndUnsupportedFormats) {
    startApp();
    struct Case {
        std::string path;
        const char* warning;
    };
    const std::string wmv2 = footage_fixtures::make(
        "stripes-wmv2.wmv", {"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25:duration=2", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=44100:duration=2", "-c:v", "wmv2", "-c:a", "wmav2"});
    const Case cases[] = {
        {stripedFootage(6, Sound::None), kNoAudioWarning},
        {wmv2, kFormatWarning},  // the format warning wins over sound
        {stripedFootage(6, Sound::Tone), ""},
    };
    for (const Case& c : cases) {
        dropFootage(c.path);
        frame();
        EXPECT_EQ(app->sidePanel->warningText, c.warning) << c.path;
        if (*c.warning) screenshot(std::string("warning-") + ofFilePath::getBaseName(c.path));
    }
}

TEST_F(Footage, LoadContentOpensTheFileChosenInTheOpenDialog) {
    startApp();
    frame(2);
    const std::string path = stripedFootage(6);
    // A cancelled dialog loads nothing.
    dialogs->pushNo();
    click(app->sidePanel->loadContentButton);
    frame(2);
    EXPECT_FALSE(app->footage.isLoaded());

    dialogs->push({true, path, {}});
    click(app->sidePanel->loadContentButton);
    ASSERT_TRUE(framesUntil([&] { return app->footage.isLoaded() && app->footage.getIsPlaying(); }));
    ASSERT_EQ(dialogs->prompts.size(), 2u);
    EXPECT_EQ(dialogs->prompts[1].kind, "load");
    EXPECT_EQ(title(), ofFilePath::getFileName(path));
}

TEST_F(Footage, CorruptFileIsRefusedWithAnAlertAndTheApplicationStaysUsable) {
    testing_support::TempDir dir;
    const std::string corrupt = dir.file("corrupt.mp4");
    {
        std::ofstream out(corrupt, std::ios::binary);
        for (int i = 0; i < 20000; ++i) out.put(char((i * 7919) % 251));
    }
    startApp();
    frame(2);
    drop({corrupt});
    frame(2);
    ASSERT_FALSE(dialogs->prompts.empty());
    EXPECT_EQ(dialogs->prompts.back().kind, "alert");
    EXPECT_EQ(dialogs->prompts.back().message, kNotFootageAlert);
    EXPECT_FALSE(app->footage.isLoaded());
    EXPECT_FALSE(app->bottomPanel->visible);
    screenshot("corrupt-file-refused");

    // The next file loads and plays as usual.
    dropFootage(stripedFootage(6));
    EXPECT_TRUE(app->bottomPanel->visible);

    // And a corrupt file after good footage returns the window to its empty state.
    drop({corrupt});
    frame(2);
    EXPECT_EQ(dialogs->prompts.back().message, kNotFootageAlert);
    EXPECT_FALSE(app->footage.isLoaded());
    EXPECT_FALSE(app->bottomPanel->visible);
}

// Each kind of file the program cannot take says why after the refusal,
// from what the footage player found; the window stays empty and usable.
TEST_F(Footage, ARefusedFileSaysWhyInTheAlert) {
    namespace tf = timeline_footage;
    testing_support::TempDir dir;
    const std::string soundOnly = tf::make("sound-only.mp3", tf::join({tf::tone(2), {"-c:a", "libmp3lame"}}));
    const std::string withCover = tf::make(
        "with-cover.mp3", tf::join({tf::tone(2),
                                    {"-f", "lavfi", "-i", "testsrc=size=64x64:rate=1:duration=1", "-map", "0:a",
                                     "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "mjpeg", "-frames:v", "1",
                                     "-disposition:v:0", "attached_pic"}}));
    // A recording cut off before its index was written: half an MP4.
    const std::string cutOff = dir.file("cut-off.mp4");
    {
        std::ifstream in(tf::mp4(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(cutOff, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const std::string pipe = dir.file("recording.mkv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    testing_support::PipeWriter writer(tf::matroskaPiped(), pipe);
    const std::string folder = dir.file("clips.mp4");
    std::filesystem::create_directory(folder);

    struct Case {
        std::string path;
        const char* alert;
    };
    const Case cases[] = {
        {soundOnly, "Could not load the file\n\nThe file has no pictures, only sound or other data."},
        {withCover, "Could not load the file\n\nThe file's only picture is a still cover picture, not a video."},
        {cutOff,
         "Could not load the file\n\nThe file is incomplete: its index was never written, as when a recording is "
         "cut off."},
        {pipe,
         "Could not load the file\n\nIt is not a file but a folder, a pipe or a device. Save the footage as a file "
         "and load that."},
        {folder,
         "Could not load the file\n\nIt is not a file but a folder, a pipe or a device. Save the footage as a file "
         "and load that."},
    };
    startApp();
    frame(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        dropFootage(stripedFootage(6));
        const size_t before = dialogs->prompts.size();
        drop({c.path});
        frame(2);
        ASSERT_EQ(dialogs->prompts.size(), before + 1);
        EXPECT_EQ(dialogs->prompts.back().kind, "alert");
        EXPECT_EQ(dialogs->prompts.back().message, c.alert);
        EXPECT_FALSE(app->footage.isLoaded());
        EXPECT_FALSE(app->bottomPanel->visible);
    }
}

// Notes how many times the window had been drawn when each dialog opened.
class DrawCountingDialogs : public ofxDeskhost::ScriptedDialogBackend {
public:
    ofFileDialogResult loadFile(const std::string& title, bool folderSelection,
                                const std::string& defaultPath) override {
        drawsAtPrompt.push_back(draws);
        return ScriptedDialogBackend::loadFile(title, folderSelection, defaultPath);
    }
    void alert(const std::string& message) override {
        drawsAtPrompt.push_back(draws);
        ScriptedDialogBackend::alert(message);
    }
    int draws = 0;
    std::vector<int> drawsAtPrompt;
};

// Without a compositor a closed dialog's picture stays on the window until it
// is drawn again: between the file chooser and the alert of a failed load the
// window is drawn.
TEST_F(Footage, TheWindowIsDrawnBetweenTheChooserAndTheAlertOfAFailedLoad) {
    testing_support::TempDir dir;
    const std::string notMedia = dir.file("notes.mp4");
    std::ofstream(notMedia) << "not a video";
    startApp();
    frame(2);
    auto counting = std::make_shared<DrawCountingDialogs>();
    ofxDeskhost::setDialogBackend(counting);
    ofEventListener drawn = ofEvents().draw.newListener([&](ofEventArgs&) { ++counting->draws; });
    counting->push({true, notMedia, {}});
    click(app->sidePanel->loadContentButton);
    frame(2);
    ASSERT_EQ(counting->prompts.size(), 2u);
    EXPECT_EQ(counting->prompts[1].message, kNotFootageAlert);
    EXPECT_GT(counting->drawsAtPrompt[1], counting->drawsAtPrompt[0]);
    ofxDeskhost::setDialogBackend(dialogs);
}

TEST_F(Footage, LoadingFootageClosesTheWelcomeDialogThroughItsClosePath) {
    writeSettings("");
    startApp();
    frame(2);
    ASSERT_NE(app->welcomePanel, nullptr);
    dropFootage(stripedFootage(6));
    frame(2);
    EXPECT_EQ(app->welcomePanel, nullptr);
    EXPECT_EQ(app->root->popupMenu, nullptr);
    EXPECT_TRUE(app->introEnabled);
}

}  // namespace
}  // namespace core_test
