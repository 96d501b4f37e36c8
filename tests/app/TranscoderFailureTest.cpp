// Bad footage and outputs that can't be written: load or the render reports
// the failure, and the process (and the next render) goes on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

// Binary mode writes the bytes exactly as given, and an empty string leaves a file of zero length.
// The temporary stream closes at the end of the statement, so the whole file is on disk before any
// load reads it.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(TranscoderFailure, BadFootageFailsLoadWithItsMessage) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir dir;

    writeBytes(dir.file("empty.mp4"), "");
    writeBytes(dir.file("notes.txt"), "not a media file at all, just some notes\n");
    std::string garbage;
    // The byte at i is (i * 7919 + 13) % 251, always between 0 and 250: i = 0 gives 13, i = 1
    // gives 7932 % 251 = 151. Since 251 is prime and 7919 % 251 = 138, the values run through a
    // cycle of 251 and are the same on every run.
    for (int i = 0; i < 20000; ++i) garbage.push_back(char((i * 7919 + 13) % 251));
    writeBytes(dir.file("corrupt.mov"), garbage);
    // An MP4 cut in half loses its index at the end.
    const std::string whole = make("whole.mp4", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1", "-c:v",
                                                 "libx264", "-pix_fmt", "yuv420p"});
    const std::string bytes = readFile(whole);
    // Keeps the first size / 2 bytes, rounded down, so the file has a valid start and no index.
    writeBytes(dir.file("truncated.mp4"), bytes.substr(0, bytes.size() / 2));
    // A file that opens but has no picture, so its load fails later, with a different message than
    // the unreadable files.
    const std::string sound = make("sound.wav", {"-f", "lavfi", "-i", "sine=d=0.5"});

    struct Case {
        std::string input, message;
    };
    const Case cases[] = {
        {dir.file("empty.mp4"), "Could not open file"},
        {dir.file("notes.txt"), "Could not open file"},
        {dir.file("corrupt.mov"), "Could not open file"},
        {dir.file("truncated.mp4"), "Could not open file"},
        {dir.file("missing.mp4"), "Could not open file"},
        {sound, "Could not find a video stream"},
    };
    // One transcoder serves every case, so each failed load must leave it unloaded and its log
    // untouched for the next case to start clean.
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    for (const Case& c : cases) {
        const std::string output = dir.file("out.mp4");
        // Capturing only around the load ties each message to its own input.
        testing::internal::CaptureStderr();
        const bool loaded = loadMp4(transcoder, c.input, output);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded) << c.input;
        EXPECT_FALSE(transcoder.isLoaded()) << c.input;
        // Appending the newline checks that the message ends its line instead of only appearing
        // somewhere inside a longer one.
        EXPECT_NE(err.find(c.message + "\n"), std::string::npos) << c.input << ": " << err;
        EXPECT_FALSE(transcoder.getError().empty()) << c.input;
        EXPECT_FALSE(transcoder.nextPacket());
        // Nothing is written for footage that can't be read.
        EXPECT_FALSE(std::filesystem::exists(output)) << c.input;
    }
    // Across all the failed loads, the pass-through never received a frame or a sound block.
    EXPECT_TRUE(log.frames.empty());
    EXPECT_TRUE(log.blocks.empty());
}

TEST(TranscoderFailure, UnwritableOutputIsReportedAndTheNextRenderWorks) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir dir;
    writeBytes(dir.file("plain-file"), "x");
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);

    // A parent folder that doesn't exist and a parent that is a plain file both fail when the
    // output is opened. The error text must name the output path.
    for (const std::string& output : {dir.file("no-such-folder/out.mp4"), dir.file("plain-file/out.mp4")}) {
        testing::internal::CaptureStderr();
        const bool loaded = loadMp4(transcoder, indexed(), output);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded) << output;
        EXPECT_FALSE(transcoder.isLoaded());
        EXPECT_NE(err.find("Could not open '" + output + "'\n"), std::string::npos) << err;
        EXPECT_NE(err.find("couldn't open file\n"), std::string::npos) << err;
        EXPECT_NE(transcoder.getError().find(output), std::string::npos) << transcoder.getError();
    }
    // Frame folders under a plain file fail as well.
    EXPECT_FALSE(loadTiff(transcoder, indexed(), dir.file("plain-file/frames")));
    EXPECT_FALSE(transcoder.getError().empty());

    // The same transcoder renders fine afterwards.
    const std::string good = dir.file("good.mp4");
    // After three failed loads, a good one succeeds and clears the error left by the last failure.
    ASSERT_TRUE(loadMp4(transcoder, indexed(), good)) << transcoder.getError();
    EXPECT_TRUE(transcoder.getError().empty());
    runRender(transcoder, log);
    EXPECT_EQ(log.frames.size(), 50u);
    EXPECT_TRUE(playsCleanly(good));
}

TEST(TranscoderFailure, WriteFailureMidwayStopsTheRenderWithAnError) {
    testing_support::TestWindow window(64, 48);
    ASSERT_TRUE(window.ok());
    testing_support::TempDir dir;
    const std::string input = indexed();
    VideoTranscoder transcoder;
    transcoder.withAlpha = false;
    RenderLog log;
    installPassThrough(transcoder, log);
    ASSERT_TRUE(loadMov(transcoder, input, dir.file("big.mov"))) << transcoder.getError();

    // The disk "fills up" after 100 kB: writes fail with EFBIG from then on.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
    // process.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100 * 1024;
    // The limit is lowered only after the load has opened the output, so only writes during the
    // render hit 100 * 1024 = 102400 bytes.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    runRender(transcoder, log);
    const std::string err = testing::internal::GetCapturedStderr();
    // The limit and the handler are restored before any check, so later tests in the same process
    // write normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(transcoder.isLoaded());
    EXPECT_LT(log.frames.size(), 50u);
    // "File too large" is the system's message for EFBIG.
    EXPECT_NE(transcoder.getError().find("File too large"), std::string::npos) << transcoder.getError();
    EXPECT_NE(err.find("Error while writing"), std::string::npos) << err;
    EXPECT_FALSE(transcoder.nextPacket());
}
