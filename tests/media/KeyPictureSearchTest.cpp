/*
 * Tests the key-picture search. firstKeySearch picks where to begin looking for the last key
 * picture before a target time. nextKeySearch judges an attempt by the first picture it found and
 * either accepts it or returns a StepBack with a new start. rememberKeyPicture and
 * rememberNoKeyUntil fill the KnownKeyPictures map that both functions consult. The helpers print
 * a start as "start", "key <seconds>" or bare seconds, so each table row compares a single string.
 */
#include <gtest/gtest.h>

#include <string>

#include "KeyPictureSearch.h"

namespace {

// Passed as the tolerance: the row with the first picture at 5.019 for a target of 5.0 is accepted
// because it lies within 0.02.
constexpr double half = 0.02;  // half a picture at 25 fps

// Each pair gives a key's time and the time until which no other key follows. bytePosition is time
// * 1000, so a key at 10 gets 10000, which lets the check in FirstAttempt see that a chosen key
// carries its own position.
KnownKeyPictures keys(std::initializer_list<std::pair<double, double>> timeAndUntil) {
    KnownKeyPictures known;
    for (const auto& [time, until] : timeAndUntil) {
        known[time].noOtherKeyUntil = until;
        known[time].bytePosition = static_cast<int64_t>(time * 1000);
    }
    return known;
}

KeySearchStart from(double seconds) {
    KeySearchStart start;
    start.from = seconds;
    return start;
}

std::string describe(const KeySearchStart& start) {
    if (start.fromStart) return "start";
    // std::to_string writes six decimals, so 10.0 reads "10.000000". The "key " prefix marks a
    // start taken from a known key.
    return (start.knownKey ? "key " : "") + std::to_string(start.from);
}

struct FirstCase {
    const char* what;
    KnownKeyPictures known;
    double target;
    std::string expected;
};

TEST(KeyPictureSearch, FirstAttempt) {
    const FirstCase cases[] = {
        {"nothing known: a second before", {}, 5.0, "4.000000"},
        {"a second before lies before the start", {}, 0.6, "start"},
        {"the last key before the target is known", keys({{0, 12}, {10, 19.96}}), 15.0, "key 10.000000"},
        {"a known key within a second: the usual start finds it", keys({{10, 10.9}}), 10.9, "9.900000"},
        {"a known key long before, the span after it unknown", keys({{0, 2}}), 5.0, "4.000000"},
        {"the last key known ten seconds back", keys({{0, 9.98}}), 9.99, "key 0.000000"},
        {"the last known key within a second of the target", keys({{0, 12}, {10, 12}}), 10.8,
         "9.800000"},
        {"a known key just past the target doesn't count", keys({{10, 12}}), 9.9, "8.900000"},
    };
    for (const FirstCase& c : cases) {
        SCOPED_TRACE(c.what);
        // In the 15.0 row, the key at 10 has no other key until 19.96, which covers the target, so
        // the search starts at that key. In the 10.9 row, a second before the target (9.9) already
        // lies before the key at 10, so the usual start is kept.
        const KeySearchStart start = firstKeySearch(c.known, c.target, half);
        EXPECT_EQ(describe(start), c.expected);
        if (start.knownKey) {
            EXPECT_EQ(start.bytePosition, static_cast<int64_t>(start.from * 1000));
        }
    }
}

struct NextCase {
    const char* what;
    KnownKeyPictures known;
    double target;
    KeySearchStart tried;
    double firstPicture;
    bool stepBack;
    std::string next;
};

KeySearchStart atStart() {
    KeySearchStart start;
    start.fromStart = true;
    return start;
}

KeySearchStart atKey(double seconds) {
    KeySearchStart start = from(seconds);
    start.knownKey = true;
    return start;
}

TEST(KeyPictureSearch, AfterAnAttempt) {
    const NextCase cases[] = {
        {"first picture before the target", {}, 5.0, from(4.0), 4.0, false, ""},
        {"first picture on the target", {}, 5.0, from(4.0), 5.0, false, ""},
        {"first picture within half a picture past", {}, 5.0, from(4.0), 5.019, false, ""},
        {"first picture past the target: twice as far back", {}, 15.0, from(14.0), 20.0, true, "13.000000"},
        {"doubling again", {}, 15.0, from(13.0), 20.0, true, "11.000000"},
        {"and again", {}, 15.0, from(11.0), 20.0, true, "7.000000"},
        {"no key picture before the target from there", {}, 15.0, from(7.0), -1, true, "start"},
        {"from the start nothing lies earlier", {}, 15.0, atStart(), 20.0, false, ""},
        {"from the start with nothing at all", {}, 15.0, atStart(), -1, false, ""},
        {"a known key on the way back ends the search", keys({{12, 12}}), 15.0, from(13.0), 20.0, true,
         "key 12.000000"},
        {"a known key farther back than the step is not taken yet", keys({{2, 2}}), 15.0, from(13.0), 20.0, true,
         "11.000000"},
        {"a known key that failed is not tried again", keys({{10, 10}}), 10.5, atKey(10.0), 11.0, true,
         "8.500000"},
        {"a short first distance still doubles", {}, 5.0, from(4.9), 6.0, true, "3.000000"},
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The doubling rows trace as follows. From 14 the distance to 15 is 1 and doubles to 2,
        // giving 13. Then 4 gives 11 and 8 gives 7. The next distance of 16 would fall below zero,
        // so the result is "start".
        const KeySearchStep step = nextKeySearch(c.known, c.target, c.tried, c.firstPicture, half);
        EXPECT_EQ(step.verdict == KeySearchVerdict::StepBack, c.stepBack);
        if (c.stepBack) {
            EXPECT_EQ(describe(step.next), c.next);
        }
    }
}

// Each step back at least doubles the distance, so the footage's start is
// reached in a few steps whatever the target.
TEST(KeyPictureSearch, ReachesTheStartInFewSteps) {
    for (double target : {0.5, 3.0, 59.0, 3600.0, 86400.0}) {
        SCOPED_TRACE(target);
        // With nothing known the first try is a second before the target. For 0.5 that is already
        // "start", so no steps follow.
        KeySearchStart tried = firstKeySearch({}, target, half);
        int steps = 0;
        // Every step reports no picture found (-1), so each must step back. The 64 cap ends the
        // loop if the start is never reached. For 86400, doubling from 1 passes 86400 at 2^17,
        // within the 18 allowed.
        while (!tried.fromStart && steps < 64) {
            const KeySearchStep step = nextKeySearch({}, target, tried, -1, half);
            ASSERT_EQ(step.verdict, KeySearchVerdict::StepBack);
            tried = step.next;
            ++steps;
        }
        EXPECT_LE(steps, 18);
    }
}

TEST(KeyPictureSearch, RemembersKeyPicturesAndWhatFollowsThem) {
    KnownKeyPictures known;
    rememberKeyPicture(known, 10.0, 5000);
    rememberNoKeyUntil(known, 10.0, 12.0);
    rememberNoKeyUntil(known, 10.0, 11.0);  // a B-picture sent later shows earlier
    rememberNoKeyUntil(known, 3.0, 4.0);    // an unknown key is not made up
    rememberKeyPicture(known, 10.0, -1);    // met again without a position keeps it
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known[10.0].bytePosition, 5000);
    EXPECT_DOUBLE_EQ(known[10.0].noOtherKeyUntil, 12.0);
    // Target 12 lies inside the known span of the key at 10. For 10.5, a second before (9.5)
    // already lies before the key. For 12.5 the span is past, so the plain 11.5 is used.
    EXPECT_EQ(describe(firstKeySearch(known, 12.0, half)), "key 10.000000");
    EXPECT_EQ(describe(firstKeySearch(known, 10.5, half)), "9.500000");
    EXPECT_EQ(describe(firstKeySearch(known, 12.5, half)), "11.500000");
}

}  // namespace
