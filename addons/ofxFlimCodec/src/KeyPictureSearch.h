#pragma once
// How a seek finds a key picture at or before its target, the same way for
// every container: the file is sought to a time before the target and the
// first picture decoded from there tells whether it lies at or before the
// target; if not, the search steps back, doubling the distance each time,
// down to the footage's start. Key pictures met on the way are remembered,
// so a later seek near them goes straight to the right one. Pure.
#include <cstdint>
#include <map>

struct KnownKeyPicture {
    int64_t bytePosition = -1;  // where its packet starts in the file; -1 when unknown
    // Decoding on from it showed no other key picture up to this footage time.
    double noOtherKeyUntil = 0;
};

// Key pictures met so far, by footage time (seconds from the first picture).
using KnownKeyPictures = std::map<double, KnownKeyPicture>;

// Where one attempt of the search seeks the file to.
struct KeySearchStart {
    double from = 0;           // footage seconds
    bool fromStart = false;    // the footage's first byte, before which nothing lies
    bool knownKey = false;     // from is a known key picture's own time
    int64_t bytePosition = -1; // that key picture's packet, when known
};

enum class KeySearchVerdict {
    DecodeOn,  // the first picture lies at or before the target: decode on to it
    StepBack,  // it lies past the target (or none came before it): try from `next`
};

struct KeySearchStep {
    KeySearchVerdict verdict = KeySearchVerdict::DecodeOn;
    KeySearchStart next;
};

// The distance before the target the first attempt seeks to.
constexpr double firstKeySearchDistance = 1.0;

// The first attempt for target: the known key picture at or before it when
// it is known to be the last one before the target and lies farther back
// than the first distance; else firstKeySearchDistance before the target
// (the start when that lies before it).
KeySearchStart firstKeySearch(const KnownKeyPictures& known, double target, double halfFrame);

// After an attempt from tried whose first picture decoded lies at
// firstPicture (negative: none at or before the target): decode on, or step
// back to twice the distance (to a known key picture on the way, or the
// start, whichever comes first).
KeySearchStep nextKeySearch(const KnownKeyPictures& known, double target, const KeySearchStart& tried,
                            double firstPicture, double halfFrame);

// Takes in a key picture met while decoding, and, for the last key picture
// decoded from, a later picture decoded from it before any other key picture.
void rememberKeyPicture(KnownKeyPictures& known, double time, int64_t bytePosition);
void rememberNoKeyUntil(KnownKeyPictures& known, double key, double until);
