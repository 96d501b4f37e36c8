// Unpaced render of a 10-second 1080p 25 fps clip with sound to MP4 and to
// MOV, split into stages, against the ffmpeg command line doing the same
// decode, conversion to RGB and encode with the same settings (libx264 and the
// video decoder with automatic threads on both sides). Each frame is drawn as
// a render job draws it: the render copy of the renderer with the Ending over
// the footage, the export settings at their defaults (10 Mbit/s). Conversion,
// encoding and muxing run on the transcoder's encoding thread, overlapping
// the other stages, so the stages add up to more than the total; "encoder
// wait" is the drawing thread waiting for it. Each kind runs by turns with the
// command line, the given number of times; the best time of each side counts.
// The last line of each kind is a summary for scripts/bench. Run on a display
// (xvfb-run works):
//   build/bin/velmar_transcoder_bench [--seconds N] [--repeat N] [--kinds mp4,mov]
//                                     [--cache folder] [--plain | --through-app [--unpaced]] [--keep]
// --plain draws the bare footage instead of the Ending. --through-app runs the
// whole application in its main window instead, as a user runs it: the footage
// loaded as a drop loads it, the Ending chosen in the side panel, the export
// dialog opened, the format chosen with its radio (MP4 at 10 Mbit/s on its
// slider) and "Render" pressed, the save dialog answered by script; then the
// main loop runs its frames at its 30 fps pacing, window and export dialog
// drawn, until the completion screen shows. The time runs from the press to
// that screen; the report adds the loop's split per frame and the share of
// the time spent drawing the window. --unpaced steps the frames without the
// pacing instead (each frame then takes a single step of the render).
// --keep leaves the last attempt's outputs of both sides in the temporary folder.
// Besides the wall clock, each side's processor time (every thread of our
// process, the whole ffmpeg process) is reported: on a machine busy with
// other work it says what each side asked of the machine better than the
// wall clock does.
#include "../PeakMemory.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/AppDriver.h"
#include "../support/BenchClip.h"
#include "AppConfig.h"
#include "AppSettings.h"
#include "TimelineLimits.h"
#include "ofGraphics.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// User and system processor seconds of this process (RUSAGE_SELF) or of its
// ended children (RUSAGE_CHILDREN).
double processorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto toSeconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

// The machine's load average over the last minute, as a text ("?" when unknown).
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string oneMinute;
    return in >> oneMinute ? oneMinute : std::string("?");
}

struct Kind {
    const char* key;
    const char* name;
    const char* format;  // the export dialog's name for it
    const char* extension;
    AVCodecID video;
    AVPixelFormat pixels;
    int mbps;
    AVCodecID audio;
    std::vector<std::string> ffmpegCodecs;
};

}  // namespace

int main(int argc, char** argv) {
    std::string duration = "10", kindList = "mp4,mov";
    std::filesystem::path cache;
    int repeat = 1;
    bool plain = false, throughApp = false, keep = false, paced = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) duration = argv[++i];
        else if (arg == "--repeat" && hasValue) repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--kinds" && hasValue) kindList = argv[++i];
        else if (arg == "--cache" && hasValue) cache = argv[++i];
        else if (arg == "--plain") plain = true;
        else if (arg == "--through-app") throughApp = true;
        else if (arg == "--unpaced") paced = false;
        else if (arg == "--keep") keep = true;
        else if (arg.find_first_not_of("0123456789") == std::string::npos) duration = arg;  // the old form
        else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 1;
        }
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmar-transcoder-bench";
    std::filesystem::create_directories(dir);
    const std::string clip = benchClip1080p25(cache.empty() ? dir : cache, duration);
    if (clip.empty()) {
        ofLogError() << "could not make the clip";
        return 1;
    }

    AppConfig::introduceToPlatform();
    AppDriver driver;
    if (throughApp) {
        if (!driver.start(clip)) {
            ofLogError() << "the application did not load the clip";
            return 1;
        }
        plain = false;
    }
    ofGLFWWindowSettings settings;
    settings.setSize(320, 240);
    settings.visible = false;
    settings.numSamples = 0;
    auto window = throughApp ? nullptr : ofCreateWindow(settings);
    if (!window && !throughApp) {
        ofLogError() << "no OpenGL window (run under a display, e.g. xvfb-run)";
        return 1;
    }
    if (window) window->makeCurrent();

    // The render copy as a render job sets it up: the Ending with its brand
    // claim, the clip placed as the type places it on this footage.
    initAppSettings();
    VelmarLogoRenderer renderCopy;
    renderCopy.setType(VelmarLogoRenderer::Ending);
    renderCopy.look.claim = "claims_ending/Clarity-in-Motion";
    // Filled before the clock starts, as a render waits for its claim.
    renderCopy.claimSvg.load(renderCopy.look.claimFile());
    renderCopy.claimSvg.finishFill();
    ofEventArgs updateArgs;
    renderCopy.maskShader.of_update(updateArgs);
    const double clipSeconds = std::atof(duration.c_str());
    TimelineLimitInput placing;
    placing.videoDuration = clipSeconds;
    placing.fps = 25;
    const TimelineLimitOutput clipPlace = renderCopy.config().timelineLimits(placing);

    const int mbps = 10;  // the export dialog's default
    const std::string rate = std::to_string(int64_t(mbps * 9.5 * 1000000));
    const Kind kinds[] = {
        {"mp4", "MP4 (H.264/AAC)", "h264", "mp4", AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, mbps, AV_CODEC_ID_AAC,
         // Through RGB and back, as our pictures go: the footage is drawn in RGB.
         {"-vf", "format=rgb24", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-b:v", rate, "-g", "1", "-profile:v", "baseline", "-level", "5.1",
          "-preset", "slow", "-c:a", "aac", "-b:a", "320k"}},
        {"mov", "MOV (QuickTime Animation/float PCM)", "animation", "mov", AV_CODEC_ID_QTRLE, AV_PIX_FMT_RGB24, 0,
         AV_CODEC_ID_PCM_F32LE, {"-c:v", "qtrle", "-pix_fmt", "rgb24", "-g", "0", "-c:a", "pcm_f32le"}},
    };
    int worse = 0;
    for (const Kind& kind : kinds) {
        if (("," + kindList + ",").find(std::string(",") + kind.key + ",") == std::string::npos) continue;
        const std::string ours = (dir / (std::string("ours.") + kind.extension)).string();
        const std::string theirs = (dir / (std::string("cli.") + kind.extension)).string();

        double ourTime = 1e9, cliTime = 1e9;
        double ourCpu = 1e9, cliCpu = 1e9;
        const std::string loadBefore = loadAverage();
        int frames = 1;
        VideoTranscoder::StageTimes t;
        AppDriver::LoopSplit loop;
        std::string attempts;
        for (int attempt = 0; attempt < repeat; ++attempt) {
            VideoTranscoder ownTranscoder;
            VideoTranscoder& transcoder = throughApp ? driver.transcoder() : ownTranscoder;
            transcoder.withAlpha = false;
            transcoder.multisampleOnRequest = !plain;
            if (!throughApp) transcoder.setup(
                [&](VideoTranscoder::Clock clock, ofFbo& fbo, ofTexture& frame, VideoTranscoder& self) {
                    if (plain) {
                        ofSetColor(255);
                        frame.draw(0, 0, fbo.getWidth(), fbo.getHeight());
                        return;
                    }
                    // As the render job: the clip time from the clock, the whole frame.
                    double clipTime = clock.time - clipPlace.start;
                    if (clipTime < 0) clipTime = 0;
                    if (clipTime > clipPlace.duration) clipTime = std::nextafter(clipPlace.duration, 1e9);
                    renderCopy.draw(ofRectangle(0, 0, frame.getWidth(), frame.getHeight()),
                                    VelmarLogoRenderer::Clock{clipTime, clipPlace.duration, self.getFrameRate()},
                                    frame, &self.multisampledRegions());
                    ofSetColor(255);
                },
                [&](VideoTranscoder::Clock clock, float* samples, int frames, int channels, VideoTranscoder& self) {
                    if (plain || clock.time < clipPlace.start) return;
                    const int64_t clipStart = int64_t(clipPlace.start * self.getOutputSampleRate());
                    renderCopy.audioOut(samples, frames, channels, clock.samples - clipStart);
                });
            const auto started = std::chrono::steady_clock::now();
            const double cpuStarted = processorSeconds(RUSAGE_SELF);
            double pressToDone = 0;
            AppDriver::LoopSplit attemptLoop;
            if (throughApp) {
                if (!driver.render(kind.format, mbps, ours, paced, pressToDone, attemptLoop)) {
                    ofLogError() << "the application's render failed: " << transcoder.getError();
                    return 1;
                }
                // The footage plays on after the render, with nobody looking:
                // paused, so its decoder takes nothing from the command line's turn.
                driver.application().footage.setPaused(true);
            } else {
                if (!transcoder.load(clip, ours, kind.video, kind.pixels, kind.mbps, kind.audio)) {
                    ofLogError() << "load failed: " << transcoder.getError();
                    return 1;
                }
                if (!plain) renderCopy.setupAudioOut(transcoder.getOutputSampleRate());
                while (transcoder.isLoaded()) transcoder.nextPacket();
            }
            const double attemptTime = throughApp ? pressToDone : seconds(started);
            // Through the application this also counts the frames before the
            // press and after the completion screen, a few of each.
            const double attemptCpu = processorSeconds(RUSAGE_SELF) - cpuStarted;
            if (!transcoder.getError().empty()) {
                ofLogError() << "render failed: " << transcoder.getError();
                return 1;
            }

            std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", clip};
            command.insert(command.end(), kind.ffmpegCodecs.begin(), kind.ffmpegCodecs.end());
            command.push_back(theirs);
            const auto cliStarted = std::chrono::steady_clock::now();
            const double cliCpuStarted = processorSeconds(RUSAGE_CHILDREN);
            if (runProgram(command) != 0) {
                ofLogError() << "the ffmpeg command line failed";
                return 1;
            }
            const double attemptCli = seconds(cliStarted);
            const double attemptCliCpu = processorSeconds(RUSAGE_CHILDREN) - cliCpuStarted;
            ourCpu = std::min(ourCpu, attemptCpu);
            cliCpu = std::min(cliCpu, attemptCliCpu);
            char line[96];
            std::snprintf(line, sizeof line, " %.2f/%.2f (CPU %.1f/%.1f)", attemptTime, attemptCli, attemptCpu,
                          attemptCliCpu);
            attempts += line;
            if (attemptTime < ourTime) {
                ourTime = attemptTime;
                frames = std::max(1, transcoder.getFrameCount());
                t = transcoder.getStageTimes();
                loop = attemptLoop;
            }
            cliTime = std::min(cliTime, attemptCli);
        }

        const auto perFrame = [&](double s) { return s * 1000.0 / frames; };
        const double ratio = ourTime / cliTime;
        std::printf("\n%s, %d frames%s\n", kind.name, frames,
                    throughApp ? (" (through the application's render job, " +
                                  std::string(paced ? "paced" : "unpaced") + ", " +
                                  std::string(VelmarLogoRenderer::config(driver.renderType()).name) + ")")
                                     .c_str()
                    : plain    ? " (bare footage)"
                               : " (the Ending drawn over it)");
        std::printf("  decode            %7.2f ms/frame\n", perFrame(t.decode));
        std::printf("  upload and draw   %7.2f ms/frame\n", perFrame(t.uploadAndDraw));
        std::printf("  read-back         %7.2f ms/frame\n", perFrame(t.readBack));
        std::printf("  conversion        %7.2f ms/frame\n", perFrame(t.conversion));
        std::printf("  encoding          %7.2f ms/frame\n", perFrame(t.encoding));
        std::printf("  muxing            %7.2f ms/frame\n", perFrame(t.muxing));
        std::printf("  encoder wait      %7.2f ms/frame (drawing thread idle)\n", perFrame(t.encoderWait));
        std::printf("  total             %7.2f ms/frame (%.2f s)\n", perFrame(ourTime), ourTime);
        std::printf("  ffmpeg CLI        %7.2f ms/frame (%.2f s)\n", perFrame(cliTime), cliTime);
        std::printf("  load average      %s before the first attempt\n", loadBefore.c_str());
        std::printf("  processor time    %.1f s ours, %.1f s ffmpeg (least of the attempts): %.2f\n", ourCpu, cliCpu,
                    cliCpu > 0 ? ourCpu / cliCpu : 0.0);
        std::printf("  each attempt, ours/ffmpeg s:%s\n", attempts.c_str());
        // The main loop's frames from the press to the completion screen.
        const int loopFrames = std::max(1, loop.frames);
        const auto perLoopFrame = [&](double s) { return s * 1000.0 / loopFrames; };
        const double windowShare = ourTime > 0 ? 100.0 * loop.window / ourTime : 0;
        if (throughApp) {
            const int progressOnly = loop.shown - loop.whole;
            std::printf("  main loop         %d frames, %d showing the window (%.1f a second), %d of them drawn "
                        "whole (%.1f ms each), %d only the progress over the last (%.1f ms each)\n",
                        loop.frames, loop.shown, ourTime > 0 ? loop.shown / ourTime : 0.0, loop.whole,
                        loop.whole ? loop.windowWhole * 1000 / loop.whole : 0.0, progressOnly,
                        progressOnly ? (loop.window - loop.windowWhole) * 1000 / progressOnly : 0.0);
            std::printf("  per loop frame    input %.2f, update %.2f, render steps %.2f, window drawn and swapped "
                        "%.2f, waiting for the frame rate %.2f ms\n",
                        perLoopFrame(loop.input), perLoopFrame(loop.update), perLoopFrame(loop.steps),
                        perLoopFrame(loop.window), perLoopFrame(loop.wait));
            std::printf("  drawing the window %.1f %% of the render's time (%.2f s)\n", windowShare, loop.window);
        }
        std::printf("  ratio             %7.2f (goal <= 1.15)%s\n", ratio, ratio <= 1.15 ? "" : "  ** above goal **");
        std::printf("SUMMARY %srender-%s ratio=%.2f ours=%.2fs ffmpeg=%.2fs frames=%d decode=%.1f draw=%.1f "
                    "readback=%.1f convert=%.1f encode=%.1f mux=%.1f wait=%.1f peak_rss_mb=%.0f cpu_ours=%.1f "
                    "cpu_ffmpeg=%.1f cpu_ratio=%.2f load=%s",
                    !throughApp ? "" : paced ? "app-" : "app-unpaced-", kind.key, ratio, ourTime, cliTime, frames,
                    perFrame(t.decode), perFrame(t.uploadAndDraw), perFrame(t.readBack), perFrame(t.conversion),
                    perFrame(t.encoding), perFrame(t.muxing), perFrame(t.encoderWait),
                    peakResidentKilobytes() / 1024.0, ourCpu, cliCpu, cliCpu > 0 ? ourCpu / cliCpu : 0.0, loadBefore.c_str());
        if (throughApp)
            std::printf(" loop_frames=%d shown=%d whole=%d shown_per_s=%.1f loop_input=%.2f loop_update=%.2f loop_steps=%.2f "
                        "loop_window=%.2f loop_wait=%.2f window_share=%.1f",
                        loop.frames, loop.shown, loop.whole, ourTime > 0 ? loop.shown / ourTime : 0.0,
                        perLoopFrame(loop.input),
                        perLoopFrame(loop.update), perLoopFrame(loop.steps), perLoopFrame(loop.window),
                        perLoopFrame(loop.wait), windowShare);
        std::printf("\n");
        if (ratio > 1.15) ++worse;
    }
    if (window) window->close();
    if (keep) std::printf("outputs kept in %s\n", dir.c_str());
    else std::filesystem::remove_all(dir);
    return worse ? 2 : 0;
}
