#pragma once
// What the transcoder's parts hand one another, by value: the footage's
// facts the output is made for, the sound format the output takes, a decoded
// picture or sound block with its time, and the layout a drawn picture is
// read back in. The buffers they point into belong to the part that made them
// and stay valid until its next step.
#include <cstdint>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

// The opened footage, as the output needs it.
struct SourceInfo {
    int width = 0, height = 0;
    AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
    AVRational videoTimeBase{1, 25};
    AVRational frameRate{25, 1};
    double origin = 0;  // source time that becomes 0 in the output
    // The footage's sound; soundLayout is valid while the footage is open.
    bool hasSound = false;
    int soundRate = 0;
    const AVChannelLayout* soundLayout = nullptr;
};

// The sound the output encodes: what each block is resampled to. The layout
// is copied by whoever keeps it.
struct SoundFormat {
    bool present = false;  // the output has a sound stream
    int rate = 48000;
    int channels = 2;
    const AVChannelLayout* layout = nullptr;
    // The encoder took the footage's channels in order, not by their names.
    bool byChannelOrder = false;
};

// A decoded picture inside the window, BGRA with rows padded for the scaler,
// the bottom row first (as a framebuffer holds rows), and its clock.
struct DecodedPicture {
    const uint8_t* bgra = nullptr;
    int rowBytes = 0;
    double time = 0;      // source time in s, rising
    double duration = 0;  // s
};

// A sound block inside the window, interleaved float in the output's format.
struct SoundBlock {
    float* samples = nullptr;
    int frames = 0;
    double time = 0;  // source time in s of the first sample
    // Where the first sample belongs in the output, in sample frames from the
    // origin (below 0: before it).
    int64_t position = 0;
    // The sample position the render's sound must not pass.
    int64_t limit = 0;
};

// How a drawn picture is read back for the encoder.
enum class ReadBackLayout {
    Bgra,    // BGRA rows padded for the output's scaler, bottom row first
    Rgb,     // RGB rows end to end, bottom row first
    Yuv420,  // Y, U and V planes end to end (see YuvPlaneConverter)
};
