#pragma once
// One render request, as the export dialog sends it and the render queue
// keeps it. Plain data: copied into the queue and read when the render starts.
#include <string>

struct RenderConfig {
    // "h264" (MP4, H.264 video), "animation" (MOV, QuickTime Animation video)
    // or "tiff" (a folder of numbered TIFF images).
    std::string format;
    // No footage, cleared to transparent; applied to image sequences only.
    bool transparentBackground = false;
    // Only the span of the logo clip.
    bool clipOnly = false;
    // Whether the output is meant to carry sound; decides the automatic name only.
    bool withAudio = true;
    // Name the output automatically instead of asking with a save dialog.
    bool autoName = false;
    // Video bitrate in megabits per second; 0 where the format has none.
    int bitrate = 0;
};

// What a render asked for waits for before it can start: nothing, the fill
// of the claim it draws, or the footage's end, still being read after the load.
enum class RenderWait { nothing, claim, footageEnd };
