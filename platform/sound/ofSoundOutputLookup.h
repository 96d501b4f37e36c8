#pragma once
// Which listed device a stream that asks for an output device plays on.
#include <vector>

#include "ofSoundDevice.h"

// The listed output device that `wanted` names: by its name when it has one
// (a device's place in the list may change while it is away), else by its id;
// without a device, or with the default id and no name, the default output
// (the first output when none is flagged). Null when none is listed; devices
// without output channels never count.
const ofSoundDevice* ofFindListedOutput(const std::vector<ofSoundDevice>& devices, const ofSoundDevice* wanted);
