// The audio logo: decoded whole ahead of use on the main thread, mixed into
// sound blocks on the audio thread (preview) or the main thread (render).
#include <algorithm>
#include <atomic>
#include <memory>

#include "Helpers.h"
#include "VelmarLogoRenderer.h"
#include "ofSoundBuffer.h"
#include "ofxFlimAudioPlayer.h"

namespace {

constexpr int decodeChunkFrames = 512;
constexpr int logoChannels = 2;
constexpr int maxEmptyPulls = 100000;

// The whole file at `rate` as interleaved stereo floats; empty when the file
// can't be read (the player reports why).
void decodeInto(ofSoundBuffer& logo, const std::string& path, int rate) {
    // The player carries its own sample buffer; too large for the stack of a
    // thread with a small one.
    auto player = std::make_unique<ofxFlimAudioPlayer>();
    player->setupAudioOut(logoChannels, rate);
    player->load(path, true);
    float chunk[decodeChunkFrames * logoChannels];
    ofSoundBuffer piece;
    // A pull may return nothing before the end (in a container with pictures
    // the player skips their packets first); only the end of the file, where
    // the player stops, ends the decode. The cap on empty pulls in a row only
    // guards against a file that never yields a sample nor ends.
    int emptyPulls = 0;
    while (player->isPlaying() && emptyPulls < maxEmptyPulls) {
        const int got = player->audioOut(chunk, decodeChunkFrames, logoChannels);
        if (got < 1) {
            ++emptyPulls;
            continue;
        }
        emptyPulls = 0;
        piece.copyFrom(chunk, size_t(got), logoChannels, rate);
        logo.append(piece);
    }
    player->unload();
}

}  // namespace

void VelmarLogoRenderer::setupAudioOut(int rate) {
    sampleRate = rate;
    auto logo = std::make_shared<ofSoundBuffer>();
    logo->clear();
    logo->setSampleRate(rate);
    logo->setNumChannels(logoChannels);
    // Without a sound device the rate can be 0: nothing to decode at.
    const std::string& file = config().audioLogoFile;
    if (rate > 0 && !file.empty()) decodeInto(*logo, kui::Helpers::kuiPath(file), rate);

    std::shared_ptr<ofSoundBuffer> previous = std::atomic_exchange(&audioLogo, std::shared_ptr<ofSoundBuffer>(logo));
    // A buffer the audio thread still holds is freed here later, never there:
    // returning a large block to the system can stall a real-time thread.
    if (previous) retiredAudioLogos.push_back(std::move(previous));
    retiredAudioLogos.erase(std::remove_if(retiredAudioLogos.begin(), retiredAudioLogos.end(),
                                           [](const std::shared_ptr<ofSoundBuffer>& b) { return b.use_count() == 1; }),
                            retiredAudioLogos.end());
}

void VelmarLogoRenderer::audioOut(float* buffer, int frames, int channels, int64_t position) {
    // One snapshot for the whole block: the main thread may swap in another buffer meanwhile.
    const std::shared_ptr<ofSoundBuffer> logo = std::atomic_load(&audioLogo);
    if (!logo || !buffer || frames <= 0 || channels <= 0) return;
    if (logo->size() < logo->getNumChannels()) return;
    const int rate = logo->getSampleRate();
    if (rate <= 0) return;

    // Frames before the clip start (a negative position) keep the footage as it is.
    const int64_t firstInClip = std::clamp<int64_t>(-position, 0, frames);
    const double fadeFrames = 2.0 * double(rate);
    for (int64_t i = firstInClip; i < frames; ++i) {
        const double gain = std::max(0.0, 1.0 - double(position + i) / fadeFrames);
        const float g = float(gain);
        float* frame = buffer + i * channels;
        for (int c = 0; c < channels; ++c) frame[c] *= g;
    }

    const int64_t length = int64_t(logo->getNumFrames());
    const int64_t from = position + firstInClip;
    if (from >= length) return;
    const int64_t count = std::min<int64_t>(length - from, frames - firstInClip);
    logo->addTo(buffer + firstInClip * channels, size_t(count), size_t(channels), size_t(from), false);
}
