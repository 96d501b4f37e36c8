/*
 * Checks the conversion of a stored picture width and its sample aspect ratio into the width shown
 * with square pixels, first against a table of cases and then against what ffprobe reports for
 * real files. The first test pins the rounding and the accepted range of ratios. The second opens
 * each fixture clip with libavformat, reads the video stream's sample aspect through the player's
 * reader, and compares both the ratio and the resulting shown width with ffprobe's figures.
 */
#include <gtest/gtest.h>

#include <string>

#include "NonSquareFootage.h"
#include "SampleAspect.h"
#include "ofxFlimHandles.h"
#include "ofxFlimUtils.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

TEST(SampleAspect, StoredWidthsBecomeTheWidthShownWithSquarePixels) {
    // Each row is a stored width, its ratio and the width it must come out as, e.g. 720 at 64:45
    // gives 720*64/45 = 1024, while 720 at 32:27 gives 853.3, which must round to 854, the nearest
    // even width.
    const struct {
        int width;
        AVRational sampleAspect;
        int shown;
        const char* what;
    } cases[] = {
        {720, {64, 45}, 1024, "PAL 16:9 (576 high, shown 16:9)"},
        {720, {16, 15}, 768, "PAL 4:3"},
        {1440, {4, 3}, 1920, "HDV (1080 high, shown 16:9)"},
        {720, {8, 9}, 640, "NTSC 4:3 (480 high): narrower"},
        {720, {32, 27}, 854, "NTSC 16:9: 853.3, the nearest even width"},
        {720, {10, 11}, 654, "NTSC 4:3 by the older ratio: 654.5"},
        {33, {1, 1}, 33, "square pixels keep an odd width"},
        {720, {2, 2}, 720, "square, not reduced"},
        {720, {0, 1}, 720, "unknown"},
        {720, {1, 0}, 720, "no ratio"},
        {720, {-64, 45}, 720, "negative"},
        {100, {4, 1}, 400, "the widest taken"},
        {100, {1, 4}, 26, "the narrowest taken: 25, the nearest even width"},
        {100, {41, 10}, 100, "beyond the widest: a damaged header"},
        {100, {10, 41}, 100, "beyond the narrowest"},
        {1, {2, 1}, 2, "a picture one pixel wide"},
        {3, {1, 2}, 2, "never narrower than 2"},
        {0, {64, 45}, 0, "no picture"},
    };
    // The message names the row, so a failing case reads as "720 wide at 32:27 (…)" without
    // looking up the table.
    for (const auto& c : cases)
        EXPECT_EQ(squarePixelWidth(c.width, c.sampleAspect), c.shown)
            << c.width << " wide at " << c.sampleAspect.num << ":" << c.sampleAspect.den << " (" << c.what << ")";
}

TEST(SampleAspect, StreamReaderAgreesWithFfprobe) {
    // With no format context and no stream the reader must give a numerator of 0, the same
    // "unknown" that the table maps to the stored width.
    EXPECT_EQ(sampleAspectOf(nullptr, nullptr).num, 0);
    // Three H.264 clips with set ratios, a DVD clip, and the unrotated rotated-footage clip built
    // from that fixture's stored size.
    const non_square_footage::Clip clips[] = {
        non_square_footage::h264("64/45", 180, 144), non_square_footage::h264("16/15", 180, 144),
        non_square_footage::h264("4/3", 144, 108), non_square_footage::dvd(),
        non_square_footage::Clip{rotated_footage::unrotated(), rotated_footage::storedWidth,
                                 rotated_footage::storedHeight}};
    for (const auto& clip : clips) {
        // ffprobe's view of the file is taken first, independent of the libavformat context opened
        // next.
        const non_square_footage::Probed probed = non_square_footage::probe(clip.file);
        AVFormatContext* opened = nullptr;
        // openInput must return 0 here; from the next line the context is held in ofxFlimInputPtr.
        ASSERT_EQ(ofxFlimUtils::openInput(&opened, clip.file), 0) << clip.file;
        ofxFlimInputPtr input(opened);
        // Stream info is read before the stream is chosen and its ratio looked up; a negative
        // result ends this clip.
        ASSERT_GE(avformat_find_stream_info(input.get(), nullptr), 0);
        // av_find_best_stream gives the chosen video stream's index, or a negative error when
        // there is none.
        const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        ASSERT_GE(index, 0);
        const AVRational found = sampleAspectOf(input.get(), input->streams[index]);
        // Written as "num:den" to match ffprobe's form, e.g. "64:45" for a clip made with "64/45".
        const std::string read = std::to_string(found.num) + ":" + std::to_string(found.den);
        // ffprobe says N/A or 1:1 for square pixels.
        if (probed.sampleAspect == "N/A" || probed.sampleAspect == "1:1")
            EXPECT_TRUE(found.num == found.den || found.num == 0) << clip.file << ": " << read;
        else
            EXPECT_EQ(read, probed.sampleAspect) << clip.file;
        // Whatever ratio was read, squaring the stored width with it must land on ffprobe's shown
        // width.
        EXPECT_EQ(squarePixelWidth(clip.storedWidth, found), probed.shownWidth())
            << clip.file << ": ffprobe's display aspect " << probed.displayAspect << " at " << probed.height
            << " high";
    }
}

}  // namespace
