/*
 * Scans the list once and skips devices with no output channels. It returns the first match by
 * name or id, or else the flagged default output, or else the first output.
 */
#include "ofSoundOutputLookup.h"

const ofSoundDevice* ofFindListedOutput(const std::vector<ofSoundDevice>& devices, const ofSoundDevice* wanted) {
    // A record with no name and a negative id, such as DEFAULT_ID, asks for any output.
    const bool anyOutput = !wanted || (wanted->name.empty() && wanted->deviceID < 0);
    const ofSoundDevice* firstOutput = nullptr;
    for (const ofSoundDevice& device : devices) {
        if (device.outputChannels == 0) continue;
        if (anyOutput) {
            if (device.isDefaultOutput) return &device;
            if (!firstOutput) firstOutput = &device;
        } else if (wanted->name.empty() ? device.deviceID == wanted->deviceID : device.name == wanted->name) {
            return &device;
        }
    }
    return firstOutput;
}
