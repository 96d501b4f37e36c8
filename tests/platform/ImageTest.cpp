/*
 * Tests saving and loading images through ofSaveImage, ofLoadImage and ofImage. TIFF and PNG round
 * trips are compared byte for byte, and the files are cross-checked by running ffprobe and ffmpeg
 * as commands. Failures must be reported for bad paths, unknown formats, empty pixels and
 * unreadable files. A save under a file-size limit must fail, give and log the system's reason,
 * and leave no file behind. Each test works in its own TempDir.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "TestWindow.h"
#include "ofImage.h"
#include "ofLog.h"

namespace {

// Fills every byte from a generator with the fixed seed 7, so each run gets the same data, and
// that data does not compress.
ofPixels gradient(size_t width, size_t height, size_t channels) {
    std::mt19937 rng(7);
    ofPixels p;
    p.allocate(width, height, channels);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<unsigned char>(rng() & 0xFF);
    return p;
}

// Equal only when the width, height, channel count and every byte all match.
bool samePixels(const ofPixels& a, const ofPixels& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           a.getNumChannels() == b.getNumChannels() && std::equal(a.getData(), a.getData() + a.size(), b.getData());
}

TEST(Image, TiffRoundTripsRGBAndRGBABitExactly) {
    testing_support::TempDir dir;
    for (size_t channels : {3u, 4u}) {
        ofPixels source = gradient(33, 21, channels);
        // The red pixel at (0, 0) is found again after the ffmpeg crop below, which shows the rows
        // are stored top first.
        source.setColor(0, 0, ofColor(255, 0, 0, 255));  // marks the first row
        const std::string path = dir.file("frame_" + std::to_string(channels) + ".tiff");
        ASSERT_TRUE(ofSaveImage(source, path, OF_IMAGE_QUALITY_BEST));
        ofPixels loaded;
        ASSERT_TRUE(ofLoadImage(loaded, path));
        EXPECT_TRUE(samePixels(loaded, source)) << channels << " channels";

        // Another reader sees 8-bit RGB(A) with the first row on top.
        std::string out;
        // The CSV output is width, height and pixel format, e.g. "33,21,rgb24" for three channels.
        ASSERT_EQ(testing_support::runCommand({"ffprobe", "-v", "error", "-show_entries", "stream=pix_fmt,width,height",
                                               "-of", "csv=p=0", path},
                                              &out),
                  0);
        EXPECT_EQ(out, channels == 3 ? "33,21,rgb24\n" : "33,21,rgba\n");
        // Crops the 1x1 pixel at (0, 0) into a PPM file that the loader can read back.
        ASSERT_EQ(testing_support::runCommand({"ffmpeg", "-v", "error", "-y", "-i", path, "-vf", "crop=1:1:0:0",
                                               "-pix_fmt", "rgb24", dir.file("corner.ppm")}),
                  0);
        ofPixels corner;
        ASSERT_TRUE(ofLoadImage(corner, dir.file("corner.ppm")));
        EXPECT_EQ(corner.getColor(0, 0), ofColor(255, 0, 0));
    }
}

TEST(Image, PngLoadsAndGreyStaysOneChannel) {
    testing_support::TempDir dir;
    ASSERT_EQ(testing_support::runCommand({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=0x102030:s=6x4",
                                           "-frames:v", "1", "-pix_fmt", "rgb24", dir.file("c.png")}),
              0);
    ofImage image;
    ASSERT_TRUE(image.load(dir.file("c.png")));
    EXPECT_EQ(image.getWidth(), 6.0f);
    EXPECT_EQ(image.getHeight(), 4.0f);
    EXPECT_EQ(image.getPixels().getNumChannels(), 3u);
    ofColor c = image.getPixels().getColor(5, 3);  // the colour source passes through YUV
    EXPECT_NEAR(c.r, 0x10, 2);
    EXPECT_NEAR(c.g, 0x20, 2);
    EXPECT_NEAR(c.b, 0x30, 2);

    // A one-channel image must save and load as one channel.
    ofPixels grey = gradient(7, 5, 1);
    ASSERT_TRUE(ofSaveImage(grey, dir.file("g.png")));
    ofPixels back;
    ASSERT_TRUE(ofLoadImage(back, dir.file("g.png")));
    EXPECT_TRUE(samePixels(back, grey));
}

TEST(Image, FailuresAreReportedNotHidden) {
    testing_support::TempDir dir;
    // Silences logging while the failures below are expected; the log level is set back to notice
    // at the end.
    ofSetLogLevel(OF_LOG_SILENT);
    ofPixels pixels = gradient(4, 4, 3);
    EXPECT_FALSE(ofSaveImage(pixels, dir.file("missing-folder/frame.tiff")));
    EXPECT_FALSE(ofSaveImage(pixels, dir.file("frame.unknownformat")));
    EXPECT_FALSE(ofSaveImage(ofPixels(), dir.file("empty.tiff")));

    ofImage image;
    EXPECT_FALSE(image.load(dir.file("nothing-here.png")));
    // A failed load leaves the image unallocated.
    EXPECT_FALSE(image.isAllocated());
    std::ofstream(dir.file("garbage.png")) << "not an image";
    EXPECT_FALSE(image.load(dir.file("garbage.png")));
    ofSetLogLevel(OF_LOG_NOTICE);
}

// A full disk, made by a file-size limit: FreeImage's writers report success
// over failed writes, so the save must see them itself. It fails, names the
// system's reason and leaves no broken file; without the limit the same
// picture saves whole.
TEST(Image, SaveThatCannotBeWrittenWholeFailsWithTheReasonAndLeavesNoFile) {
    testing_support::TempDir dir;
    // Noise does not compress: every file is about 90 kB, far past the limit.
    const ofPixels noise = gradient(200, 150, 3);
    for (const char* name : {"frame.tiff", "frame.png"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        std::string whyNot;
        bool saved = true, savedPlain = true;
        testing_support::LogCapture log;
        {
            // A 16 KiB limit. The block ends it before the checks, so the save after it can write
            // the whole file.
            testing_support::FileSizeLimit limit(16 * 1024);
            ASSERT_TRUE(limit.active());
            saved = ofSaveImage(noise, path, OF_IMAGE_QUALITY_BEST, whyNot);
            // The overload without a reason argument must fail too.
            savedPlain = ofSaveImage(noise, path);
        }
        EXPECT_FALSE(saved);
        EXPECT_FALSE(savedPlain);
        EXPECT_EQ(whyNot, "File too large");
        // Each of the two failed saves logs this error exactly once.
        EXPECT_EQ(log.countExactly(OF_LOG_ERROR, "cannot save \"" + path + "\": File too large"), 2) << log.text();
        EXPECT_FALSE(std::filesystem::exists(path));

        // A save that succeeds sets the reason to an empty string.
        EXPECT_TRUE(ofSaveImage(noise, path, OF_IMAGE_QUALITY_BEST, whyNot));
        EXPECT_EQ(whyNot, "");
        ofPixels loaded;
        ASSERT_TRUE(ofLoadImage(loaded, path));
        EXPECT_TRUE(samePixels(loaded, noise));
    }
}

}  // namespace
