#pragma once
// Where a decoded sound block goes in the render's sound track. Every sample
// is placed at its footage time, as the pictures are: sound before the
// window's start (the first picture for a whole render) is cut to the
// sample, a gap before a block or a late start is filled with silence, and
// nothing passes the window's sound limit. Positions are sample frames at
// the output rate, counted from the window's start.
#include <cstdint>

struct SoundPlacement {
    int64_t silence = 0;  // silent sample frames written before the block
    int drop = 0;         // the block's first sample frames, left out
    int write = 0;        // the block's sample frames written after those
};

// blockPosition: where the block's first sample belongs; frames: its length;
// written: sample frames written so far (where the next one goes); limit:
// the position the sound must not pass. Once sound is written, a block
// within tolerance of where it ends follows on without a cut or a gap, so
// timestamps rounded by the container (to the millisecond in Matroska) do
// not chop the sound.
SoundPlacement placeSoundBlock(int64_t blockPosition, int frames, int64_t written, int64_t limit, int64_t tolerance);
