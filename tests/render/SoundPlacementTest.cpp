// Where each decoded sound block goes in the render's sound track: at its
// footage time, cut to the sample before the window's start, after silence
// across a gap, never past the window's sound limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "SoundPlacement.h"

namespace {

constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();
constexpr int64_t kTolerance = 96;  // 2 ms at 48 kHz

struct PlacementCase {
    const char* name;
    int64_t blockPosition;
    int frames;
    int64_t written;
    int64_t limit;
    SoundPlacement expected;
};

const PlacementCase placementCases[] = {
    // The first blocks of sound that leads the first picture by 0.5 s
    // (24000 samples): whole blocks before it are dropped, the one across it
    // is cut to the sample.
    {"WholeBlockBeforeTheStart", -24000, 1024, 0, kNoLimit, {0, 1024, 0}},
    {"BlockAcrossTheStart", -512, 1024, 0, kNoLimit, {0, 512, 512}},
    {"BlockEndingOnTheStart", -1024, 1024, 0, kNoLimit, {0, 1024, 0}},
    {"BlockOnTheStart", 0, 1024, 0, kNoLimit, {0, 0, 1024}},
    // Sound that starts 0.3 s after the first picture: silence up to it,
    // even one sample.
    {"LateStart", 14400, 1024, 0, kNoLimit, {14400, 0, 1024}},
    {"LateStartByOneSample", 1, 1024, 0, kNoLimit, {1, 0, 1024}},
    // Blocks that follow on, or nearly (millisecond timestamps).
    {"FollowsOn", 1024, 1024, 1024, kNoLimit, {0, 0, 1024}},
    {"EarlyWithinTolerance", 1024 - 48, 1024, 1024, kNoLimit, {0, 0, 1024}},
    {"LateWithinTolerance", 1024 + 96, 1024, 1024, kNoLimit, {0, 0, 1024}},
    // A gap in the sound (a lost block): silence across it.
    {"Gap", 3072, 1024, 2048, kNoLimit, {1024, 0, 1024}},
    // Sound that overlaps what was written (timestamps stepping back): the
    // part already covered is dropped.
    {"Overlap", 1024, 1024, 1536, kNoLimit, {0, 512, 512}},
    {"OverlapWhole", 0, 1024, 4096, kNoLimit, {0, 1024, 0}},
    // The window's sound limit cuts the block, then the silence, then both.
    {"LimitCutsTheBlock", 1000, 1024, 1000, 1500, {0, 0, 500}},
    {"LimitCutsTheSilence", 2000, 1024, 1000, 1500, {500, 0, 0}},
    {"LimitReached", 1500, 1024, 1500, 1500, {0, 0, 0}},
    {"LimitAfterADrop", -200, 1024, 0, 500, {0, 200, 500}},
    {"EmptyBlock", 0, 0, 0, kNoLimit, {0, 0, 0}},
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }

class SoundPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

}  // namespace

TEST_P(SoundPlacementTable, PlacesTheBlockByItsTime) {
    const PlacementCase& c = GetParam();
    const SoundPlacement placed = placeSoundBlock(c.blockPosition, c.frames, c.written, c.limit, kTolerance);
    EXPECT_EQ(placed.silence, c.expected.silence);
    EXPECT_EQ(placed.drop, c.expected.drop);
    EXPECT_EQ(placed.write, c.expected.write);
    // What is written lands where the block's samples belong, unless it follows on within the tolerance.
    const bool followsOn = c.written > 0 && std::llabs(c.blockPosition - c.written) <= kTolerance;
    if (placed.write > 0 && !followsOn) {
        EXPECT_EQ(c.written + placed.silence, c.blockPosition + placed.drop);
    }
}

INSTANTIATE_TEST_SUITE_P(Block, SoundPlacementTable, ::testing::ValuesIn(placementCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });
