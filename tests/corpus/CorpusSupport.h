#pragma once
// The bad-input corpus made by tests/corpus/make-corpus, what each file is
// expected to do, and the checks every render of one must pass.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestWindow.h"
#include "TranscoderFixtures.h"

namespace corpus {

// Plays: the file plays and renders in every kind. Refused: it never loads,
// and the reason is given. Either: what FFmpeg makes of it may change between
// versions; whichever happens must be one of the two, done properly.
enum class Outcome { Plays, Refused, Either };

struct Entry {
    const char* file;
    Outcome outcome;
    // Pictures that change size or format part-way are dropped: only the
    // pictures of the first size count.
    bool firstSizeOnly = false;
};

inline const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {"plain.mp4", Outcome::Plays},
        {"zero-length.mp4", Outcome::Refused},
        {"text-renamed.mp4", Outcome::Refused},
        {"truncated-half.mp4", Outcome::Either},
        {"truncated-no-index.mp4", Outcome::Refused},
        {"corrupt-middle.mp4", Outcome::Either},
        {"corrupt-header.mp4", Outcome::Either},
        {"odd-size-321x241.mp4", Outcome::Plays},
        {"tiny-2x2.mkv", Outcome::Plays},
        {"fps10.mp4", Outcome::Plays},
        {"fps60.mp4", Outcome::Plays},
        {"fps-ntsc.mp4", Outcome::Plays},
        {"variable-rate.mkv", Outcome::Plays},
        {"uhd-4k.mp4", Outcome::Plays},
        {"full-range.mp4", Outcome::Plays},
        {"ten-bit.mp4", Outcome::Plays},
        {"rotated.mp4", Outcome::Plays},
        {"no-audio.mp4", Outcome::Plays},
        {"mono-44100.mp4", Outcome::Plays},
        {"six-channels.mp4", Outcome::Plays},
        {"audio-192k.mov", Outcome::Plays},
        {"audio-shorter.mp4", Outcome::Plays},
        {"audio-late.mp4", Outcome::Plays},
        {"audio-only.m4a", Outcome::Refused},
        {"audio-only.wav", Outcome::Refused},
        {"ts-start-offset.ts", Outcome::Plays},
        {"size-change.ts", Outcome::Plays, true},
        {"format-change.ts", Outcome::Plays, true},
        {"prores.mov", Outcome::Plays},
        {"wmv2.wmv", Outcome::Plays},
        {"mjpeg.avi", Outcome::Plays},
        {"vp9.webm", Outcome::Plays},
        {"animation-alpha.mov", Outcome::Plays},
        {"animated.gif", Outcome::Plays},
        {"timecode-track.mov", Outcome::Plays},
        {"still.png", Outcome::Either},
        {"still.jpg", Outcome::Either},
        {"playlist-local.m3u8", Outcome::Either},
        {"concat-local.ffconcat", Outcome::Either},
        {"concat-escape.ffconcat", Outcome::Either},
    };
    return list;
}

// The files that name http://127.0.0.1:<port>/ (make-corpus --network).
inline const std::vector<std::string>& networkFiles() {
    static const std::vector<std::string> list = {"playlist-network.m3u8", "playlist-network.m3u",
                                                  "concat-network.ffconcat", "playlist-network.smil"};
    return list;
}

// The corpus of this build, made once by the corpus_make test.
inline std::string folder() { return std::string(VELMAR_BINARY_DIR) + "/test-fixtures/corpus"; }
inline std::string pathOf(const std::string& file) { return folder() + "/" + file; }
inline std::string script() { return std::string(VELMAR_SOURCE_DIR) + "/tests/corpus/make-corpus"; }

// A test name from a file name: letters and digits only.
inline std::string testName(const std::string& file) {
    std::string name;
    for (char c : file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

using SteadyClock = std::chrono::steady_clock;

// Seconds a render or a playback may take before it counts as hung: generous,
// for the sanitizer build on a busy machine.
constexpr double kDeadlineSeconds = 240;

// A TCP listener on a free loopback port that records whether anyone called.
class SilentListener {
public:
    SilentListener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0)
            return;
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (fd >= 0) close(fd);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    bool ok() const { return port > 0; }
    int getPort() const { return port; }
    // True when a connection is waiting to be accepted.
    bool wasCalled() const {
        pollfd waiting{fd, POLLIN, 0};
        return poll(&waiting, 1, 0) > 0 && (waiting.revents & POLLIN);
    }

private:
    int fd = -1;
    int port = 0;
};

}  // namespace corpus
