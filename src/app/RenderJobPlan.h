#pragma once
// The decisions of a render job that need no window, no GL and no encoder:
// the render window on the source, the output kind per export format (codecs,
// proposed name, result buttons), automatic output naming, the audio-logo
// copy of an image sequence, where the audio logo lies in a rendered sound
// block, what a request waits for and whose footage it is, where the clip
// goes when the footage's end is read, and the per-frame console line.
//
// Pure functions except automaticOutputPath (reads the footage's folder) and
// copyAudioLogo (copies a file); all run on the main thread.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RenderConfig.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixfmt.h>
}

namespace render_plan {

// Callers and users see these texts unchanged (the export dialog's result
// buttons, the failed copy's alert, a render's refusal).
namespace messages {
inline const char* const clipPastTheEnd = "The clip starts at ";       // seconds
inline const char* const clipPastTheEndAfter = " s, after the footage's end at ";  // seconds
inline const char* const clipPastTheEndTail = " s: there is no picture to render.";
inline const char* const audioLogoNotCopied = "Could not copy the audio logo to ";  // path, " (", reason, ")"
inline const char* const showMp4 = "Show mp4 video file";
inline const char* const showMov = "Show mov video file";
inline const char* const showImageFolder = "Show image folder";
inline const char* const showAudioLogo = "Show pulsetone audio file";
}  // namespace messages

// Source seconds handed to the transcoder; -1 and -1 render the whole footage.
struct Window {
    double start = -1;
    double end = -1;
};
// Clip only: from 1.01 frames before the clip start (never below 0) to the
// clip's end; otherwise the whole footage.
Window renderWindow(bool clipOnly, double clipStart, double clipDuration, double fps);

// Why a render of the window (of the clip starting at clipStart) can write
// no picture of footage that ends at footageEnd (s), or empty when it may:
// only a clip-only window that starts at or past an end known exactly
// (endExact) is sure to find none.
std::string noPictureReason(const Window& window, double clipStart, double footageEnd, bool endExact);

// Whether a render waits for the footage's end, still being read after the
// load (endBeingRead) where the timeline shows a guess (shownDuration): the
// whole footage, or a clip that reaches the guessed end, is rendered to the
// end the reading finds, never to the guess.
bool waitsForFootageEnd(bool clipOnly, double clipEnd, double shownDuration, bool endBeingRead, double fps);

// The clip's start once the footage's end moved from oldEnd to newEnd (its
// reading after the load replaced a guess): a clip that ended at the old end
// (the Ending and Dealership types are pinned there) keeps ending at the
// footage's end; any other stays where it is.
double clipStartOnNewEnd(double clipStart, double clipDuration, double oldEnd, double newEnd, double fps);

// A clip's place on the timeline and the starts a drag may give it (-1: unset).
struct ClipPlacement {
    double start = 0;
    double duration = 0;
    double limitA = -1;
    double limitB = -1;
};
// Where a clip lies once the footage's end moved from oldEnd to newEnd (its
// reading after the load replaced a guess). One that ended at the old end
// keeps ending at the footage's end (clipStartOnNewEnd). One that now reaches
// past the footage goes where a drag on the timeline would have stopped it:
// a clip moved freely (trim mode) ends at the footage's end, never starting
// before 0; one held by its limits starts at the latest start they allow on
// the shorter footage, never before limitA; a clip the user cannot move is
// pinned to the end, as its type places it. Any other stays. The limits are
// left as they are: a type that derives them from the clip's place (trim
// mode) derives them again from the new place.
ClipPlacement placeOnNewEnd(const ClipPlacement& clip, bool trimMode, double oldEnd, double newEnd, double fps);

struct OutputKind {
    std::string format;         // the RenderConfig format it serves
    std::string suffix;         // appended to the footage's base name
    AVCodecID videoCodec;       // AV_CODEC_ID_NONE: numbered image files in a folder
    AVPixelFormat pixelFormat;
    bool takesBitrate;          // the request's bitrate goes to the encoder (else 0)
    AVCodecID audioCodec;       // AV_CODEC_ID_NONE: no sound written
    const char* videoButton;    // the result button of the written file or folder
    bool imageSequence() const { return videoCodec == AV_CODEC_ID_NONE; }
};
// Null for a format this program does not write.
const OutputKind* outputKind(const std::string& format);

// The footage's base name (no folder, no extension) with the kind's suffix.
std::string proposedName(const OutputKind& kind, const std::string& footagePath);

// (button label, path) pairs for the export dialog; an empty path gets no
// button. The audio-logo pair carries a path only for an image sequence
// whose audio-logo copy exists.
using ResultFiles = std::vector<std::pair<std::string, std::string>>;
ResultFiles resultFiles(const OutputKind& kind, const std::string& outputPath, const std::string& audioLogoCopy);

// The output path chosen without a dialog: in the footage's folder, the
// proposed name's base with "_noaudio" (no sound, not an image sequence) and
// "_clip" (clip only), then "_1", "_2", ... until no file or folder of that
// name exists, then the proposed extension. Absolute; empty when no free
// name was found.
std::string automaticOutputPath(const std::string& proposed, const std::string& footagePath,
                                const RenderConfig& config);

// Copies the audio logo into the image folder under its own name, never
// overwriting. `path` is the copy's path when such a file is there
// afterwards (copied now or before), else empty. A copy that could not be
// written whole (a full disk) is removed again and `error` says why, with
// the system's reason; a missing source is no error, just no copy.
struct AudioLogoCopy {
    std::string path;
    std::string error;
};
AudioLogoCopy copyAudioLogo(const std::string& source, const std::string& folder);

// Sample frames between the clip start and a rendered block. A window that
// starts above 0 (clip only) counts the block's samples from the window
// start, which lies just before the clip; otherwise the samples count from
// the footage's start and the clip start is taken off.
int64_t audioLogoPosition(int64_t blockSamples, double windowStart, double clipStart, int outputRate);

// Whether a render must wait for the claim's fill before it starts: only a
// type whose configuration offers a claim (claimMode not 0) draws one, and
// only when a claim is chosen ("" is "None").
bool waitsForClaim(int claimMode, const std::string& claim);

// What the front request waits for: the claim's fill first, then the
// footage's end (waitsForFootageEnd).
RenderWait requestWait(bool claimReady, bool footageEndAwaited);

// A request belongs to the footage it was asked for: the load it was made
// after (a count of the loads of this run) and that load's file.
struct FootageIdentity {
    uint64_t load = 0;
    std::string file;
    bool operator==(const FootageIdentity& other) const { return load == other.load && file == other.file; }
};
struct Request {
    RenderConfig config;
    FootageIdentity footage;
};
// Whether a request may start on the footage loaded now: only on the very
// load it was asked for, never on other footage, nor the same file loaded again.
bool requestFitsFootage(const Request& request, bool footageLoaded, const FootageIdentity& loaded);

// "T=<time>/F=<frame>", the time in the stream's default format ("T=0.48/F=12").
std::string frameLogLine(double time, int frame);

}  // namespace render_plan
