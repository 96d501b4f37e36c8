#pragma once
// Where the footage player's playback stands between a seek, the end of the
// file and a loop's rewind, as one value that every thread moves along the
// same transitions. The transitions are a pure function; PlaybackState applies
// them atomically, so two threads acting on the same stage never both win.
#include <atomic>
#include <cstdint>

enum class PlaybackStage : uint8_t {
    Decoding,    // the file is read; sound and pictures still to come
    SoundEnded,  // the sound track ended before the pictures: the clock runs on silently
    AtEnd,       // every picture up to the end is decoded; the clock has yet to reach it
    Ended,       // at the end, and the end has been acted on (or set aside by a new position)
    Rewinding,   // looping: the decoder rewinds once the queued sound has played out
    Seeking,     // a seek decodes, or one is owed before playback resumes: the
                 // sound callback delivers nothing meanwhile
};

enum class PlaybackEvent : uint8_t {
    SeekStarted,        // decoder thread, at the start of a seek
    SeekEnded,          // decoder thread, however the seek ended
    SoundRanOut,        // decoder thread: no sound within a whole ring of pictures
    FileEnded,          // decoder thread: read and drained to the end of the file
    ClockReachedEnd,    // the thread that runs the clock: it stands at the end of the file
    PositionRequested,  // main thread: a new position was asked for
    RewindStarted,      // decoder thread: a loop's rewind is under way
    Unloaded,           // main thread, with no other thread running
    ShownFromRing,      // decoder thread: a new position was shown from the ring, the decoder
                        // left where it stands
    SoundLeftBehind,    // decoder thread: that position lies before the queued sound; the
                        // seek that reads the sound from there is owed
};

struct PlaybackStep {
    PlaybackStage stage = PlaybackStage::Decoding;
    bool stopPlaying = false;  // the clock reached the end of a file that doesn't loop
};

PlaybackStep nextPlaybackStage(PlaybackStage stage, PlaybackEvent event, bool loop);

// No more sound comes before the next seek.
bool soundHasEnded(PlaybackStage stage);
// Every picture up to the end of the file is decoded.
bool fileHasEnded(PlaybackStage stage);

class PlaybackState {
public:
    PlaybackStage get() const { return stage.load(); }
    // Moves the stage on by event and returns the step taken.
    PlaybackStep apply(PlaybackEvent event, bool loop = false);

private:
    std::atomic<PlaybackStage> stage{PlaybackStage::Decoding};
};
