// Footage that stops being readable while it renders: only the end of the
// file ends a render; a read that fails stops it with FFmpeg's reason, and
// footage whose pictures end before the part asked for (the file shrank
// under the render) ends it with a message naming where it ended. Nothing
// of this is a finished render.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "LogCapture.h"
#include "SystemCallFaults.h"
#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

namespace fs = std::filesystem;

// 160x120, 25 fps, 3 s (75 pictures) with stereo sound in Matroska, which
// gives its streams no duration of their own: the footage's end is the
// container's.
std::string matroskaFootage() {
    return make("three-seconds.mkv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3", "-f", "lavfi",
                                      "-i", "sine=frequency=440:sample_rate=48000:duration=3", "-ac", "2", "-c:v",
                                      "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

using TranscoderFootageEnd = TranscoderTest;

TEST_F(TranscoderFootageEnd, ReadThatFailsPartWayStopsTheRenderWithTheSystemsReason) {
    // A copy, so the fault holds for this file alone.
    const std::string footage = file("pulled-out.mp4");
    fs::copy_file(noisyFootage(3), footage);
    const std::string output = file("pulled-out-render.mp4");
    PassThroughRender pass;
    ASSERT_TRUE(loadMp4(pass.transcoder, footage, output)) << pass.transcoder.getError();

    testing_support::LogCapture logged;
    {
        // The drive goes away a third of the way into the file.
        system_call_faults::FailingReads pulledOut(footage, off_t(fs::file_size(footage) / 3), EIO);
        runRender(pass.transcoder, pass.log);
        EXPECT_GT(pulledOut.refused(), 0);
    }
    EXPECT_FALSE(pass.transcoder.isLoaded());
    const std::string expected = "Could not read the footage " + footage + " (Input/output error)";
    EXPECT_EQ(pass.transcoder.getError(), expected)
        << "frames drawn " << pass.log.frames.size() << " of 75, progress " << pass.transcoder.getProgress();
    EXPECT_TRUE(logged.has(OF_LOG_ERROR, expected)) << logged.text(OF_LOG_ERROR);
    EXPECT_GT(pass.log.frames.size(), 0u);
    EXPECT_LT(pass.log.frames.size(), 75u);
    // What was drawn before the failure is a whole, playable file.
    std::string complaints;
    EXPECT_TRUE(playsCleanly(output, &complaints)) << complaints;
    EXPECT_EQ(perItem(output, "v:0", "packet", "pts").size(), pass.log.frames.size());
    EXPECT_FALSE(pass.transcoder.nextPacket());
}

TEST_F(TranscoderFootageEnd, FootageCutShortWhileRenderingSaysWhereItEndedInsteadOfFinishing) {
    const std::string footage = file("shrinking.mp4");
    fs::copy_file(noisyFootage(3), footage);
    const std::string output = file("shrinking-out.mov");
    PassThroughRender pass;
    ASSERT_TRUE(loadMov(pass.transcoder, footage, output)) << pass.transcoder.getError();
    while (pass.transcoder.isLoaded() && pass.log.frames.empty()) pass.transcoder.nextPacket();
    ASSERT_TRUE(pass.transcoder.isLoaded());
    // Cut in half once the render has begun, as a file replaced or cut
    // under the render would be; ffprobe says where what is left ends.
    fs::resize_file(footage, fs::file_size(footage) / 2);
    const double realEnd = lastPacketEnd(footage);
    ASSERT_GT(realEnd, 1.0);
    ASSERT_LT(realEnd, 2.0);

    testing_support::LogCapture logged;
    runRender(pass.transcoder, pass.log);
    EXPECT_FALSE(pass.transcoder.isLoaded());
    const std::string error = pass.transcoder.getError();
    const std::string expected = "The footage ended at " + ofToString(realEnd, 2) +
                                 " s of the 3.00 s asked: the file may have been cut short or gone while it was read";
    EXPECT_EQ(error, expected) << "frames drawn " << pass.log.frames.size() << " of 75, progress "
                               << pass.transcoder.getProgress();
    EXPECT_TRUE(logged.has(OF_LOG_ERROR, expected)) << logged.text(OF_LOG_ERROR);
    // The short file is closed whole: ffprobe reads every picture drawn.
    EXPECT_TRUE(playsCleanly(output));
    EXPECT_EQ(perItem(output, "v:0", "packet", "pts").size(), pass.log.frames.size());
}

// Footage that really is that long is no shortfall: the whole of it, and a
// window that reaches past its end.
TEST_F(TranscoderFootageEnd, FootageThatEndsWhereItSaysFinishesTheRender) {
    struct Case {
        const char* name;
        double start, end;
    };
    for (const Case& c : {Case{"whole", -1, -1}, Case{"window past the end", 2.0, 5.0}}) {
        SCOPED_TRACE(c.name);
        RenderSettings settings;
        settings.startTime = c.start;
        settings.endTime = c.end;
        const Rendered rendered =
            render(OutputKind::Mp4, matroskaFootage(), std::string("whole-") + c.name + ".mp4", settings);
        ASSERT_TRUE(rendered.loaded) << rendered.loadError;
        EXPECT_EQ(rendered.error, "");
        EXPECT_FALSE(rendered.loadedAtEnd);
    }
}

}  // namespace
