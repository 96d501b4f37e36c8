// Bad footage and outputs that can't be written: load or the render reports
// the failure, and the process (and the next render) goes on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LogCapture.h"
#include "SystemCallFaults.h"
#include "ThreadStartFault.h"
#include "TranscoderFixtures.h"
#include "ofxFlimUtils.h"
#include "ofxFlimVideoPlayer.h"

using namespace transcoder_fixtures;

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

using TranscoderFailure = TranscoderTest;
using TranscoderThreads = TranscoderTest;

TEST_F(TranscoderFailure, BadFootageFailsLoadWithItsMessage) {

    writeBytes(file("empty.mp4"), "");
    writeBytes(file("notes.txt"), "not a media file at all, just some notes\n");
    std::string garbage;
    for (int i = 0; i < 20000; ++i) garbage.push_back(char((i * 7919 + 13) % 251));
    writeBytes(file("corrupt.mov"), garbage);
    // An MP4 cut in half loses its index at the end.
    const std::string whole = make("whole.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1", "-c:v",
                                                 "libx264", "-pix_fmt", "yuv420p"});
    const std::string bytes = readFile(whole);
    writeBytes(file("truncated.mp4"), bytes.substr(0, bytes.size() / 2));
    const std::string sound = make("sound.wav", {"-f", "lavfi", "-i", "sine=d=0.5"});

    struct Case {
        std::string input, error, logged;
    };
    const Case cases[] = {
        {file("empty.mp4"), "Could not open file " + file("empty.mp4") + " (", ""},
        {file("notes.txt"), "Could not open file " + file("notes.txt") + " (", ""},
        {file("corrupt.mov"), "Could not open file " + file("corrupt.mov") + " (", ""},
        {file("truncated.mp4"), "Could not open file " + file("truncated.mp4") + " (", ""},
        {file("missing.mp4"), "Could not open file " + file("missing.mp4") + " (", ""},
        {sound, "Could not find a video stream in " + sound, "Could not find a video stream"},
    };
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    // One transcoder for every case: a failed load leaves it ready for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string output = file("out.mp4");
        testing_support::LogCapture logged;
        const bool loaded = loadMp4(transcoder, c.input, output);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(transcoder.isLoaded());
        // The caller's status and the log say the same, word for word.
        const std::string error = transcoder.getError();
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        EXPECT_TRUE(logged.has(OF_LOG_ERROR, error)) << logged.text(OF_LOG_ERROR);
        if (!c.logged.empty()) {
            EXPECT_TRUE(logged.has(OF_LOG_ERROR, c.logged)) << logged.text(OF_LOG_ERROR);
        }
        EXPECT_FALSE(transcoder.nextPacket());
        // Nothing is written for footage that can't be read.
        EXPECT_FALSE(std::filesystem::exists(output));
    }
    EXPECT_TRUE(log.frames.empty());
    EXPECT_TRUE(log.blocks.empty());
}

TEST_F(TranscoderFailure, UnwritableOutputIsReportedAndTheNextRenderWorks) {
    writeBytes(file("plain-file"), "x");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);

    for (const std::string& output : {file("no-such-folder/out.mp4"), file("plain-file/out.mp4")}) {
        SCOPED_TRACE(output);
        testing_support::LogCapture logged;
        const bool loaded = loadMp4(transcoder, indexed(), output);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(transcoder.isLoaded());
        EXPECT_TRUE(logged.has(OF_LOG_ERROR, "Could not open '" + output + "'")) << logged.text(OF_LOG_ERROR);
        EXPECT_TRUE(logged.has(OF_LOG_ERROR, "couldn't open file")) << logged.text(OF_LOG_ERROR);
        EXPECT_EQ(transcoder.getError().rfind("Could not open '" + output + "' for writing (", 0), 0u)
            << transcoder.getError();
    }
    EXPECT_FALSE(loadTiff(transcoder, indexed(), file("plain-file/frames")));
    EXPECT_FALSE(transcoder.getError().empty());

    // The same transcoder renders fine afterwards.
    const std::string good = file("good.mp4");
    ASSERT_TRUE(loadMp4(transcoder, indexed(), good)) << transcoder.getError();
    EXPECT_TRUE(transcoder.getError().empty());
    runRender(transcoder, log);
    EXPECT_EQ(log.frames.size(), 50u);
    EXPECT_TRUE(playsCleanly(good));
}

// With no thread to encode on (the process is at its limit) the render does
// not start: the load fails saying why and nothing is drawn; with threads to
// be had again the same transcoder renders.
TEST_F(TranscoderFailure, WithoutAnEncodingThreadTheRenderStopsSayingWhy) {
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    const std::string why =
        "Could not encode the render: cannot start the encoder thread: Resource temporarily unavailable";
    for (const OutputKind kind : {OutputKind::Mp4, OutputKind::Mov}) {
        SCOPED_TRACE(kindName(kind));
        testing_support::FailingThreadStarts failing({"encoder"});
        testing_support::LogCapture logged;
        const std::string refused = file(std::string("no-thread.") + kindName(kind));
        EXPECT_FALSE(loadAs(kind, transcoder, indexed(), refused));
        EXPECT_EQ(failing.count(), 1);
        // Nothing left behind: a header alone is a file no player plays.
        EXPECT_FALSE(std::filesystem::exists(refused))
            << refused << " left behind, " << std::filesystem::file_size(refused) << " bytes";
        EXPECT_FALSE(transcoder.isLoaded());
        EXPECT_EQ(transcoder.getError(), why);
        EXPECT_TRUE(logged.has(OF_LOG_ERROR, why)) << logged.text(OF_LOG_ERROR);
        EXPECT_FALSE(transcoder.nextPacket());
    }
    EXPECT_TRUE(log.frames.empty());
    EXPECT_TRUE(log.blocks.empty());

    const std::string good = file("good.mp4");
    ASSERT_TRUE(loadMp4(transcoder, indexed(), good)) << transcoder.getError();
    runRender(transcoder, log);
    EXPECT_EQ(log.frames.size(), 50u);
    EXPECT_TRUE(playsCleanly(good));
}

// The write fails on the encoding thread (also run under ThreadSanitizer).
TEST_F(TranscoderThreads, WriteFailureMidwayStopsTheRenderWithAnError) {
    const std::string input = indexed();
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadMov(transcoder, input, file("big.mov"))) << transcoder.getError();

    // The disk "fills up" after 100 kB: writes fail with EFBIG from then on.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing_support::LogCapture logged;
    runRender(transcoder, log);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(transcoder.isLoaded());
    EXPECT_LT(log.frames.size(), 50u);
    // The write failed on the encoding thread; the caller reads it as the
    // render's one status, the first failure the log shows.
    const std::string error = transcoder.getError();
    EXPECT_EQ(error.rfind("Error while writing ", 0), 0u) << error;
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    const std::string errors = logged.text(OF_LOG_ERROR);
    EXPECT_EQ(errors.substr(0, error.size() + 1), error + "\n") << errors;
    EXPECT_FALSE(transcoder.nextPacket());
}

// A file system that reports a failure only when the file is closed (a
// quota, a network share): every write and the trailer went through, and
// still the render is not finished.
TEST_F(TranscoderFailure, FailureThatShowsOnlyAtCloseStopsTheRenderWithTheSystemsReason) {
    for (const OutputKind kind : {OutputKind::Mp4, OutputKind::Mov}) {
        SCOPED_TRACE(kindName(kind));
        const std::string output = file(std::string("quota.") + kindName(kind));
        PassThroughRender pass;
        ASSERT_TRUE(loadAs(kind, pass.transcoder, indexed(), output)) << pass.transcoder.getError();
        testing_support::LogCapture logged;
        {
            system_call_faults::FailingClose quota(output, EDQUOT);
            runRender(pass.transcoder, pass.log);
            EXPECT_EQ(quota.refused(), 1);
        }
        EXPECT_FALSE(pass.transcoder.isLoaded());
        EXPECT_EQ(pass.log.frames.size(), 50u);
        const std::string expected = "Could not close '" + output + "' (Disk quota exceeded)";
        EXPECT_EQ(pass.transcoder.getError(), expected);
        EXPECT_TRUE(logged.has(OF_LOG_ERROR, expected)) << logged.text(OF_LOG_ERROR);
        EXPECT_LT(pass.transcoder.getProgress(), 1.0f);
    }
}

// A header that declares a 30000 x 30000 picture: FFmpeg refuses it and logs
// why; the transcoder's message and the footage player both name the size
// instead of the bare error code ("Device or resource busy").
TEST_F(TranscoderFailure, RefusedPictureSizeIsNamedWithFFmpegsOwnReason) {
    const std::string huge = file("huge.y4m");
    writeBytes(huge, "YUV4MPEG2 W30000 H30000 F25:1 Ip A1:1 C420jpeg\nFRAME\nabcdefgh");
    const std::string reason = "Picture size 30000x30000 is invalid";

    VideoTranscoder transcoder;
    RenderLog log;
    installPassThrough(transcoder, log);
    testing_support::LogCapture logged;
    EXPECT_FALSE(loadMp4(transcoder, huge, file("out.mp4")));
    EXPECT_EQ(transcoder.getError(), "Could not open file " + huge + " (" + reason + ")");
    EXPECT_TRUE(logged.has(OF_LOG_ERROR, transcoder.getError())) << logged.text(OF_LOG_ERROR);

    ofxFlimVideoPlayer player;
    player.startDecoderThread = false;
    ofxFlimUtils::clearLoggedError();
    EXPECT_FALSE(player.load(huge));
    EXPECT_EQ(ofxFlimUtils::lastLoggedError(), reason);
}
