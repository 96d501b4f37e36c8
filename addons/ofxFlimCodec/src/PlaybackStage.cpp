#include "PlaybackStage.h"

PlaybackStep nextPlaybackStage(PlaybackStage stage, PlaybackEvent event, bool loop) {
    using S = PlaybackStage;
    PlaybackStep step{stage, false};
    switch (event) {
        case PlaybackEvent::SeekStarted: step.stage = S::Seeking; break;
        case PlaybackEvent::SeekEnded:
            if (stage == S::Seeking) step.stage = S::Decoding;
            break;
        case PlaybackEvent::SoundRanOut:
            if (stage == S::Decoding) step.stage = S::SoundEnded;
            break;
        case PlaybackEvent::FileEnded:
            if (stage == S::Decoding || stage == S::SoundEnded) step.stage = S::AtEnd;
            break;
        case PlaybackEvent::ClockReachedEnd:
            if (stage == S::AtEnd) {
                step.stage = loop ? S::Rewinding : S::Ended;
                step.stopPlaying = !loop;
            }
            break;
        case PlaybackEvent::PositionRequested:
            // The end reached before the new position must not end playback at it.
            if (stage == S::AtEnd) step.stage = S::Ended;
            break;
        case PlaybackEvent::RewindStarted:
            if (stage == S::Rewinding) step.stage = S::Ended;
            break;
        case PlaybackEvent::Unloaded: step.stage = S::Decoding; break;
        case PlaybackEvent::ShownFromRing:
            // The decoder still stands at the end of the file, now ahead of the clock.
            if (stage == S::Ended || stage == S::Rewinding) step.stage = S::AtEnd;
            break;
        case PlaybackEvent::SoundLeftBehind: step.stage = S::Seeking; break;
    }
    return step;
}

bool soundHasEnded(PlaybackStage stage) {
    return stage == PlaybackStage::SoundEnded || fileHasEnded(stage);
}

bool fileHasEnded(PlaybackStage stage) {
    return stage == PlaybackStage::AtEnd || stage == PlaybackStage::Ended || stage == PlaybackStage::Rewinding;
}

PlaybackStep PlaybackState::apply(PlaybackEvent event, bool loop) {
    PlaybackStage current = stage.load();
    PlaybackStep step;
    do {
        step = nextPlaybackStage(current, event, loop);
        // A step that changes nothing is not written: it cannot undo another thread's step.
        if (step.stage == current) return PlaybackStep{current, false};
    } while (!stage.compare_exchange_weak(current, step.stage));
    return step;
}
