// Where the footage's pictures end is found by reading the end of the file;
// a read that fails on the way is no end. Counting it as one would make a
// short end exact, and a render over a failing drive would then pass the
// check that the footage was not cut short.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "FootageProber.h"
#include "SystemCallFaults.h"
#include "TimelineFootage.h"
#include "ofxFlimUtils.h"

namespace {

namespace tl = timeline_footage;

FootageProbe probeOf(const std::string& path) {
    AVFormatContext* input = nullptr;
    EXPECT_EQ(ofxFlimUtils::openAndProbeInput(&input, path), 0);
    if (!input) return {};
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    FootageProbe probe;
    if (video >= 0) probe = FootageProber::probe(input, video, path);
    avformat_close_input(&input);
    return probe;
}

TEST(FootageProbeReadFault, AReadThatFailsBeforeTheEndGivesNoExactEnd) {
    // Matroska written to a pipe states no duration: its end is read.
    const std::string path = tl::matroskaPiped();
    const tl::DecodedPictures decoded = tl::decodedPictures(path);
    const FootageProbe intact = probeOf(path);
    ASSERT_TRUE(intact.lastPictureEndRead.has_value());
    EXPECT_NEAR(*intact.lastPictureEndRead, decoded.end, 1e-3);

    const auto size = std::filesystem::file_size(path);
    FootageProbe failing;
    int refused = 0;
    {
        // The reader opens the file anew, so its header reads still pass.
        system_call_faults::FailingReads reads(path, off_t(size * 3 / 4), EIO);
        failing = probeOf(path);
        refused = reads.refused();
    }
    ASSERT_GT(refused, 0) << "no read reached the last quarter of " << size << " bytes";
    EXPECT_FALSE(failing.lastPictureEndRead.has_value())
        << "an end read up to a failed read counted as the end: " << failing.lastPictureEndRead.value_or(-1)
        << " s (the pictures end at " << decoded.end << " s)";
    EXPECT_FALSE(footageTimeline(failing).endExact);
}

}  // namespace
