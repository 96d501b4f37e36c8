#include "SoundPlacement.h"

#include <algorithm>

SoundPlacement placeSoundBlock(int64_t blockPosition, int frames, int64_t written, int64_t limit, int64_t tolerance) {
    SoundPlacement placement;
    frames = std::max(frames, 0);
    int64_t shift = blockPosition - written;
    // The first sample written is placed exactly; the rest follow on unless
    // they are clearly elsewhere.
    if (written > 0 && shift >= -tolerance && shift <= tolerance) shift = 0;
    if (shift < 0)
        placement.drop = int(std::min<int64_t>(-shift, frames));
    else
        placement.silence = shift;
    const int64_t room = std::max<int64_t>(0, limit - written);
    placement.silence = std::min(placement.silence, room);
    placement.write = int(std::clamp<int64_t>(room - placement.silence, 0, frames - placement.drop));
    return placement;
}
