#pragma once
// One audio stream: the listener's audioOut fills every output block on the
// audio thread. A machine without any output device gets the "Null output"
// device, which keeps calling audioOut at the block rate and discards the sound.
// When the device of a running stream fails (its sound server killed, the card
// pulled out), the null output stands in at the stream's rate and block size,
// so everything clocked by audioOut keeps real time, and the stream goes back
// to the device on its own once it can be opened again, without a pause in
// the calls of audioOut (the null output plays on until the device asks for
// blocks at its own pace). A stream that opens
// while no output device is listed at all (its sound server not started yet)
// starts on the null output the same way and moves to the device it asked for
// (or the default output) once that is listed.
#include <memory>
#include <vector>

#include "ofBaseApp.h"
#include "ofSoundBackend.h"
#include "ofSoundDevice.h"
#include "ofSoundStreamSettings.h"

class ofSoundStream {
public:
    ofSoundStream();
    ~ofSoundStream();
    ofSoundStream(ofSoundStream&& other) noexcept;
    ofSoundStream& operator=(ofSoundStream&& other) noexcept;
    ofSoundStream(const ofSoundStream&) = delete;
    ofSoundStream& operator=(const ofSoundStream&) = delete;

    // The devices of an audio system; the "Null output" device alone when it has no output device.
    std::vector<ofSoundDevice> getDeviceList(ofSoundDevice::Api api = ofSoundDevice::Api::DEFAULT) const;

    // The output device the next setup(app, ...) opens (its deviceID from the list).
    void setDeviceID(int deviceID);
    // Likewise, by the device's record: one with a name is found by its name,
    // also when it is not listed yet (its id then does not matter).
    void setDevice(const ofSoundDevice& device);

    // Opens and starts the stream; true only when it runs. A running stream is closed first.
    bool setup(const ofSoundStreamSettings& settings);
    bool setup(ofBaseApp* app, int outChannels, int inChannels, int sampleRate, int bufferSize, int numBuffers);

    // Stops the stream; no listener call runs after it returns.
    void close();

    bool isRunning() const;
    // Whether the null output stands in for the chosen device, which failed or is not listed yet.
    bool isStandingIn() const;
    // Why the last setup failed when it was for a thread that could not
    // start (the process is at its limit of processes): the stream cannot
    // play at any rate until threads are to be had. Empty otherwise.
    std::string getThreadFailure() const;
    // The rate and block size actually opened (0 while closed).
    int getSampleRate() const;
    int getBufferSize() const;
    int getNumOutputChannels() const;
    int getNumInputChannels() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
