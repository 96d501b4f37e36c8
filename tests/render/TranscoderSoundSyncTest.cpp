// Footage whose sound starts before or after its first picture: the render
// places every sound sample at its footage time, as it places the pictures,
// so a beep heard on a flash in the footage is heard on that flash in the
// render, whole or in a window, in MP4 and MOV.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "TranscoderFixtures.h"

using namespace transcoder_fixtures;

namespace {

constexpr int kRate = 48000;
constexpr double kFps = 25;
// Footage time of the white picture (picture 30) and of the beep on it.
constexpr double kMark = 1.2;
// An AAC block.
constexpr double kBlock = 1024.0 / kRate;

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// How the footage is stored: H.264 with 16-bit PCM in blocks of 1024
// samples in QuickTime, as cameras write it, or in Matroska (each block's
// time to the millisecond, so its sound may have a gap); or with AAC in
// fragmented MP4 as screen recorders and browsers write it (no edit list, no
// index up front).
enum class Container { QuickTime, Matroska, FragmentedMp4 };

struct Footage {
    double soundLead = 0;  // s the sound starts before the first picture; < 0: after it
    Container container = Container::QuickTime;
    int soundRate = kRate;
    bool gap = false;  // the sound's blocks from 0.5 s to 0.8 s are missing
};

// 3 s of black pictures at 25 fps with one white picture at 1.2 s, and a
// 1 kHz beep 50 ms long at the same moment. Sound that leads starts below 0
// and the muxer moves both streams up.
std::string markedFootage(const Footage& f) {
    const double beep = kMark + f.soundLead;  // on the sound's own clock
    std::string sound = "aevalsrc=exprs='0.8*sin(2*PI*1000*(t-" + seconds(beep) + "))*between(t," + seconds(beep) +
                        "," + seconds(beep + 0.05) + ")':s=" + std::to_string(f.soundRate) +
                        ":d=" + seconds(3 + f.soundLead);
    if (f.gap)
        sound += ",aselect='not(between(t," + seconds(0.5 + f.soundLead) + "," + seconds(0.8 + f.soundLead) + "))'";
    std::vector<std::string> args = {
        "-f", "lavfi", "-i",
        "color=c=black:s=64x48:r=25:d=3,drawbox=x=0:y=0:w=64:h=48:color=white:t=fill:enable='eq(n,30)'",
        "-itsoffset", seconds(-f.soundLead), "-f", "lavfi", "-i", sound,
        "-map", "0:v", "-map", "1:a", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
        "-fps_mode", "passthrough", "-avoid_negative_ts", "make_non_negative"};
    const std::vector<std::string> coding =
        f.container == Container::FragmentedMp4
            ? std::vector<std::string>{"-c:a", "aac", "-b:a", "128k", "-movflags",
                                       "frag_keyframe+empty_moov+default_base_moof+delay_moov"}
            : std::vector<std::string>{"-c:a", "pcm_s16le"};
    args.insert(args.end(), coding.begin(), coding.end());
    const char* extension = f.container == Container::QuickTime  ? ".mov"
                            : f.container == Container::Matroska ? ".mkv"
                                                                 : ".mp4";
    return make("sound-lead-" + seconds(f.soundLead) + "-" + std::to_string(f.soundRate) + (f.gap ? "-gap" : "") +
                    extension,
                args);
}

// When the white picture shows, in seconds of the file's clock (ffprobe's
// picture times); NAN without one.
double flashTime(const std::string& path) {
    static int counter = 0;
    const std::string out = folder().file("flash-" + std::to_string(counter++) + ".gray");
    std::string log;
    EXPECT_EQ(testing_support::runCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map", "0:v:0",
                                           "-fps_mode", "passthrough", "-vf", "scale=1:1:flags=area,format=gray",
                                           "-f", "rawvideo", out},
                                          &log),
              0)
        << log;
    const std::string levels = readFile(out);
    const std::vector<std::string> times = perItem(path, "v:0", "frame", "pts_time");
    EXPECT_EQ(levels.size(), times.size()) << path;
    for (size_t i = 0; i < std::min(levels.size(), times.size()); ++i)
        if (uint8_t(levels[i]) > 128) return toDouble(times[i]);
    ADD_FAILURE() << "no white picture in " << path << " (" << levels.size() << " pictures)";
    return NAN;
}

// When the beep starts, in seconds of the file's clock: ffmpeg decodes the
// sound from the file's start (a later first sample preceded by silence), so
// a sample's index counts from the file's start time.
double beepTime(const std::string& path) {
    const double start = toDouble(probe(path, {"-show_entries", "format=start_time", "-of", "default=nw=1:nk=1"}));
    const std::vector<float> samples = decodedMonoSound(path, kRate);
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 0.1f) return start + double(i) / kRate;
    ADD_FAILURE() << "no beep in " << path << " (" << samples.size() << " samples)";
    return NAN;
}

// How late the beep is heard against the flash, in seconds.
double soundLateness(const std::string& path) { return beepTime(path) - flashTime(path); }

struct SyncCase : NamedCase {
    Footage footage;
    OutputKind kind;
    double startTime = -1, endTime = -1;  // the window; -1: the whole footage
};

constexpr Container kMov = Container::QuickTime;

const SyncCase syncCases[] = {
    {{"HalfASecondAheadMp4"}, {0.5}, OutputKind::Mp4},
    {{"HalfASecondAheadMov"}, {0.5}, OutputKind::Mov},
    {{"HalfASecondAheadClipMp4"}, {0.5}, OutputKind::Mp4, 0.6, 2.4},
    {{"HalfASecondAheadFromTheFirstPictureMov"}, {0.5}, OutputKind::Mov, 0, 2},
    {{"FragmentedEightyMsAheadMp4"}, {0.08, Container::FragmentedMp4}, OutputKind::Mp4},
    {{"FragmentedEightyMsAheadClipMp4"}, {0.08, Container::FragmentedMp4}, OutputKind::Mp4, 0.6, 2.4},
    {{"FragmentedEightyMsAheadFromTheFirstPictureMp4"}, {0.08, Container::FragmentedMp4}, OutputKind::Mp4, 0, 2},
    {{"OneBlockAheadMp4"}, {kBlock}, OutputKind::Mp4},
    {{"HalfABlockAheadMp4"}, {kBlock / 2}, OutputKind::Mp4},
    {{"ThreeTenthsBehindMp4"}, {-0.3}, OutputKind::Mp4},
    {{"ThreeTenthsBehindClipMov"}, {-0.3}, OutputKind::Mov, 0.6, 2.4},
    // A rate the AAC encoder refuses: the sound is resampled on its way.
    {{"HalfASecondAheadResampledMp4"}, {0.5, kMov, 37800}, OutputKind::Mp4},
    // A gap in the sound before the beep: silence across it.
    {{"GapInTheSoundMp4"}, {0.5, Container::Matroska, kRate, true}, OutputKind::Mp4},
    {{"GapInTheSoundClipMov"}, {0, Container::Matroska, kRate, true}, OutputKind::Mov, 0.2, 2.4},
};

}  // namespace

using TranscoderSoundSync = TranscoderCaseTest<SyncCase>;

TEST_P(TranscoderSoundSync, TheBeepOnTheFlashStaysOnItInTheRender) {
    const SyncCase& c = GetParam();
    const std::string input = markedFootage(c.footage);
    // The footage itself: the sound starts where asked against the pictures,
    // and its beep is on its flash.
    const double lead =
        toDouble(streamInfo(input, "v:0")["start_time"]) - toDouble(streamInfo(input, "a:0")["start_time"]);
    // (AAC's first block, silence the encoder puts first, adds to the lead.)
    const bool aac = c.footage.container == Container::FragmentedMp4;
    EXPECT_GT(lead, c.footage.soundLead - 0.001) << input;
    EXPECT_LT(lead, c.footage.soundLead + (aac ? kBlock : 0) + 0.001) << input;
    const double inFile = soundLateness(input);
    ASSERT_LT(std::fabs(inFile), 0.5 / kFps) << "the footage's own beep is " << inFile * 1000 << " ms late";

    RenderSettings settings;
    settings.startTime = c.startTime;
    settings.endTime = c.endTime;
    const Rendered r = render(c.kind, input, std::string("sync.") + kindName(c.kind), settings);
    ASSERT_TRUE(r.loaded) << r.loadError;
    EXPECT_TRUE(r.error.empty()) << r.error;
    ASSERT_FALSE(r.log.frames.empty());

    const double rendered = soundLateness(r.path);
    // Within one picture's time, and no worse than the footage (an AAC
    // block's edge may move a beep's first loud sample by a few samples).
    EXPECT_LT(std::fabs(rendered), 1 / kFps) << "the beep is " << rendered * 1000 << " ms late in the render";
    EXPECT_LE(std::fabs(rendered), std::fabs(inFile) + 0.001)
        << "the beep is " << rendered * 1000 << " ms late in the render, " << inFile * 1000 << " ms in the footage";
    // The first picture's sound starts with it: nothing from before it.
    const double soundStart = toDouble(streamInfo(r.path, "a:0")["start_time"]);
    const double pictureStart = toDouble(streamInfo(r.path, "v:0")["start_time"]);
    EXPECT_NEAR(soundStart, pictureStart, 0.001);
    // And the sound lasts as long as the pictures (the footage's sound ends
    // with its last picture), give or take an AAC block's padding.
    const double soundLength = toDouble(streamInfo(r.path, "a:0")["duration"]);
    const double pictureLength = toDouble(streamInfo(r.path, "v:0")["duration"]);
    EXPECT_NEAR(soundLength, pictureLength, kBlock + 0.001);
    std::printf("sound %.1f ms late in the footage, %.1f ms in the render; %.3f s of sound for %.3f s of pictures\n",
                inFile * 1000, rendered * 1000, soundLength, pictureLength);
}

INSTANTIATE_TEST_SUITE_P(Lead, TranscoderSoundSync, ::testing::ValuesIn(syncCases), CaseName());
