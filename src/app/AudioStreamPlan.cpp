/*
 * Pure planning helpers for reopening the audio stream. They pick the output device, give the
 * awaited name the null output stands for, and order the sample rates to try. They also hold the
 * long alert texts.
 */
#include "AudioStreamPlan.h"

#include <algorithm>

namespace {
// Listed device rates below this are never tried, unless a rate equals the asked one.
constexpr int lowestListedRate = 30001;
constexpr int fallbackRates[] = {44100, 48000, 96000, 192000};
}  // namespace

const ofSoundDevice* chooseOutputDevice(const std::vector<ofSoundDevice>& devices, const std::string& deviceName) {
    // An empty saved name gives null straight away, even if a default output exists.
    if (deviceName.empty()) return nullptr;
    const ofSoundDevice* fallback = nullptr;
    for (const ofSoundDevice& device : devices) {
        if (device.outputChannels == 0) continue;
        // An exact name match returns at once, even when a default output came earlier in the
        // list. Otherwise the first default output with output channels is kept.
        if (device.name == deviceName) return &device;
        if (device.isDefaultOutput && !fallback) fallback = &device;
    }
    return fallback;
}

std::string awaitedOutputDeviceName(const std::string& deviceName, const ofSoundDevice& nullOutput,
                                    bool useSystemDefault) {
    // Empty means "wait for the default output". This applies when the system default is ticked or
    // the saved name is the null output's own.
    if (useSystemDefault || deviceName == nullOutput.name) return {};
    return deviceName;
}

std::vector<int> candidateSampleRates(int requestedRate, const std::vector<unsigned int>& deviceRates) {
    std::vector<int> rates;
    // With no list, the asked rate leads and duplicates are kept: asking for 48000 gives 48000,
    // 44100, 48000, 96000, 192000.
    if (deviceRates.empty()) {
        rates.push_back(requestedRate);
        rates.insert(rates.end(), std::begin(fallbackRates), std::end(fallbackRates));
        return rates;
    }
    // A negative request is searched as 0 and never added. With the list 22050, 44100, 48000 and a
    // request of 22050, the result is 22050, 44100, 48000: the asked rate goes in below 30001
    // because it is listed.
    const bool listed = std::find(deviceRates.begin(), deviceRates.end(), unsigned(std::max(0, requestedRate))) !=
                        deviceRates.end();
    if (listed && requestedRate > 0) rates.push_back(requestedRate);
    for (unsigned int rate : deviceRates) {
        if (rate >= unsigned(lowestListedRate)) rates.push_back(int(rate));
    }
    return rates;
}

namespace audio_stream_plan::messages {
const char* const failureAlert =
    "Velmar TVC Application could not recognize your current audio setting. \n"
    "\n"
    "Please adjust the audio settings in the application as follows:\n"
    "1) Click on the button \"Audio-Setup\" (sidebar) and and deselect the checkbox \"Use system default\"\n"
    "2) Choose the appropriate sample rate (mostly 44100 or 48000).\n"
    "3) Choose the appropriate buffer size (mostly 512 or 1024).\n"
    "4) Choose the appropriate audio device (For Mac usually \"Apple Inc.: Built-in Output\" / For Windows usually "
    "\"Loudspeakers (Vendor name)\"). If you use an external soundcard, choose this device from the list.\n"
    "5) Click on the button \"Apply\" below.\n"
    "\n"
    "If the problem persists (e.g. if you don't see the timeline below the video), repeat steps 1) to 5) and try "
    "different values.\n"
    "For further help please read the VelmarLogo Integrations Manual.";
const char* const noThreadAfter =
    ".\n\nThis user runs as many processes as the system allows. Close other programs, then click on the button "
    "\"Apply\" in the Audio-Setup to try again.";
}  // namespace audio_stream_plan::messages
