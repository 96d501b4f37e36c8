// The writing side of a render on its own: pictures placed at their times
// and sound blocks handed over arrive in the file in order, encoded on the
// worker's thread (run under ThreadSanitizer too); image files are
// numbered from zero.
#include <gtest/gtest.h>

#include <filesystem>

#include "TranscoderFailures.h"
#include "TranscoderFixtures.h"
#include "TranscoderOutput.h"

using namespace transcoder_fixtures;

namespace {

// 64 x 48 footage at 25 fps without sound, as the source describes it.
SourceInfo footage() {
    SourceInfo info;
    info.width = 64;
    info.height = 48;
    info.videoTimeBase = {1, 25};
    info.frameRate = {25, 1};
    info.origin = 0;
    return info;
}

}  // namespace

TEST(TranscoderOutputThreads, PicturesAndSoundArriveInOrderAtTheirTimes) {
    testing_support::TempDir out;
    const std::string path = out.file("parts.mov");
    TranscoderFailures failures;
    TranscoderOutput output(failures);
    output.startRender(0, false);
    ASSERT_TRUE(output.openFile(path, AV_CODEC_ID_QTRLE, AV_PIX_FMT_RGB24, AV_CODEC_ID_PCM_F32LE, footage()))
        << failures.first();
    ASSERT_TRUE(output.isWritingFile());
    const SoundFormat sound = output.soundFormat();
    EXPECT_TRUE(sound.present);
    EXPECT_EQ(sound.rate, 48000);
    EXPECT_EQ(sound.channels, 2);
    // QuickTime Animation takes RGB rows as they are read back.
    ASSERT_EQ(output.preferredReadBack(), ReadBackLayout::Rgb);
    output.startWorker(ReadBackLayout::Rgb);

    constexpr int kPictures = 10, kBlockFrames = 1920;  // 0.04 s of sound a picture
    std::vector<float> written;
    for (int k = 0; k < kPictures; ++k) {
        output.placePicture(k * 0.04, 0.04);
        // RGB rows bottom row first: red 20k above the middle, green 100 below.
        ASSERT_TRUE(output.writePendingPicture([k](ofPixels& target) {
            target.allocate(64, 48, 3);
            for (int row = 0; row < 48; ++row)
                for (int x = 0; x < 64; ++x) {
                    uint8_t* p = target.getData() + (size_t(row) * 64 + size_t(x)) * 3;
                    const bool top = row >= 24;
                    p[0] = top ? uint8_t(20 * k) : 0;
                    p[1] = top ? 0 : 100;
                    p[2] = 0;
                }
            return true;
        }));
        // Nothing placed: nothing read.
        EXPECT_TRUE(output.writePendingPicture([](ofPixels&) {
            ADD_FAILURE() << "read back twice";
            return false;
        }));
        std::vector<float> block(size_t(kBlockFrames) * 2);
        for (size_t i = 0; i < block.size(); ++i) block[i] = float(written.size() + i) * 1e-6f - 0.5f;
        ASSERT_TRUE(output.writeSound(block.data(), int64_t(block.size())));
        written.insert(written.end(), block.begin(), block.end());
    }
    EXPECT_EQ(output.samplePosition(0.4), 19200);
    ASSERT_TRUE(output.finish()) << failures.first();
    output.close();
    EXPECT_FALSE(output.isWritingFile());
    EXPECT_TRUE(failures.first().empty()) << failures.first();

    EXPECT_TRUE(playsCleanly(path));
    const std::vector<std::string> times = perItem(path, "v:0", "packet", "pts_time");
    ASSERT_EQ(times.size(), size_t(kPictures));
    for (int k = 0; k < kPictures; ++k) EXPECT_NEAR(std::stod(times[size_t(k)]), k * 0.04, 1e-6) << "picture " << k;
    const std::string rgb = decodeRgb(path);
    for (int k : {0, 5, 9}) {
        EXPECT_EQ(pixelAt(rgb, 64, 48, k, 10, 5).r, 20 * k) << "picture " << k;
        EXPECT_EQ(pixelAt(rgb, 64, 48, k, 10, 40).g, 100) << "picture " << k;
        EXPECT_EQ(pixelAt(rgb, 64, 48, k, 10, 40).r, 0) << "picture " << k;
    }
    const std::vector<float> decoded = decodeFloats(path);
    ASSERT_EQ(decoded.size(), written.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < written.size(); ++i)
        if (decoded[i] != written[i]) ++mismatches;
    EXPECT_EQ(mismatches, 0u);
}

TEST(TranscoderOutput, ImageFilesAreNumberedFromZeroAndAFailedSaveIsReported) {
    testing_support::TempDir out;
    const std::string folderPath = out.file("shots");
    TranscoderFailures failures;
    TranscoderOutput output(failures);
    output.startRender(0, true);
    ASSERT_TRUE(output.writesImages());
    ASSERT_TRUE(output.openImageFolder(folderPath + "/", "tiff")) << failures.first();
    EXPECT_FALSE(output.isWritingFile());
    ofPixels picture;
    picture.allocate(64, 48, 3);
    picture.setColor(ofColor(10, 20, 30));
    ASSERT_TRUE(output.saveImageFrame(picture, 0)) << failures.first();
    ASSERT_TRUE(output.saveImageFrame(picture, 1)) << failures.first();
    for (const char* name : {"shots_00000.tiff", "shots_00001.tiff"}) {
        const std::string file = folderPath + "/" + name;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(probe(file, {"-show_entries", "stream=width,height", "-of", "csv=p=0"}), "64,48");
    }

    std::filesystem::remove_all(folderPath);
    EXPECT_FALSE(output.saveImageFrame(picture, 2));
    // The system's reason follows the path: the folder is gone.
    EXPECT_EQ(failures.first(), "Could not save the image " + folderPath + "/shots_00002.tiff (No such file or directory)");
}
