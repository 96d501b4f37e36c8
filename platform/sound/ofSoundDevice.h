#pragma once
// One audio device as the sound system lists it.
#include <ostream>
#include <string>
#include <vector>

class ofSoundDevice {
public:
    // The audio system a device belongs to; DEFAULT is the first one that has devices.
    enum class Api { UNSPECIFIED = 0, DEFAULT = 1, ALSA = 2, PULSE = 3, JACK = 4 };

    // The device a stream opens when none was chosen.
    static constexpr int DEFAULT_ID = -1;
    // The stand-in output of a machine without any real output device.
    static constexpr int NULL_OUTPUT_ID = -2;

    Api api = Api::UNSPECIFIED;
    std::string name;
    int deviceID = 0;
    unsigned int inputChannels = 0;
    unsigned int outputChannels = 0;
    bool isDefaultInput = false;
    bool isDefaultOutput = false;
    std::vector<unsigned int> sampleRates;
};

inline std::ostream& operator<<(std::ostream& out, const ofSoundDevice& device) {
    return out << "[" << device.deviceID << "] " << device.name << " [in:" << device.inputChannels
               << " out:" << device.outputChannels << "]" << (device.isDefaultOutput ? " (default out)" : "");
}
