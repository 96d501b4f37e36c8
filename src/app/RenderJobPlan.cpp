/*
 * Plans a render job from plain values: the window on the source, whether the clip lies past the
 * footage, and how the clip moves once the footage's end is read. It also settles the output kind,
 * the output names and the audio-logo copy, and what a queued request waits for. The end checks
 * treat times within half a frame of the end as at the end. Only automaticOutputPath and
 * copyAudioLogo touch the file system.
 */
#include "RenderJobPlan.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "ofFileUtils.h"
#include "ofFileWriter.h"
#include "ofUtils.h"

namespace fs = std::filesystem;

namespace render_plan {

Window renderWindow(bool clipOnly, double clipStart, double clipDuration, double fps) {
    if (!clipOnly) return {};
    Window window;
    // At 25 fps a clip starting at 2.0 s gets a window from 1.9596 s, just over one frame earlier.
    window.start = clipStart - 1.01 / fps;
    // Also catches a frame rate of 0 (minus infinity) or NaN.
    if (!(window.start > 0)) window.start = 0;
    window.end = clipStart + clipDuration;
    return window;
}

std::string noPictureReason(const Window& window, double clipStart, double footageEnd, bool endExact) {
    // The whole-footage window (start -1) is never refused, and neither is any window when the end
    // is only a guess. For example, a clip at 12 s against an exact end of 10 s gives "The clip
    // starts at 12.00 s, after the footage's end at 10.00 s: ...".
    if (!endExact || window.start < 0 || window.start < footageEnd) return "";
    return messages::clipPastTheEnd + ofToString(clipStart, 2) + messages::clipPastTheEndAfter +
           ofToString(footageEnd, 2) + messages::clipPastTheEndTail;
}

namespace {
// Within half a picture of the footage's end is at it: times round.
bool atEnd(double time, double end, double fps) { return time >= end - (fps > 0 ? 0.5 / fps : 0.0); }
}  // namespace

bool waitsForFootageEnd(bool clipOnly, double clipEnd, double shownDuration, bool endBeingRead, double fps) {
    if (!endBeingRead) return false;
    // Whole footage always waits for the end being read; a clip waits only when its end lies
    // within half a frame of the shown duration.
    return !clipOnly || atEnd(clipEnd, shownDuration, fps);
}

double clipStartOnNewEnd(double clipStart, double clipDuration, double oldEnd, double newEnd, double fps) {
    const double tolerance = fps > 0 ? 0.5 / fps : 0.0;
    // At 25 fps the tolerance is 0.02 s. A clip at 8 s lasting 2 s against an old end of 10 s
    // follows a new end of 12.5 s and starts at 10.5; a clip ending at 9.5 s keeps its start.
    if (std::fabs(clipStart + clipDuration - oldEnd) > tolerance) return clipStart;
    return newEnd - clipDuration;
}

ClipPlacement placeOnNewEnd(const ClipPlacement& clip, bool trimMode, double oldEnd, double newEnd, double fps) {
    const double tolerance = fps > 0 ? 0.5 / fps : 0.0;
    ClipPlacement placed = clip;
    const double end = clip.start + clip.duration;
    const double latestStart = newEnd - clip.duration;
    if (std::fabs(end - oldEnd) <= tolerance) {
        placed.start = clipStartOnNewEnd(clip.start, clip.duration, oldEnd, newEnd, fps);
        // A free move never starts a clip before the footage.
        if (trimMode) placed.start = std::max(0.0, placed.start);
        return placed;
    }
    // A clip that still fits the new footage, within the tolerance, keeps its place.
    if (end <= newEnd + tolerance) return placed;
    // Equal limits count as not held.
    const bool heldByLimits = clip.limitA >= 0 && clip.limitA != clip.limitB;
    if (trimMode) {
        placed.start = std::max(0.0, latestStart);
    } else if (heldByLimits) {
        // The start never rises above its current value, limitB or the latest start, and never
        // drops below limitA. For a start of 9, a duration of 2, a new end of 8 and limits 2 to
        // 10, the start becomes 6.
        placed.start = std::max(clip.limitA, std::min(clip.start, std::min(clip.limitB, latestStart)));
    } else {
        placed.start = latestStart;
    }
    return placed;
}

const OutputKind* outputKind(const std::string& format) {
    // The table is static, so a returned pointer stays valid for the program's life; a format is
    // found only by its exact text.
    static const OutputKind kinds[] = {
        {"h264", "_h264_out.mp4", AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, true, AV_CODEC_ID_AAC, messages::showMp4},
        {"animation", "_animation_out.mov", AV_CODEC_ID_QTRLE, AV_PIX_FMT_RGB24, false, AV_CODEC_ID_PCM_F32LE,
         messages::showMov},
        {"tiff", "_tiff_out", AV_CODEC_ID_NONE, AV_PIX_FMT_RGB24, false, AV_CODEC_ID_NONE, messages::showImageFolder},
    };
    for (const OutputKind& kind : kinds) {
        if (kind.format == format) return &kind;
    }
    return nullptr;
}

std::string proposedName(const OutputKind& kind, const std::string& footagePath) {
    return ofFilePath::getBaseName(footagePath) + kind.suffix;
}

ResultFiles resultFiles(const OutputKind& kind, const std::string& outputPath, const std::string& audioLogoCopy) {
    // For a video kind the audio-logo pair carries an empty path, so it gets no button.
    return {{kind.videoButton, outputPath}, {messages::showAudioLogo, kind.imageSequence() ? audioLogoCopy : ""}};
}

std::string automaticOutputPath(const std::string& proposed, const std::string& footagePath,
                                const RenderConfig& config) {
    std::string name = ofFilePath::getBaseName(proposed);
    // An image sequence writes no sound, so "_noaudio" would say nothing. For example,
    // "shot_h264_out.mp4" with no sound, clip only, becomes "shot_h264_out_noaudio_clip.mp4".
    if (!config.withAudio && config.format != "tiff") name += "_noaudio";
    if (config.clipOnly) name += "_clip";
    const std::string extension = ofFilePath::getFileExt(proposed);
    // An empty extension, such as the image folder's "_tiff_out", adds no dot.
    const std::string ext = extension.empty() ? "" : "." + extension;
    std::string folder = ofFilePath::removeTrailingSlash(ofFilePath::getEnclosingDirectory(footagePath));
    // A bare file name has no folder part, so the candidates are placed in the working directory
    // and made absolute below.
    if (folder.empty()) folder = ".";

    // A bound only so a folder full of candidates cannot hold the program.
    for (int i = 0; i < 100000; ++i) {
        // The first candidate carries no number; later ones are "_1", "_2", and so on.
        fs::path candidate = folder + "/" + name + (i > 0 ? "_" + std::to_string(i) : "") + ext;
        std::error_code ec;
        // symlink_status: a dangling link still takes the name; a name that
        // cannot be looked at counts as taken.
        if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
        fs::path absolute = fs::absolute(candidate, ec);
        // When the absolute path cannot be formed, the relative candidate is returned as it is.
        return (ec ? candidate : absolute.lexically_normal()).string();
    }
    return "";
}

AudioLogoCopy copyAudioLogo(const std::string& source, const std::string& folder) {
    const std::string target = ofFilePath::removeTrailingSlash(folder) + "/" + ofFilePath::getFileName(source);
    std::error_code ec;
    // A missing source yields an empty path and an empty error.
    if (!fs::is_regular_file(source, ec)) return {};
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found)
        return {fs::is_regular_file(target, ec) ? target : "", ""};
    std::string whyNot;
    if (!ofCopyFileChecked(source, target, whyNot)) return {"", messages::audioLogoNotCopied + target + " (" + whyNot + ")"};
    return {target, ""};
}

int64_t audioLogoPosition(int64_t blockSamples, double windowStart, double clipStart, int outputRate) {
    if (windowStart > 0) return blockSamples;
    // With a window starting at 0 or -1, a clip start of 2 s and a rate of 48000, a block at
    // 100000 samples lies 4000 samples after the clip start.
    return blockSamples - static_cast<int64_t>(clipStart * outputRate);
}

RenderWait requestWait(bool claimReady, bool footageEndAwaited) {
    if (!claimReady) return RenderWait::claim;
    return footageEndAwaited ? RenderWait::footageEnd : RenderWait::nothing;
}

bool requestFitsFootage(const Request& request, bool footageLoaded, const FootageIdentity& loaded) {
    // The comparison covers the load count as well as the file, so a request made before the same
    // file was loaded again does not fit.
    return footageLoaded && request.footage == loaded;
}

bool waitsForClaim(int claimMode, const std::string& claim) { return claimMode != 0 && !claim.empty(); }

std::string frameLogLine(double time, int frame) {
    std::ostringstream line;
    // Default stream formatting keeps six significant digits, so 12.3456789 is written as
    // "12.3457".
    line << "T=" << time << "/F=" << frame;
    return line.str();
}

}  // namespace render_plan
