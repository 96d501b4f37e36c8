// The audio logo an image-sequence render copies into its folder is part of
// the delivery: it counts as written only once it was synced to the disk. A
// drive that fails as it writes its cache back answers the sync with EIO;
// the copy then fails with the system's reason, which the render shows as
// it stops, and leaves no file that looks whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RenderJobPlan.h"
#include "SystemCallFaults.h"
#include "TranscoderFixtures.h"

namespace fs = std::filesystem;

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(AudioLogoCopy, IsSyncedToTheDiskAndAFailedSyncStopsItWithTheSystemsReason) {
    testing_support::TempDir resources;
    const std::string logo = resources.file("pulsetone.wav");
    fs::copy_file(transcoder_fixtures::make("pulsetone.wav", {"-f", "lavfi", "-i",
                                                              "sine=frequency=440:sample_rate=48000:duration=1", "-ac",
                                                              "2"}),
                  logo);
    struct Case {
        const char* what;
        int syncError;
        std::string error;  // after the target's path
    };
    const Case cases[] = {
        {"a drive that keeps what it is given", 0, ""},
        {"a drive that fails as it writes its cache back", EIO, " (Input/output error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const std::string folder = dir.file("take_tiff_out");
        fs::create_directory(folder);
        const std::string target = folder + "/pulsetone.wav";

        system_call_faults::WatchedSyncs syncs(target, c.syncError);
        const render_plan::AudioLogoCopy copy = render_plan::copyAudioLogo(logo, folder);

        EXPECT_GE(syncs.seen(), 1) << "the copy was never synced to the disk";
        if (c.syncError == 0) {
            EXPECT_EQ(copy.error, "");
            EXPECT_EQ(copy.path, target);
            EXPECT_TRUE(contents(target) == contents(logo))
                << "the copy differs from the audio logo: " << fs::file_size(target) << " bytes of "
                << fs::file_size(logo);
        } else {
            EXPECT_EQ(copy.error, "Could not copy the audio logo to " + target + c.error);
            EXPECT_EQ(copy.path, "");
            EXPECT_FALSE(fs::exists(target)) << "a copy that never reached the disk was left behind";
        }
    }
}
