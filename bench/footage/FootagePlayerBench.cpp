// Plays a 10-second 1080p 60 fps clip with sound through the footage player
// at real time (sound pulled by a thread at 48 kHz in 512-frame blocks,
// pictures taken at 60 updates per second), reports stale and missed
// pictures, then compares the player's decode throughput with
// `ffmpeg -threads 1 -i clip -f null -` on the same clip.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ofxFlimVideoPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

int run(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    char folderTemplate[] = "/tmp/footage-bench-XXXXXX";
    const std::string folder = mkdtemp(folderTemplate);
    const std::string clip = folder + "/clip.mp4";
    const int fps = 60, seconds = 10, pictures = fps * seconds;
    std::printf("making %s ...\n", clip.c_str());
    if (run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
             "testsrc2=size=1920x1080:rate=60:duration=10", "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=48000:duration=10", "-c:v", "libx264", "-preset", "veryfast",
             "-pix_fmt", "yuv420p", "-g", "120", "-c:a", "aac", "-ac", "2", "-shortest", clip}) != 0) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }

    if (!glfwInit()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    GLFWwindow* window = glfwCreateWindow(64, 48, "bench", nullptr, nullptr);
    if (!window) return 1;
    glfwMakeContextCurrent(window);
    glewInit();

    // Real time.
    int updates = 0, stale = 0;
    std::set<long> shown;
    {
        ofxFlimVideoPlayer player;
        player.setupAudioOut(2, 48000);
        if (!player.load(clip)) return 1;
        std::atomic<bool> stop{false};
        std::thread sound([&] {
            std::vector<float> out(512 * 2);
            auto next = Clock::now();
            while (!stop) {
                player.audioOut(out.data(), 512, 2);
                next += std::chrono::microseconds(512 * 1000000LL / 48000);
                std::this_thread::sleep_until(next);
            }
        });
        const auto start = Clock::now();
        auto next = start;
        while (player.getIsPlaying() && secondsSince(start) < seconds + 3) {
            player.update();
            const double clockTime = player.getClockTime();
            const double shownTime = player.getShownTime();
            ++updates;
            if (shownTime >= 0) shown.insert(std::lround(shownTime * fps));
            if (clockTime > 0.1 && std::fabs(shownTime - clockTime) > 1.0 / fps) ++stale;
            next += std::chrono::microseconds(1000000 / fps);
            std::this_thread::sleep_until(next);
        }
        stop = true;
        sound.join();
    }
    const int missed = pictures - static_cast<int>(shown.size());
    std::printf("real time: %d updates, %d stale (shown picture more than a frame from the clock), "
                "%d of %d pictures never shown\n",
                updates, stale, missed, pictures);

    // Decode throughput: the player's decoder loop run as fast as it goes
    // (reading, decoding, filling the ring); conversion and upload, which run
    // on the main thread in parallel, are timed apart.
    double decoding = 0, showing = 0;
    {
        ofxFlimVideoPlayer player;
        player.startDecoderThread = false;
        player.frameTime = [fps] { return 1.0 / fps; };
        if (!player.load(clip)) return 1;
        int frames = 0;
        while (player.getIsPlaying() && frames < pictures * 2) {
            const auto decodeStart = Clock::now();
            for (int i = 0; i < 10000 && player.run_decoder_pass(); ++i) {
            }
            decoding += secondsSince(decodeStart);
            const auto showStart = Clock::now();
            player.update();
            showing += secondsSince(showStart);
            ++frames;
        }
    }
    const double playerFps = pictures / decoding;

    double ffmpegSeconds = 1e9;
    for (int i = 0; i < 2; ++i) {
        const auto ffmpegStart = Clock::now();
        run({"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i", clip, "-f", "null", "-"});
        ffmpegSeconds = std::min(ffmpegSeconds, secondsSince(ffmpegStart));
    }
    const double ffmpegFps = pictures / ffmpegSeconds;
    std::printf("decode throughput: player %.1f pictures/s, ffmpeg -threads 1 %.1f pictures/s, ratio %.2f "
                "(goal >= 0.9)\n",
                playerFps, ffmpegFps, playerFps / ffmpegFps);
    std::printf("conversion to RGB and upload: %.1f ms per picture\n", showing * 1000 / pictures);
    std::printf("dropped or stale: %d (goal 0)\n", stale + missed);

    glfwDestroyWindow(window);
    glfwTerminate();
    run({"rm", "-rf", folder});
    return 0;
}
