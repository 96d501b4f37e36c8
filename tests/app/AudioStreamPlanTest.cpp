// Which device and which rates the audio restart tries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioStreamPlan.h"
#include "RecordingSoundBackend.h"

using testing_support::makeSoundDevice;

TEST(AudioStreamPlan, CandidateRatesWithAndWithoutTheDevicesList) {
    struct Row {
        const char* what;
        int requested;
        std::vector<unsigned int> listed;
        std::vector<int> expected;
    };
    const std::vector<Row> rows = {
        {"no list: the fixed chain", 48000, {}, {48000, 44100, 48000, 96000, 192000}},
        {"no list, default rate", 44100, {}, {44100, 44100, 48000, 96000, 192000}},
        {"listed rate first, then the list from 30001 Hz", 48000, {44100, 48000}, {48000, 44100, 48000}},
        {"unlisted rate is not tried", 96000, {44100, 48000}, {44100, 48000}},
        {"a low listed rate is tried first only", 22050, {22050, 48000}, {22050, 48000}},
        {"30000 is below the floor, 30001 not", 32000, {8000, 30000, 30001}, {30001}},
        {"nothing usable", 96000, {8000, 16000}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(candidateSampleRates(row.requested, row.listed), row.expected);
    }
}

// The device by its exact name; an unknown name falls back to the default
// output device (not the last one listed); devices without outputs are never
// chosen; no name or no usable device chooses none (the system's default).
TEST(AudioStreamPlan, DeviceByNameElseTheDefaultOutput) {
    const std::vector<ofSoundDevice> devices = {
        makeSoundDevice(0, "Monitor of Null Output", 0, 2),
        makeSoundDevice(1, "Speakers", 2, 0, true),
        makeSoundDevice(2, "Headphones", 2),
        makeSoundDevice(3, "Microphone", 0, 1),
    };
    struct Row {
        const char* what;
        std::vector<ofSoundDevice> devices;
        std::string name;
        int expectedId;  // -100: none
    };
    const std::vector<Row> rows = {
        {"exact name", devices, "Headphones", 2},
        {"exact name, the default", devices, "Speakers", 1},
        {"names match exactly only", devices, "headphones", 1},
        {"unknown name: the default output", devices, "USB Interface", 1},
        {"a device without outputs is never chosen", devices, "Microphone", 1},
        {"no name: none", devices, "", -100},
        {"empty list: none", {}, "Speakers", -100},
        {"no default flagged: none", {makeSoundDevice(5, "A", 2), makeSoundDevice(6, "B", 2)}, "C", -100},
        {"default flagged without outputs: none",
         {makeSoundDevice(7, "Input", 0, 2, true), makeSoundDevice(8, "Out", 2)}, "C", -100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ofSoundDevice* chosen = chooseOutputDevice(row.devices, row.name);
        EXPECT_EQ(chosen ? chosen->deviceID : -100, row.expectedId);
    }
}

// While nothing but the null output is listed, it stands in for the device
// the user chose, or for the default output when the user chose the default.
TEST(AudioStreamPlan, TheNullOutputStandsInForTheChosenDeviceOrTheDefault) {
    ofSoundDevice nullOutput = makeSoundDevice(-2, "Null output", 2, 0, true);
    struct Row {
        const char* what;
        std::string name;
        bool systemDefault;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"a chosen device", "Headphones", false, "Headphones"},
        {"the system default ticked", "Headphones", true, ""},
        {"the null output's own row", "Null output", false, ""},
        {"no name", "", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(awaitedOutputDeviceName(row.name, nullOutput, row.systemDefault), row.expected);
    }
}
