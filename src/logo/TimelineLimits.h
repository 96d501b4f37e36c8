#pragma once
// What the core tells a type's clip-placement hook about the footage and the
// logo clip, and the placement it gets back. Times in seconds.

struct TimelineLimitInput {
    // Keep the user's placement (a drag just ended) instead of placing afresh.
    bool keep = false;
    double start = 0;
    double duration = 0;
    double limitA = -1;
    double limitB = -1;
    // Playback position as a fraction 0 to 1.
    double position = 0;
    // Current frame number divided by the frame rate.
    double playhead = 0;
    double videoDuration = 0;
    double fps = 0;
};

struct TimelineLimitOutput {
    double start = 0;
    double duration = 0;
    // Lowest and highest start the clip may be dragged or trimmed to.
    double limitA = -1;
    double limitB = -1;
};
