// Unpaced render of a 10-second 1080p 25 fps clip with sound to MP4 and to
// MOV, split into stages, against the ffmpeg command line doing the same
// decode and encode with the same settings (libx264 and the video decoder
// with automatic threads on both sides). Conversion, encoding and muxing run on
// the transcoder's encoding thread, overlapping the other stages, so the
// stages add up to more than the total; "encoder wait" is the drawing thread
// waiting for it. Run by hand on a display (xvfb-run works):
//   build/bin/velmar_transcoder_bench [seconds]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "VideoTranscoder.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofLog.h"

namespace {

int run(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Kind {
    const char* name;
    const char* extension;
    AVCodecID video;
    AVPixelFormat pixels;
    int mbps;
    AVCodecID audio;
    std::vector<std::string> ffmpegCodecs;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string duration = argc > 1 ? argv[1] : "10";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmar-transcoder-bench";
    std::filesystem::create_directories(dir);
    const std::string clip = (dir / "clip-1080p25.mp4").string();

    std::printf("making a %s s 1080p 25 fps clip with sound...\n", duration.c_str());
    if (run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
             "testsrc2=size=1920x1080:rate=25:duration=" + duration, "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=48000:duration=" + duration, "-ac", "2", "-c:v", "libx264", "-preset",
             "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k", "-shortest", clip}) != 0) {
        ofLogError() << "could not make the clip";
        return 1;
    }

    ofGLFWWindowSettings settings;
    settings.setSize(320, 240);
    settings.visible = false;
    settings.numSamples = 0;
    auto window = ofCreateWindow(settings);
    if (!window) {
        ofLogError() << "no OpenGL window (run under a display, e.g. xvfb-run)";
        return 1;
    }
    window->makeCurrent();

    const int mbps = 10;
    const std::string rate = std::to_string(int64_t(mbps * 9.5 * 1000000));
    const Kind kinds[] = {
        {"MP4 (H.264/AAC)", "mp4", AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, mbps, AV_CODEC_ID_AAC,
         {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-b:v", rate, "-g", "1", "-profile:v", "baseline", "-level", "5.1",
          "-preset", "slow", "-c:a", "aac", "-b:a", "320k"}},
        {"MOV (QuickTime Animation/float PCM)", "mov", AV_CODEC_ID_QTRLE, AV_PIX_FMT_RGB24, 0, AV_CODEC_ID_PCM_F32LE,
         {"-c:v", "qtrle", "-pix_fmt", "rgb24", "-g", "0", "-c:a", "pcm_f32le"}},
    };
    int worse = 0;
    for (const Kind& kind : kinds) {
        const std::string ours = (dir / (std::string("ours.") + kind.extension)).string();
        const std::string theirs = (dir / (std::string("cli.") + kind.extension)).string();

        VideoTranscoder transcoder;
        transcoder.withAlpha = false;
        transcoder.setup(
            [](VideoTranscoder::Clock, ofFbo& fbo, ofTexture& frame, VideoTranscoder&) {
                ofSetColor(255);
                frame.draw(0, 0, fbo.getWidth(), fbo.getHeight());
            },
            [](VideoTranscoder::Clock, float*, int, int, VideoTranscoder&) {});
        const auto started = std::chrono::steady_clock::now();
        if (!transcoder.load(clip, ours, kind.video, kind.pixels, kind.mbps, kind.audio)) {
            ofLogError() << "load failed: " << transcoder.getError();
            return 1;
        }
        while (transcoder.isLoaded()) transcoder.nextPacket();
        const double ourTime = seconds(started);
        if (!transcoder.getError().empty()) {
            ofLogError() << "render failed: " << transcoder.getError();
            return 1;
        }

        std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", clip};
        command.insert(command.end(), kind.ffmpegCodecs.begin(), kind.ffmpegCodecs.end());
        command.push_back(theirs);
        const auto cliStarted = std::chrono::steady_clock::now();
        if (run(command) != 0) {
            ofLogError() << "the ffmpeg command line failed";
            return 1;
        }
        const double cliTime = seconds(cliStarted);

        const int frames = std::max(1, transcoder.getFrameCount());
        const VideoTranscoder::StageTimes& t = transcoder.getStageTimes();
        const auto perFrame = [&](double s) { return s * 1000.0 / frames; };
        const double ratio = ourTime / cliTime;
        std::printf("\n%s, %d frames\n", kind.name, frames);
        std::printf("  decode            %7.2f ms/frame\n", perFrame(t.decode));
        std::printf("  upload and draw   %7.2f ms/frame\n", perFrame(t.uploadAndDraw));
        std::printf("  read-back         %7.2f ms/frame\n", perFrame(t.readBack));
        std::printf("  conversion        %7.2f ms/frame\n", perFrame(t.conversion));
        std::printf("  encoding          %7.2f ms/frame\n", perFrame(t.encoding));
        std::printf("  muxing            %7.2f ms/frame\n", perFrame(t.muxing));
        std::printf("  encoder wait      %7.2f ms/frame (drawing thread idle)\n", perFrame(t.encoderWait));
        std::printf("  total             %7.2f ms/frame (%.2f s)\n", perFrame(ourTime), ourTime);
        std::printf("  ffmpeg CLI        %7.2f ms/frame (%.2f s)\n", perFrame(cliTime), cliTime);
        std::printf("  ratio             %7.2f (goal <= 1.15)%s\n", ratio, ratio <= 1.15 ? "" : "  ** above goal **");
        if (ratio > 1.15) ++worse;
    }
    window->close();
    std::filesystem::remove_all(dir);
    return worse ? 2 : 0;
}
