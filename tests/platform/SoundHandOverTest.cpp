// Who may call the listener during a move between a stream's outputs, step
// by step on one thread, and what the card plays meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReturningSoundDevice.h"
#include "ofSoundHandOver.h"

using Output = ofSoundHandOver::Output;

TEST(SoundHandOver, TheDeviceTakesOverOnlyWhenHandedToAndOnlyWithABlockAtItsPace) {
    ofSoundHandOver handOver;
    handOver.feed(Output::STAND_IN);
    // Not handed to yet: the device's blocks stay silent, whatever their pace.
    EXPECT_FALSE(handOver.enter(Output::DEVICE, true));
    ASSERT_TRUE(handOver.enter(Output::STAND_IN));
    handOver.leave();

    handOver.handToDevice();
    // A block of the run that fills its buffers does not take over.
    EXPECT_FALSE(handOver.enter(Output::DEVICE, false));
    EXPECT_EQ(handOver.feeding(), Output::STAND_IN);
    // The stand-in is inside: the device's block stays silent and takes nothing over.
    ASSERT_TRUE(handOver.enter(Output::STAND_IN));
    EXPECT_FALSE(handOver.enter(Output::DEVICE, true));
    handOver.leave();
    EXPECT_EQ(handOver.feeding(), Output::STAND_IN);

    // A block at its pace takes over; from then on the stand-in's stay silent.
    ASSERT_TRUE(handOver.enter(Output::DEVICE, true));
    EXPECT_EQ(handOver.feeding(), Output::DEVICE);
    EXPECT_FALSE(handOver.enter(Output::STAND_IN)) << "two outputs inside the listener at once";
    handOver.leave();
    EXPECT_FALSE(handOver.enter(Output::STAND_IN));
    ASSERT_TRUE(handOver.enter(Output::DEVICE, false));
    handOver.leave();

    // The device fails: the stand-in feeds again, and the device's blocks
    // take nothing back until it is handed to once more.
    handOver.feed(Output::STAND_IN);
    EXPECT_FALSE(handOver.enter(Output::DEVICE, true));
    ASSERT_TRUE(handOver.enter(Output::STAND_IN));
    handOver.leave();

    // Closed: nobody feeds.
    handOver.feed(Output::NONE);
    EXPECT_FALSE(handOver.enter(Output::DEVICE, true));
    EXPECT_FALSE(handOver.enter(Output::STAND_IN));
}

namespace {

using returning_device::describeBlock;
using returning_device::kBlock;

// One block of the returning device: what the card got back, and whether the
// null output still fed the listener after it.
struct RenderedBlock {
    std::vector<float> samples;
    bool standInFeedsAfter = false;
};

}  // namespace

// A device that comes back fills its buffers with a run of blocks while the
// null output still feeds the listener. The blocks that may not enter the
// listener go to the card as silence, never as what its buffer held before
// (the scripted device's buffers start out full of other samples); once the
// device took over, its blocks carry the listener's sound.
TEST(SoundHandOverThreads, TheReturningDevicesBlocksThatMayNotEnterTheListenerAreSilent) {
    returning_device::ReturningDevice stream;
    ASSERT_TRUE(stream.standInThenListTheDevice()) << stream.log.text();
    std::vector<RenderedBlock> run;
    for (int i = 0; i < 8; ++i) {
        RenderedBlock block;
        block.samples = stream.sound->renderBlock(kBlock);
        block.standInFeedsAfter = stream.failover.isStandingIn();
        run.push_back(std::move(block));
    }
    // The first blocks of a run never take over, whatever the machine's pace.
    ASSERT_TRUE(run[0].standInFeedsAfter);
    for (size_t i = 0; i < run.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i) + " of the run");
        // The null output still feeding after it: the block did not enter the listener.
        EXPECT_EQ(describeBlock(run[i].samples), run[i].standInFeedsAfter ? "silence" : "the listener's sound");
    }
    ASSERT_TRUE(stream.deviceTakesOverAtItsPace()) << "the device never took the listener over";
    EXPECT_EQ(describeBlock(stream.sound->renderBlock(kBlock)), "the listener's sound");
}
