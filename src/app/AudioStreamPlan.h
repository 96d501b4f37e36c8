#pragma once
// How the audio stream is (re)opened: which output device, which sample rates
// in which order, and the texts the restart shows. Pure functions; the
// application object does the opening (ofAppAudio.cpp).
//
// Device: the one whose name equals the saved name exactly; when no device
// has that name, the default output device; never a device without output
// channels. No saved name, or no usable device: none (the stream opens the
// system's default output).
//
// While no output device is listed, the null output is the only one and is
// chosen; it stands in for the device the user wants until that is listed:
// the one named in the settings, or the default output when "Use system
// default" is ticked or the name is the null output's own (the only row the
// user could pick).
//
// Rates: with the device's rate list, the asked rate when the list has it,
// then every listed rate of at least 30001 Hz in list order; without a list,
// the asked rate, then 44100, 48000, 96000 and 192000.
#include <string>
#include <vector>

#include "ofSoundDevice.h"

// Null when no device is to be chosen.
const ofSoundDevice* chooseOutputDevice(const std::vector<ofSoundDevice>& devices, const std::string& deviceName);

// The name of the device the null output stands in for; empty for the default output.
std::string awaitedOutputDeviceName(const std::string& deviceName, const ofSoundDevice& nullOutput,
                                    bool useSystemDefault);

std::vector<int> candidateSampleRates(int requestedRate, const std::vector<unsigned int>& deviceRates);

// Texts of the restart. Users and the console see them unchanged.
namespace audio_stream_plan::messages {
inline constexpr const char* closing = "closing stream ...";
inline constexpr const char* recreating = "destroy&recreate stream ...";
inline constexpr const char* opening = "opening stream ...";
inline constexpr const char* openedRate = "sample rate after opening device: ";
inline constexpr const char* restarted = "restarted stream";
// The alert when no rate opens.
extern const char* const failureAlert;
// The alert and log line when the stream has no thread to play on: this, the
// reason, then noThreadAfter.
inline constexpr const char* noThreadBefore = "The program runs without sound: ";
extern const char* const noThreadAfter;
}  // namespace audio_stream_plan::messages
