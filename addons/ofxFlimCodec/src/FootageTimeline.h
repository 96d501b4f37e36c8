#pragma once
// The footage's one timeline: where its pictures start and end in the file,
// its frame rate and its display rotation. Worked out once when a file is
// opened; the player, the logo clip and its limits, the render window and
// the transcoder all speak footage time (0 = the first picture), and only
// the media layer turns it into file time (footage time + start).
//
// footageTimeline() is a pure function of what was probed (FootageProbe);
// FootageProber fills the record from an opened file.
#include <optional>
#include <string>

// What a file says about its pictures' times, in seconds of file time.
struct FootageProbe {
    // The demuxer's name as FFmpeg gives it ("mov,mp4,m4a,3gp,3g2,mj2",
    // "matroska,webm", "mpegts", "asf", "h264", ...).
    std::string format;
    // The container's start and duration, and whether FFmpeg guessed the
    // duration from the bit rate (no promise of anything).
    std::optional<double> containerStart;
    std::optional<double> containerDuration;
    bool durationFromBitRate = false;
    // The video stream's stated start (its first picture's timestamp, as
    // FFmpeg found it) and duration.
    std::optional<double> streamStart;
    std::optional<double> streamDuration;
    // Found by reading the file: the first picture's timestamp (where the
    // stream states none) and the end of its last picture.
    std::optional<double> firstPictureRead;
    std::optional<double> lastPictureEndRead;
    // A file read from its start but too large to read whole at load: the
    // end guessed from the pictures found per byte read (no promise).
    std::optional<double> lastPictureEndEstimated;
    // The pictures' times step back part way (recordings joined end to end,
    // each timed from its own start): no one timeline places every picture.
    bool timesStepBack = false;
    double frameRate = 25;  // pictures a second, always positive
    int rotation = 0;       // clockwise degrees the pictures are shown turned by
};

struct FootageTimeline {
    double start = 0;     // file time of the first picture, s
    double duration = 0;  // end of the last picture minus start, s; 0 unknown
    double fps = 25;
    // The end is where the pictures really end (stated exactly by the format,
    // or read from the file): footage that stops short of it was cut.
    bool endExact = false;
    int rotation = 0;  // 0, 90, 180 or 270

    double fileTime(double footageSeconds) const { return footageSeconds + start; }
    double footageTime(double fileSeconds) const { return fileSeconds - start; }
};

// Whether FFmpeg's comma-separated demuxer names (as "mov,mp4,m4a,...")
// hold `name`.
bool formatListHas(const std::string& formats, const std::string& name);

// The formats whose video stream duration is exact as stated: the track's
// own header (MP4, MOV) or its frame count (AVI). Every other format's
// video duration is missing, a copy of the file's (ASF), or a guess.
bool statesExactVideoDuration(const std::string& format);

// Whether the format is a bare video stream without a container (raw H.264,
// HEVC, MPEG-1/2, MPEG-4 part 2): FFmpeg makes its timestamps up by counting
// pictures from where it starts reading, so a look near the end (a seek by
// bytes) counts from there, not from the first picture: its end is found
// only by reading from the start.
bool isElementaryStream(const std::string& format);

// Whether the end of the last picture has to be found by reading the file.
bool endMustBeRead(const FootageProbe& probe);

// Whether that end is still to be read after the load, which found none
// (its reading was cut short, or could not read the end): until then the
// timeline's end is a guess, and the footage may turn out longer or shorter.
bool endReadAfterLoad(const FootageProbe& probe);

FootageTimeline footageTimeline(const FootageProbe& probe);
