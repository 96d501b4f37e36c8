// Who may call the listener during a move between a stream's outputs, step
// by step on one thread.
#include <gtest/gtest.h>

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
