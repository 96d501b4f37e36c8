// Plays a 10-second clip with sound (1080p 60 fps unless told otherwise)
// through the footage player at real time (sound pulled by a thread at 48 kHz
// in 512-frame blocks, pictures taken at one update per picture) and reports
// the pictures the player failed to have ready, the sound callback's longest
// call and its longest wait for the player's audio lock (the decoder thread
// hands sound over under it), and the process's peak
// resident memory against the size of one decoded picture; then compares the
// player's decode throughput with `ffmpeg -threads 1 -i clip -f null -` on
// the same clip.
//   footage_player_bench [width height fps [folder for the clip, kept [rotate tag]]]
//     with a rotate tag (90, 180, 270) the clip's display matrix asks for
//     that turn, as a phone's does, and the player turns every picture
//   footage_player_bench --paused-seek [folder for the clip, kept]
//     a paused seek 6 s past the only key picture of 1080p25 footage made
//     with the ffmpeg command line's defaults (one key picture every 250),
//     from the click to the target's picture on show, against
//     `ffmpeg -ss 6 -i clip -frames:v 1 -f null -` decoding to the same picture;
//     then the same in MPEG-TS with a key picture every 10 s
//   footage_player_bench --steps [folder for the clip, kept]
//     on the same footage, paused 5 s past the only key picture: a step one
//     picture forward and then one back, as the arrow keys make them, from
//     the request to the new picture on show, next to the paused seek to 5 s
//     that came before them; then play, to the first sound
//
// A picture counts as dropped when an update showed an older picture than
// the one nearest the clock during that update: the player didn't have it
// ready. Pictures that no update asked for (the sound clock moves in 10.7 ms
// steps, the updates every 16.7 ms, so the nearest picture sometimes moves by
// two) are counted apart; they are not the player's doing.
//
// Throughput is measured three ways: the decoder loop run flat out on this
// thread (reading, decoding sound and pictures, resampling, filling the
// ring; the conversion for display timed apart), wall and CPU time; and the
// CPU time of the player's own decoder thread during the real-time run.
// ffmpeg's figures are its own -benchmark times, which like the player's
// leave out opening and probing the file.
#include "../PeakMemory.h"
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <dirent.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FootageProber.h"
#include "ofxFlimUtils.h"
#include "ofxFlimVideoPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs a program with an argument vector; its standard error is returned
// through errorText when given.
int run(const std::vector<std::string>& args, std::string* errorText = nullptr) {
    int pipeEnds[2] = {-1, -1};
    if (errorText && pipe(pipeEnds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (errorText) {
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (errorText) {
        close(pipeEnds[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) errorText->append(buffer, static_cast<size_t>(n));
        close(pipeEnds[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds of this process's thread with the given name, -1 if none.
double namedThreadCpuSeconds(const std::string& name) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    double seconds = -1;
    while (dirent* entry = readdir(tasks)) {
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string comm;
        std::ifstream(task + "/comm") >> comm;
        if (comm != name) continue;
        long long nanoseconds = -1;
        std::ifstream(task + "/schedstat") >> nanoseconds;
        if (nanoseconds >= 0) seconds = static_cast<double>(nanoseconds) * 1e-9;
    }
    closedir(tasks);
    return seconds;
}

// A value "key=1.234s" from ffmpeg's -benchmark line, -1 if missing.
double benchValue(const std::string& text, const std::string& key) {
    const size_t at = text.find(key + "=");
    if (at == std::string::npos) return -1;
    return std::atof(text.c_str() + at + key.size() + 1);
}

// Makes the clip (H.264 at the given key picture interval with AAC sound)
// unless it is there from an earlier run; false if ffmpeg fails.
bool makeClip(const std::string& clip, const std::string& size, int fps, int seconds, int keyInterval) {
    if (access(clip.c_str(), R_OK) == 0) return true;
    std::printf("making %s ...\n", clip.c_str());
    // The container follows the clip's own extension.
    const std::string partial = clip + ".part" + clip.substr(clip.rfind('.'));
    const std::string duration = ":duration=" + std::to_string(seconds);
    if (run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
             "testsrc2=size=" + size + ":rate=" + std::to_string(fps) + duration, "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=48000" + duration, "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
             "yuv420p", "-g", std::to_string(keyInterval), "-c:a", "aac", "-ac", "2", "-shortest", partial}) != 0 ||
        rename(partial.c_str(), clip.c_str()) != 0) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return false;
    }
    return true;
}

// A hidden window for the texture's GL context; null without a display.
GLFWwindow* openHiddenWindow() {
    if (!glfwInit()) {
        std::fprintf(stderr, "no display\n");
        return nullptr;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    GLFWwindow* window = glfwCreateWindow(64, 48, "bench", nullptr, nullptr);
    if (!window) return nullptr;
    glfwMakeContextCurrent(window);
    glewInit();
    return window;
}

// Calls audioOut in 512-frame blocks at 48 kHz from its own thread, as the
// application's sound thread does, until destroyed.
class SoundThread {
public:
    explicit SoundThread(ofxFlimVideoPlayer& player) : player(player) {
        thread = std::thread([this] {
            std::vector<float> out(512 * 2);
            auto next = Clock::now();
            while (!stop) {
                if (this->player.audioOut(out.data(), 512, 2).frames > 0) sounded = true;
                next += std::chrono::microseconds(512 * 1000000LL / 48000);
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~SoundThread() {
        stop = true;
        thread.join();
    }
    std::atomic<bool> sounded{false};  // some call delivered sound

private:
    ofxFlimVideoPlayer& player;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// The 8 s 1080p25 clip whose only key picture is the first (the ffmpeg
// command line's default: one every 250 pictures), in folderGiven or else in
// a new folder (named in folder); empty if ffmpeg fails.
std::string oneKeyClip(const std::string& folderGiven, std::string& folder) {
    char folderTemplate[] = "/tmp/footage-bench-XXXXXX";
    folder = folderGiven.empty() ? std::string(mkdtemp(folderTemplate)) : folderGiven;
    const std::string clip = folder + "/clip-1920x1080-25-one-key.mp4";
    return makeClip(clip, "1920x1080", 25, 8, 250) ? clip : std::string();
}

// The same pictures in MPEG-TS with a key picture every 10 s (x264's default
// at 25 fps, as camcorders and broadcast captures write it): its seeks land
// on any packet and find the key picture before the target by stepping back.
std::string tenSecondKeyTs(const std::string& folder) {
    const std::string clip = folder + "/clip-1920x1080-25-key-each-10s.ts";
    return makeClip(clip, "1920x1080", 25, 12, 250) ? clip : std::string();
}

// Seconds from a paused seek to 6 s until the player shows the picture at 6 s,
// updating as often as it can with the sound thread calling as the
// application's does; -1 if it never does. Any other picture shown on the way
// is counted in strays.
double pausedSeekSeconds(const std::string& clip, int& strays) {
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    if (!player.load(clip)) return -1;
    SoundThread sound(player);
    player.setPaused(true);
    const auto settle = Clock::now();
    while (player.getShownTime() != 0 && secondsSince(settle) < 10) {
        player.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto start = Clock::now();
    player.setPositionMS(6000);
    double taken = -1;
    while (secondsSince(start) < 60) {
        player.update();
        const double shownTime = player.getShownTime();
        if (std::fabs(shownTime - 6.0) < 1e-6) {
            taken = secondsSince(start);
            break;
        }
        if (shownTime != 0) ++strays;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return taken;
}

// Our paused seek to 6 s against ffmpeg's on one clip; prints its lines
// and a SUMMARY line named summaryName. False on a failure.
bool measurePausedSeek(const std::string& clip, const char* what, const char* summaryName) {
    // By turns, so a change in the machine's load weighs on both alike.
    const int attempts = 5;
    double ours = 1e9, ffmpeg = 1e9, ffmpegProcess = 1e9;
    int strays = 0;
    std::string oursEach, ffmpegEach;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const double taken = pausedSeekSeconds(clip, strays);
        if (taken < 0) {
            std::fprintf(stderr, "the player never showed the picture at 6 s\n");
            return false;
        }
        ours = std::min(ours, taken);
        oursEach += " " + std::to_string(std::lround(taken * 1000));

        std::string text;
        const auto start = Clock::now();
        run({"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-benchmark", "-ss", "6", "-i", clip, "-frames:v", "1",
             "-f", "null", "-"},
            &text);
        ffmpegProcess = std::min(ffmpegProcess, secondsSince(start));
        const double real = benchValue(text, "rtime");
        if (real <= 0) {
            std::fprintf(stderr, "no -benchmark line from ffmpeg:\n%s\n", text.c_str());
            return false;
        }
        ffmpeg = std::min(ffmpeg, real);
        ffmpegEach += " " + std::to_string(std::lround(real * 1000));
    }
    std::printf("paused seek to 6 s, %s, best of %d:\n", what, attempts);
    std::printf("  player, click to the picture at 6 s on show: %.0f ms (each:%s)\n", ours * 1000, oursEach.c_str());
    std::printf("  ffmpeg -ss 6 -frames:v 1, its -benchmark rtime: %.0f ms (each:%s); whole process %.0f ms\n",
                ffmpeg * 1000, ffmpegEach.c_str(), ffmpegProcess * 1000);
    std::printf("  other pictures shown on the way: %d (goal 0)\n", strays);
    std::printf("SUMMARY %s ratio=%.2f ours=%.3f ffmpeg=%.3f strays=%d\n", summaryName, ours / ffmpeg, ours, ffmpeg,
                strays);
    return true;
}

int pausedSeekBench(const std::string& folderGiven) {
    std::string folder;
    const std::string clip = oneKeyClip(folderGiven, folder);
    if (clip.empty()) return 1;
    const std::string ts = tenSecondKeyTs(folder);
    if (ts.empty()) return 1;
    GLFWwindow* window = openHiddenWindow();
    if (!window) return 1;
    const bool measured =
        measurePausedSeek(clip, "the only key picture at 0 (1080p25)", "paused-seek") &&
        measurePausedSeek(ts, "MPEG-TS with a key picture every 10 s (1080p25)", "paused-seek-ts");
    glfwDestroyWindow(window);
    glfwTerminate();
    if (folderGiven.empty()) run({"rm", "-rf", folder});
    return measured ? 0 : 1;
}

// Requests a position as the arrow keys do (one picture from the position in
// whole milliseconds) and returns the seconds until the picture at wanted is
// on show, updating as often as it can; -1 if it never is.
double secondsToShow(ofxFlimVideoPlayer& player, int64_t targetMs, double wanted) {
    const auto start = Clock::now();
    player.setPositionMS(targetMs);
    while (secondsSince(start) < 60) {
        player.update();
        if (std::fabs(player.getShownTime() - wanted) < 1e-6) return secondsSince(start);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

// Lets the decoder do what it does after a new position while paused, with
// the application's updates.
void settle(ofxFlimVideoPlayer& player, double seconds) {
    const auto start = Clock::now();
    while (secondsSince(start) < seconds) {
        player.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
}

struct StepTimes {
    double seek = -1, forward = -1, back = -1;
    double resume = -1;  // play after the step back, to the first sound
};

// A paused seek to 5 s, then a step forward and a step back, with the sound
// thread calling as the application's does.
StepTimes stepSeconds(const std::string& clip) {
    StepTimes times;
    ofxFlimVideoPlayer player;
    player.setupAudioOut(2, 48000);
    if (!player.load(clip)) return times;
    SoundThread sound(player);
    player.setPaused(true);
    const auto loaded = Clock::now();
    while (player.getShownTime() != 0 && secondsSince(loaded) < 10) {
        player.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double frame = 1000.0 / player.getFps();
    times.seek = secondsToShow(player, 5000, 5.0);
    if (times.seek >= 0) {
        settle(player, 0.3);
        times.forward = secondsToShow(player, static_cast<int64_t>(player.getPositionMS() + frame), 5.04);
    }
    if (times.forward >= 0) {
        settle(player, 0.3);
        times.back = secondsToShow(player, static_cast<int64_t>(player.getPositionMS() - frame), 5.0);
    }
    if (times.back >= 0) {
        settle(player, 0.3);
        sound.sounded = false;
        const auto start = Clock::now();
        player.setPaused(false);
        while (!sound.sounded && secondsSince(start) < 60) {
            player.update();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (sound.sounded) times.resume = secondsSince(start);
    }
    return times;
}

int stepBench(const std::string& folderGiven) {
    std::string folder;
    const std::string clip = oneKeyClip(folderGiven, folder);
    if (clip.empty()) return 1;
    GLFWwindow* window = openHiddenWindow();
    if (!window) return 1;
    const int attempts = 5;
    StepTimes best{1e9, 1e9, 1e9, 1e9};
    std::string seekEach, forwardEach, backEach, resumeEach;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const StepTimes times = stepSeconds(clip);
        if (times.back < 0) {
            std::fprintf(stderr, "the player never showed the picture of a step (seek %.3f, forward %.3f s)\n",
                         times.seek, times.forward);
            return 1;
        }
        best.seek = std::min(best.seek, times.seek);
        best.forward = std::min(best.forward, times.forward);
        best.back = std::min(best.back, times.back);
        best.resume = std::min(best.resume, times.resume < 0 ? 1e9 : times.resume);
        resumeEach += " " + std::to_string(std::lround(times.resume * 1000));
        seekEach += " " + std::to_string(std::lround(times.seek * 1000));
        forwardEach += " " + std::to_string(std::lround(times.forward * 1000));
        backEach += " " + std::to_string(std::lround(times.back * 1000));
    }
    std::printf("paused 5 s past the only key picture (1080p25), request to the picture on show, best of %d:\n",
                attempts);
    std::printf("  paused seek to 5 s: %.0f ms (each:%s)\n", best.seek * 1000, seekEach.c_str());
    std::printf("  step forward 5.00 -> 5.04 s: %.0f ms (each:%s) (goal <= 34 ms)\n", best.forward * 1000,
                forwardEach.c_str());
    std::printf("  step back 5.04 -> 5.00 s: %.0f ms (each:%s)\n", best.back * 1000, backEach.c_str());
    std::printf("  play after the step back, to the first sound: %.0f ms (each:%s)\n", best.resume * 1000,
                resumeEach.c_str());
    std::printf("SUMMARY steps forward_ms=%.1f back_ms=%.1f seek_ms=%.1f resume_ms=%.1f\n", best.forward * 1000,
                best.back * 1000, best.seek * 1000, best.resume * 1000);
    glfwDestroyWindow(window);
    glfwTerminate();
    if (folderGiven.empty()) run({"rm", "-rf", folder});
    return 0;
}

}  // namespace

// Loading the 10 s 1080p25 clip as MP4 (its end stated exactly) and remuxed
// to Matroska (its end found by reading the last pictures), by turns, seven
// times each: the median of each, and the reading's own time on Matroska.
int loadBench(const std::string& folderGiven) {
    char folderTemplate[] = "/tmp/footage-bench-XXXXXX";
    const std::string folder = folderGiven.empty() ? std::string(mkdtemp(folderTemplate)) : folderGiven;
    const std::string mp4 = folder + "/clip-1920x1080-25.mp4";
    const std::string mkv = folder + "/clip-1920x1080-25-remuxed.mkv";
    if (!makeClip(mp4, "1920x1080", 25, 10, 50)) return 1;
    if (access(mkv.c_str(), R_OK) != 0 &&
        run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", mp4, "-c", "copy", mkv}) != 0)
        return 1;
    GLFWwindow* window = openHiddenWindow();
    if (!window) return 1;
    std::vector<double> mp4Ms, mkvMs, readMs;
    for (int round = 0; round < 7; ++round) {
        for (const std::string* clip : {&mp4, &mkv}) {
            ofxFlimVideoPlayer player;
            player.startDecoderThread = false;
            const auto start = Clock::now();
            if (!player.load(*clip)) return 1;
            (clip == &mp4 ? mp4Ms : mkvMs).push_back(secondsSince(start) * 1000);
        }
        AVFormatContext* input = nullptr;
        if (ofxFlimUtils::openAndProbeInput(&input, mkv) < 0) return 1;
        const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const auto start = Clock::now();
        const FootageProbe probe = FootageProber::probe(input, video, mkv);
        readMs.push_back(secondsSince(start) * 1000);
        avformat_close_input(&input);
        if (!probe.lastPictureEndRead) return 1;
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("load 1080p25 10 s: mp4 %.1f ms, remuxed to mkv %.1f ms (medians of 7); the end read on mkv %.1f ms\n",
                median(mp4Ms), median(mkvMs), median(readMs));
    std::printf("SUMMARY load mp4_ms=%.1f mkv_ms=%.1f read_ms=%.1f\n", median(mp4Ms), median(mkvMs), median(readMs));
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

// The worst kind of footage to load: a raw H.264 stream (no container, no
// timestamps, no index), which has to be read from its start to find its
// end, of more than 256 MiB (a 10 s 1080p25 stream at 40 Mbit/s, 38 MiB,
// joined seven times byte for byte). Loaded five times: the median of the
// whole load (what holds the window) and of the probe's reading.
int loadRawBench(const std::string& folderGiven) {
    char folderTemplate[] = "/tmp/footage-bench-XXXXXX";
    const std::string folder = folderGiven.empty() ? std::string(mkdtemp(folderTemplate)) : folderGiven;
    const std::string part = folder + "/raw-1920x1080-25-40M.h264";
    const std::string raw = folder + "/raw-1920x1080-25-40M-x7.h264";
    if (access(part.c_str(), R_OK) != 0) {
        std::printf("making %s ...\n", part.c_str());
        if (run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                 "testsrc2=size=1920x1080:rate=25:duration=10", "-c:v", "libx264", "-preset", "ultrafast", "-b:v",
                 "40M", "-pix_fmt", "yuv420p", "-g", "25", "-f", "h264", part + ".part"}) != 0 ||
            rename((part + ".part").c_str(), part.c_str()) != 0)
            return 1;
    }
    if (access(raw.c_str(), R_OK) != 0) {
        std::ifstream in(part, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        {
            std::ofstream out(raw + ".part", std::ios::binary);
            for (int copy = 0; copy < 7; ++copy) out << bytes;
        }
        if (rename((raw + ".part").c_str(), raw.c_str()) != 0) return 1;
    }
    std::ifstream sized(raw, std::ios::binary | std::ios::ate);
    const double mebibytes = double(sized.tellg()) / (1 << 20);
    GLFWwindow* window = openHiddenWindow();
    if (!window) return 1;
    std::vector<double> loadMs, readMs;
    double duration = 0;
    bool exact = true;
    for (int round = 0; round < 5; ++round) {
        ofxFlimVideoPlayer player;
        player.startDecoderThread = false;
        const auto start = Clock::now();
        if (!player.load(raw)) return 1;
        loadMs.push_back(secondsSince(start) * 1000);
        duration = player.getDurationMs() / 1000.0;
        exact = player.getTimeline().endExact;
        AVFormatContext* input = nullptr;
        if (ofxFlimUtils::openAndProbeInput(&input, raw) < 0) return 1;
        const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const auto probeStart = Clock::now();
        FootageProber::probe(input, video, raw);
        readMs.push_back(secondsSince(probeStart) * 1000);
        avformat_close_input(&input);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("load raw H.264 1080p25, %.0f MiB (70 s): %.0f ms, of which the end's reading %.0f ms (medians of 5); "
                "duration shown %.1f s (%s)\n",
                mebibytes, median(loadMs), median(readMs), duration, exact ? "exact" : "estimated");
    std::printf("SUMMARY load-raw load_ms=%.1f read_ms=%.1f mib=%.0f\n", median(loadMs), median(readMs), mebibytes);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--load") return loadBench(argc > 2 ? argv[2] : "");
    if (argc > 1 && std::string(argv[1]) == "--load-raw") return loadRawBench(argc > 2 ? argv[2] : "");
    if (argc > 1 && std::string(argv[1]) == "--paused-seek") return pausedSeekBench(argc > 2 ? argv[2] : "");
    if (argc > 1 && std::string(argv[1]) == "--steps") return stepBench(argc > 2 ? argv[2] : "");
    const int width = argc > 3 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 3 ? std::atoi(argv[2]) : 1080;
    const int fps = argc > 3 ? std::atoi(argv[3]) : 60;
    if (width <= 0 || height <= 0 || fps <= 0) {
        std::fprintf(stderr, "usage: footage_player_bench [width height fps [clip folder]]\n");
        return 1;
    }
    // A folder of our own is removed at the end; a given one keeps the clip for the next run.
    const bool ownFolder = argc <= 4;
    char folderTemplate[] = "/tmp/footage-bench-XXXXXX";
    const std::string folder = ownFolder ? std::string(mkdtemp(folderTemplate)) : std::string(argv[4]);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string stored = folder + "/clip-" + size + "-" + std::to_string(fps) + ".mp4";
    const int seconds = 10, pictures = fps * seconds;
    const double lastPicture = (pictures - 1) / static_cast<double>(fps);
    if (!makeClip(stored, size, fps, seconds, 2 * fps)) return 1;
    const std::string rotateTag = argc > 5 ? argv[5] : "";
    const std::string clip = rotateTag.empty() ? stored : stored + "-rotate-" + rotateTag + ".mp4";
    if (!rotateTag.empty() && access(clip.c_str(), R_OK) != 0 &&
        run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", stored, "-c", "copy", "-metadata:s:v",
             "rotate=" + rotateTag, clip}) != 0) {
        std::fprintf(stderr, "ffmpeg could not tag the clip\n");
        return 1;
    }

    GLFWwindow* window = openHiddenWindow();
    if (!window) return 1;

    // Real time.
    int updates = 0, staleUpdates = 0, lateUpdates = 0, crudeStale = 0;
    double loadSeconds = 0, decoderThreadCpu = -1, showing = 0, longestSoundCall = 0, longestSoundLockWait = 0;
    long peakResidentKb = 0;
    std::set<long> shown, dropped;
    {
        ofxFlimVideoPlayer player;
        player.setupAudioOut(2, 48000);
        const auto loadStart = Clock::now();
        if (!player.load(clip)) return 1;
        loadSeconds = secondsSince(loadStart);
        std::atomic<bool> stop{false}, soundStarted{false};
        std::thread sound([&] {
            std::vector<float> out(512 * 2);
            auto next = Clock::now();
            while (!stop) {
                const auto callStart = Clock::now();
                if (player.audioOut(out.data(), 512, 2).frames > 0) soundStarted = true;
                longestSoundCall = std::max(longestSoundCall, secondsSince(callStart));
                next += std::chrono::microseconds(512 * 1000000LL / 48000);
                std::this_thread::sleep_until(next);
            }
        });
        const auto start = Clock::now();
        auto next = start;
        auto previous = start;
        while (player.getIsPlaying() && secondsSince(start) < seconds + 3) {
            const auto now = Clock::now();
            // Late: more than 8 ms past the update's period.
            if (now - previous > std::chrono::microseconds(1000000 / fps + 8000)) ++lateUpdates;
            previous = now;
            // The clock may move while update runs; the picture nearest any
            // clock in between is the right one.
            const bool running = soundStarted;
            const double clockBefore = player.getClockTime();
            player.update();
            showing += secondsSince(now);
            const double shownTime = player.getShownTime();
            const double clockAfter = player.getClockTime();
            if (clockAfter > 0.1 && std::fabs(shownTime - clockAfter) > 1.0 / fps) ++crudeStale;
            ++updates;
            if (shownTime >= 0) shown.insert(std::lround(shownTime * fps));
            const double wanted = std::min(clockBefore, lastPicture);
            if (running && shownTime < wanted - 0.5 / fps - 1e-6) {
                ++staleUpdates;
                dropped.insert(std::lround(wanted * fps));
            }
            next += std::chrono::microseconds(1000000 / fps);
            std::this_thread::sleep_until(next);
        }
        decoderThreadCpu = namedThreadCpuSeconds("flim-decoder");
        peakResidentKb = peakResidentKilobytes();
        stop = true;
        sound.join();
        longestSoundLockWait = player.getLongestAudioLockWait();
    }
    const int neverAskedFor = pictures - static_cast<int>(shown.size()) - static_cast<int>(dropped.size());
    std::printf("load (opening, probing, the ring's memory): %.0f ms\n", loadSeconds * 1000);
    std::printf("real time: %d updates (%d late by more than 8 ms), %d showed an older picture than the clock's; "
                "%d pictures dropped (not ready when asked for)\n",
                updates, lateUpdates, staleUpdates, static_cast<int>(dropped.size()));
    std::printf("           %d pictures no update asked for (sound clock steps of 10.7 ms against updates every "
                "16.7 ms)\n",
                std::max(0, neverAskedFor));
    std::printf("           crude count: %d updates with the shown picture more than a frame from the clock read "
                "after the update, %d pictures never shown\n",
                crudeStale, pictures - static_cast<int>(shown.size()));
    std::printf("           update (choosing, converting to RGB, uploading): %.2f ms on average\n",
                showing * 1000 / std::max(1, updates));
    std::printf("sound callback (512 frames, 10.7 ms): longest call %.3f ms, longest wait for the audio lock %.3f ms "
                "(goal < 0.2 ms)\n",
                longestSoundCall * 1000, longestSoundLockWait * 1000);
    // One decoded picture in the footage's own format (YUV 4:2:0).
    const double pictureMb = width * height * 1.5 / (1024.0 * 1024.0);
    std::printf("peak resident memory while playing: %.0f MB = %.1f decoded pictures of %.1f MB\n",
                peakResidentKb / 1024.0, peakResidentKb / 1024.0 / pictureMb, pictureMb);

    // Decode throughput: the decoder loop run flat out on this thread with
    // sound set up as above (pulling the sound and showing pictures between
    // passes is timed apart), and ffmpeg's -benchmark times; taken by turns,
    // five times each, so a change in the machine's load weighs on both
    // alike: the best of each, and the median of the pairs' ratios. Both run on one core (ffmpeg inherits this
    // thread's affinity): on a virtual machine one core can be a third
    // slower than another for as long as its hardware twin is busy.
    cpu_set_t oneCore;
    CPU_ZERO(&oneCore);
    CPU_SET(sched_getcpu(), &oneCore);
    sched_setaffinity(0, sizeof oneCore, &oneCore);
    double decodingWall = 1e9, decodingCpu = 1e9, ffmpegWall = 1e9, ffmpegCpu = 1e9;
    std::string playerAttempts, ffmpegAttempts;  // wall-clock pictures per second of each attempt
    std::vector<double> pairRatios;
    int leastShown = pictures;
    const int attempts = 5;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        double wall = 0, cpu = 0;
        {
            ofxFlimVideoPlayer player;
            player.startDecoderThread = false;
            player.setupAudioOut(2, 48000);
            if (!player.load(clip)) return 1;
            const int framesPerPicture = 48000 / fps;
            std::vector<float> out(size_t(framesPerPicture) * 2);
            std::set<long> shownFlatOut;
            int rounds = 0;
            while (player.getIsPlaying() && rounds < pictures * 4) {
                const auto wallStart = Clock::now();
                const double cpuStart = threadCpuSeconds();
                for (int i = 0; i < 10000 && player.run_decoder_pass(); ++i) {
                }
                cpu += threadCpuSeconds() - cpuStart;
                wall += secondsSince(wallStart);
                player.audioOut(out.data(), framesPerPicture, 2);  // one picture's time
                player.update();
                if (player.getShownTime() >= 0) shownFlatOut.insert(std::lround(player.getShownTime() * fps));
                ++rounds;
            }
            // The clock moves one picture per round, so every decoded picture is shown.
            leastShown = std::min(leastShown, static_cast<int>(shownFlatOut.size()));
        }
        decodingWall = std::min(decodingWall, wall);
        playerAttempts += " " + std::to_string(std::lround(pictures / wall));
        decodingCpu = std::min(decodingCpu, cpu);

        std::string text;
        run({"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-benchmark", "-threads", "1", "-i", clip, "-f",
             "null", "-"},
            &text);
        const double user = benchValue(text, "utime"), system = benchValue(text, "stime"),
                     real = benchValue(text, "rtime");
        if (real <= 0) {
            std::fprintf(stderr, "no -benchmark line from ffmpeg:\n%s\n", text.c_str());
            return 1;
        }
        ffmpegWall = std::min(ffmpegWall, real);
        ffmpegAttempts += " " + std::to_string(std::lround(pictures / real));
        ffmpegCpu = std::min(ffmpegCpu, user + system);
        pairRatios.push_back(real / wall);
    }
    std::sort(pairRatios.begin(), pairRatios.end());
    const double medianRatio = pairRatios[pairRatios.size() / 2];

    auto rate = [&](double secondsTaken) { return secondsTaken > 0 ? pictures / secondsTaken : 0.0; };
    const double wallRatio = rate(decodingWall) / rate(ffmpegWall);
    const double cpuRatio = rate(decodingCpu) / rate(ffmpegCpu);
    std::printf("decode throughput, pictures per second:\n");
    std::printf("  player, decoder loop flat out (best of %d): %.1f wall, %.1f CPU\n", attempts, rate(decodingWall),
                rate(decodingCpu));
    std::printf("    (every picture decoded: %d of %d shown in the least complete run)\n", leastShown, pictures);
    if (decoderThreadCpu > 0)
        std::printf("  player, its decoder thread at real time: %.1f CPU (%.2f s for %d pictures)\n",
                    rate(decoderThreadCpu), decoderThreadCpu, pictures);
    std::printf("  ffmpeg -threads 1 (best of %d):             %.1f wall, %.1f CPU\n", attempts, rate(ffmpegWall),
                rate(ffmpegCpu));
    std::printf("  each attempt, wall: player%s; ffmpeg%s\n", playerAttempts.c_str(), ffmpegAttempts.c_str());
    std::printf("ratio: best %.2f wall, %.2f CPU; median of the pairs %.2f wall (goal >= 0.9)\n", wallRatio, cpuRatio,
                medianRatio);
    std::string droppedList;
    for (long index : dropped) droppedList += " " + std::to_string(index);
    std::printf("dropped: %d (goal 0)%s%s\n", static_cast<int>(dropped.size()), dropped.empty() ? "" : ": pictures",
                droppedList.c_str());

    glfwDestroyWindow(window);
    glfwTerminate();
    if (ownFolder) run({"rm", "-rf", folder});
    return 0;
}
