#include "ofSoundStreamSettings.h"

void ofSoundStreamSettings::setOutDevice(const ofSoundDevice& device) {
    outDevice = device;
    // A device belongs to one audio system; the stream opens it there.
    if (device.api != ofSoundDevice::Api::UNSPECIFIED) api = device.api;
}

const ofSoundDevice* ofSoundStreamSettings::getOutDevice() const { return outDevice ? &*outDevice : nullptr; }

void ofSoundStreamSettings::setInDevice(const ofSoundDevice& device) {
    inDevice = device;
    if (device.api != ofSoundDevice::Api::UNSPECIFIED) api = device.api;
}

const ofSoundDevice* ofSoundStreamSettings::getInDevice() const { return inDevice ? &*inDevice : nullptr; }
