#include <gtest/gtest.h>

#include "PlaybackStage.h"

namespace {

using S = PlaybackStage;
using E = PlaybackEvent;

const char* nameOf(S stage) {
    switch (stage) {
        case S::Decoding: return "Decoding";
        case S::SoundEnded: return "SoundEnded";
        case S::AtEnd: return "AtEnd";
        case S::Ended: return "Ended";
        case S::Rewinding: return "Rewinding";
        case S::Seeking: return "Seeking";
    }
    return "?";
}

struct Row {
    S from;
    E event;
    bool loop;
    S to;
    bool stopPlaying;
};

// The footage player's end-of-file, loop and seek transitions: the end is
// acted on once, by whichever clock reaches it; a seek sets every end aside;
// a loop rewinds, a file without loop stops.
TEST(PlaybackStage, TransitionTable) {
    const Row rows[] = {
        // Reading the file to its end.
        {S::Decoding, E::FileEnded, false, S::AtEnd, false},
        {S::SoundEnded, E::FileEnded, false, S::AtEnd, false},
        {S::Seeking, E::FileEnded, false, S::Seeking, false},
        {S::Ended, E::FileEnded, false, S::Ended, false},
        // The sound track ends before the pictures.
        {S::Decoding, E::SoundRanOut, false, S::SoundEnded, false},
        {S::AtEnd, E::SoundRanOut, false, S::AtEnd, false},
        {S::Seeking, E::SoundRanOut, false, S::Seeking, false},
        // The clock reaches the end: stop, or rewind when looping; only once.
        {S::AtEnd, E::ClockReachedEnd, false, S::Ended, true},
        {S::AtEnd, E::ClockReachedEnd, true, S::Rewinding, false},
        {S::Ended, E::ClockReachedEnd, false, S::Ended, false},
        {S::Rewinding, E::ClockReachedEnd, true, S::Rewinding, false},
        {S::Decoding, E::ClockReachedEnd, false, S::Decoding, false},
        {S::SoundEnded, E::ClockReachedEnd, false, S::SoundEnded, false},
        {S::Seeking, E::ClockReachedEnd, false, S::Seeking, false},
        // A new position sets an end not yet acted on aside.
        {S::AtEnd, E::PositionRequested, false, S::Ended, false},
        {S::Decoding, E::PositionRequested, false, S::Decoding, false},
        {S::Rewinding, E::PositionRequested, true, S::Rewinding, false},
        // A rewind is a seek to the start that follows.
        {S::Rewinding, E::RewindStarted, true, S::Ended, false},
        {S::AtEnd, E::RewindStarted, true, S::AtEnd, false},
        // A seek starts from any stage and ends decoding afresh.
        {S::Decoding, E::SeekStarted, false, S::Seeking, false},
        {S::AtEnd, E::SeekStarted, false, S::Seeking, false},
        {S::Rewinding, E::SeekStarted, true, S::Seeking, false},
        {S::SoundEnded, E::SeekStarted, false, S::Seeking, false},
        {S::Seeking, E::SeekEnded, false, S::Decoding, false},
        {S::Decoding, E::SeekEnded, false, S::Decoding, false},
        // Unloading forgets everything.
        {S::Rewinding, E::Unloaded, true, S::Decoding, false},
        {S::Seeking, E::Unloaded, false, S::Decoding, false},
        // A position shown from the ring leaves the decoder where it stands:
        // an end it reached lies ahead of the clock again, to be acted on.
        {S::Ended, E::ShownFromRing, false, S::AtEnd, false},
        {S::Rewinding, E::ShownFromRing, true, S::AtEnd, false},
        {S::AtEnd, E::ShownFromRing, false, S::AtEnd, false},
        {S::Decoding, E::ShownFromRing, false, S::Decoding, false},
        {S::SoundEnded, E::ShownFromRing, false, S::SoundEnded, false},
        {S::Seeking, E::ShownFromRing, false, S::Seeking, false},
        // Shown before the queued sound: the sound waits for the seek owed.
        {S::Decoding, E::SoundLeftBehind, false, S::Seeking, false},
        {S::AtEnd, E::SoundLeftBehind, false, S::Seeking, false},
        {S::Seeking, E::SoundLeftBehind, false, S::Seeking, false},
        {S::Seeking, E::SeekEnded, false, S::Decoding, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << nameOf(row.from) << " + event " << static_cast<int>(row.event)
                                        << (row.loop ? " (loop)" : ""));
        const PlaybackStep step = nextPlaybackStage(row.from, row.event, row.loop);
        EXPECT_STREQ(nameOf(step.stage), nameOf(row.to));
        EXPECT_EQ(step.stopPlaying, row.stopPlaying);
    }
}

TEST(PlaybackStage, WhatEachStageMeansForSoundAndFile) {
    struct Meaning {
        S stage;
        bool soundEnded, fileEnded;
    };
    for (const Meaning& m : {Meaning{S::Decoding, false, false}, Meaning{S::SoundEnded, true, false},
                             Meaning{S::AtEnd, true, true}, Meaning{S::Ended, true, true},
                             Meaning{S::Rewinding, true, true}, Meaning{S::Seeking, false, false}}) {
        SCOPED_TRACE(nameOf(m.stage));
        EXPECT_EQ(soundHasEnded(m.stage), m.soundEnded);
        EXPECT_EQ(fileHasEnded(m.stage), m.fileEnded);
    }
}

// Two clocks reaching the end of the same file stop it once: the second finds
// the end already acted on.
TEST(PlaybackStage, TheEndIsActedOnOnce) {
    PlaybackState state;
    state.apply(E::FileEnded);
    EXPECT_TRUE(state.apply(E::ClockReachedEnd, false).stopPlaying);
    EXPECT_FALSE(state.apply(E::ClockReachedEnd, false).stopPlaying);
    EXPECT_EQ(state.get(), S::Ended);
}

}  // namespace
