// The audio output: (re)opening the stream with the audio settings panel's
// choices, and mixing every block on the audio thread.
#include "AudioStreamPlan.h"
#include "ofApp.h"
#include "ofxSystemUtils.h"

namespace {

constexpr const char* restartMessage = "audiostream-restart";
constexpr int outChannels = 2;
constexpr int inChannels = 0;
constexpr int defaultNumBuffers = 4;
constexpr int defaultSampleRate = 44100;
constexpr int defaultBufferSize = 512;

// The application's members as the mixer's sources; made per block on the audio thread.
class AppAudioSources : public AudioMixSources {
public:
    explicit AppAudioSources(ofApp& app) : app(app) {}

    void renderDoneSoundOut(float* buffer, int frames, int channels) override {
        app.renderDoneSound.audioOut(buffer, frames, channels);
    }
    bool renderRunning() override { return app.transcoder.isLoaded(); }
    bool soundOn() override { return app.bottomPanel && app.bottomPanel->soundButton->sharedSelected(); }
    double footageDuration() override { return double(app.footage.getDurationMs()) / 1000.0; }
    void setFootageVolume(float volume) override { app.footage.setVolume(volume); }
    ofxFlimVideoPlayer::AudioClock footageOut(float* buffer, int frames, int channels) override {
        return app.footage.audioOut(buffer, frames, channels);
    }
    int footageFrame() override { return app.footage.getCurrentFrame(); }
    double footageFps() override { return app.footage.getFps(); }
    bool footagePlaying() override { return app.footage.getIsPlaying(); }
    double clipStart() override { return app.clip ? app.clip->start.load() : 0.0; }
    void logoOut(float* buffer, int frames, int channels, int64_t position) override {
        app.previewRenderer.audioOut(buffer, frames, channels, position);
    }
    void setTimeline(double duration, double position, bool playing) override {
        if (!app.bottomPanel) return;
        Timeline& timeline = *app.bottomPanel->timeline;
        timeline.duration = duration;
        timeline.position = position;
        timeline.playing = playing;
    }

private:
    ofApp& app;
};

}  // namespace

bool ofApp::restartAudioStream() {
    ofLogPlain(OF_LOG_NOTICE, "ofApp") << audio_stream_plan::messages::closing;
    soundStream.close();
    ofLogPlain(OF_LOG_NOTICE, "ofApp") << audio_stream_plan::messages::recreating;
    soundStream = ofSoundStream();
    ofLogPlain(OF_LOG_NOTICE, "ofApp") << audio_stream_plan::messages::opening;

    std::vector<ofSoundDevice> devices;
    const ofSoundDevice* device = nullptr;
    if (audioConfig && !audioConfig->deviceName.empty()) {
        devices = ofSoundStream().getDeviceList();
        device = chooseOutputDevice(devices, audioConfig->deviceName);
    }

    int numBuffers = defaultNumBuffers, rate = defaultSampleRate, bufferSize = defaultBufferSize;
    if (audioConfig) {
        numBuffers = audioConfig->numBuffersSelect->getSelectedValueOr(defaultNumBuffers);
        rate = audioConfig->sampleRateSelect->getSelectedValueOr(defaultSampleRate);
        bufferSize = audioConfig->bufferSizeSelect->getSelectedValueOr(defaultBufferSize);
    }

    std::vector<unsigned int> deviceRates;
    if (device) {
        if (device->deviceID == ofSoundDevice::NULL_OUTPUT_ID) {
            // Nothing else is listed (no sound server yet): the stream stands
            // in for the device wanted and moves to it once it is listed.
            const std::string awaited = awaitedOutputDeviceName(audioConfig->deviceName, *device,
                                                                audioConfig->systemDefaultCheckbox->selected);
            if (!awaited.empty()) {
                ofSoundDevice wanted;
                wanted.name = awaited;
                soundStream.setDevice(wanted);
            }
        } else {
            soundStream.setDeviceID(device->deviceID);
        }
        deviceRates = device->sampleRates;
    }

    bool opened = false;
    for (int candidate : candidateSampleRates(rate, deviceRates)) {
        if (soundStream.setup(this, outChannels, inChannels, candidate, bufferSize, numBuffers)) {
            opened = true;
            break;
        }
        // No rate opens without a thread to play on, and the settings are not at fault.
        if (!soundStream.getThreadFailure().empty()) break;
    }
    if (!opened) {
        const std::string noThread = soundStream.getThreadFailure();
        if (noThread.empty()) {
            ofSystemAlertDialog(audio_stream_plan::messages::failureAlert);
            return false;
        }
        const std::string text = audio_stream_plan::messages::noThreadBefore + noThread +
                                 audio_stream_plan::messages::noThreadAfter;
        ofLogError("ofApp") << text;
        // No thread for the sound means none for a dialog's library either:
        // the window itself says it.
        if (noticeBar) noticeBar->tell(text);
        else ofSystemAlertDialog(text);
        return false;
    }

    {
        // The stream already runs: the rate and the render-done sound change
        // only while audioOut leaves them alone.
        std::unique_lock<std::mutex> hold = holdAudioSources();
        sampleRate = soundStream.getSampleRate();
        footage.setupAudioOut(outChannels, sampleRate);
        renderDoneSound.setupAudioOut(outChannels, sampleRate);
    }
    ofLogPlain(OF_LOG_NOTICE, "ofApp") << audio_stream_plan::messages::openedRate << sampleRate;
    // Decodes the audio logo whole and hands it over in one swap.
    previewRenderer.setupAudioOut(sampleRate);
    ofLogPlain(OF_LOG_NOTICE, "ofApp") << audio_stream_plan::messages::restarted;
    return true;
}

void ofApp::gotMessage(ofMessage msg) {
    if (msg.message != restartMessage) return;
    if (audioConfig) audioConfig->saveToFile(ofxToWritableDataPath("settings.txt"));
    if (!restartAudioStream()) return;
    if (root) root->showPopupMenu(nullptr, nullptr, 0, 0, kui::H_ALIGN_LEFT, kui::V_ALIGN_TOP);
}

void ofApp::audioOut(float* output, int bufferSize, int nChannels) {
    std::unique_lock<std::mutex> hold(audioSourcesGuard, std::try_to_lock);
    if (!hold.owns_lock()) return;
    AppAudioSources sources(*this);
    mixAudioBlock(sources, output, bufferSize, nChannels, sampleRate);
}
