#include "KeyPictureSearch.h"

#include <algorithm>
#include <iterator>

namespace {

// The known key picture at or before target (within half a picture), or end.
KnownKeyPictures::const_iterator keyAtOrBefore(const KnownKeyPictures& known, double target, double halfFrame) {
    auto after = known.upper_bound(target + halfFrame);
    if (after == known.begin()) return known.end();
    return std::prev(after);
}

KeySearchStart startAtKey(KnownKeyPictures::const_iterator key) {
    KeySearchStart start;
    start.from = key->first;
    start.knownKey = true;
    start.bytePosition = key->second.bytePosition;
    return start;
}

KeySearchStart startAt(double from) {
    KeySearchStart start;
    if (from <= 0) {
        start.fromStart = true;
        return start;
    }
    start.from = from;
    return start;
}

}  // namespace

KeySearchStart firstKeySearch(const KnownKeyPictures& known, double target, double halfFrame) {
    const auto key = keyAtOrBefore(known, target, halfFrame);
    // Within the first distance the usual start finds it anyway, with the
    // sound that lies before it in the file.
    if (key != known.end() && key->second.noOtherKeyUntil >= target - halfFrame &&
        target - key->first > firstKeySearchDistance)
        return startAtKey(key);
    return startAt(target - firstKeySearchDistance);
}

KeySearchStep nextKeySearch(const KnownKeyPictures& known, double target, const KeySearchStart& tried,
                            double firstPicture, double halfFrame) {
    KeySearchStep step;
    // Nothing lies before the start: what it shows is the footage's first picture.
    if ((firstPicture >= 0 && firstPicture <= target + halfFrame) || tried.fromStart) return step;
    step.verdict = KeySearchVerdict::StepBack;
    const double distance = std::max(firstKeySearchDistance, target - tried.from);
    const double from = target - 2 * distance;
    // A known key picture on the way is at or before the target: it ends the search.
    const auto key = keyAtOrBefore(known, target, halfFrame);
    if (key != known.end() && key->first >= from && !(tried.knownKey && key->first >= tried.from)) {
        step.next = startAtKey(key);
        return step;
    }
    step.next = startAt(from);
    return step;
}

void rememberKeyPicture(KnownKeyPictures& known, double time, int64_t bytePosition) {
    KnownKeyPicture& key = known[time];
    if (bytePosition >= 0) key.bytePosition = bytePosition;
    key.noOtherKeyUntil = std::max(key.noOtherKeyUntil, time);
}

void rememberNoKeyUntil(KnownKeyPictures& known, double key, double until) {
    auto found = known.find(key);
    if (found != known.end()) found->second.noOtherKeyUntil = std::max(found->second.noOtherKeyUntil, until);
}
