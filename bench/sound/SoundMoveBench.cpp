// The sound callback across a move between outputs, on the real audio system:
// a sound server of this program's own (pulseaudio with a null sink, in a
// temporary folder) that starts after the stream opened, then is killed and
// started again a few times. For each move it reports the longest pause
// between two blocks handed to the listener, from just before the move to
// four seconds after it (past a settling device's pause), and how far the clock made of the frames handed
// out (what moves the footage player's pictures) fell behind real time or ran
// ahead of it over the same span (negative: behind).
//   sound_move_bench [returns [seconds away]]     (default 5 returns, 6 s away)
// Needs pulseaudio on the PATH; no display.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ofBaseApp.h"
#include "ofSoundStream.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point origin, Clock::time_point t) {
    return std::chrono::duration<double>(t - origin).count();
}

// Every block's arrival and the frames handed out up to it, kept without
// allocating on the audio thread. One audio thread calls at a time.
class RecordingListener : public ofBaseApp {
public:
    explicit RecordingListener(size_t capacity) : arrivals(capacity), framesAfter(capacity), threads(capacity) {}

    void audioOut(float*, int frames, int) override {
        const size_t i = count.load(std::memory_order_relaxed);
        if (i >= arrivals.size()) return;
        total += frames;
        arrivals[i] = Clock::now();
        framesAfter[i] = total;
        threads[i] = pid_t(syscall(SYS_gettid));
        count.store(i + 1, std::memory_order_release);
    }

    // The longest pause between blocks that arrived in [from, to], s, and
    // the clock's lead over real time at `to` minus its lead at `from`.
    struct Span {
        double longestPause = 0;
        double clockShift = 0;
        // Where the longest pause fell: between two outputs' blocks, or
        // after the nth block of one output.
        std::string where;
        std::string runs;
    };
    Span span(Clock::time_point from, Clock::time_point to, int rate) const {
        const size_t n = count.load(std::memory_order_acquire);
        Span result;
        size_t first = n, last = 0;
        for (size_t i = 0; i < n; ++i) {
            if (arrivals[i] < from || arrivals[i] > to) continue;
            first = std::min(first, i);
            last = i;
            if (i > 0 && arrivals[i - 1] >= from && secondsSince(arrivals[i - 1], arrivals[i]) > result.longestPause) {
                result.longestPause = secondsSince(arrivals[i - 1], arrivals[i]);
                size_t run = 1;
                while (run < i && threads[i - 1 - run] == threads[i - 1]) ++run;
                result.where = threads[i - 1] != threads[i]
                                   ? "between two outputs"
                                   : "after block " + std::to_string(run) + " of one output";
            }
        }
        // Each output's run of blocks in the span, for the report.
        for (size_t i = first; i < n && i <= last; ++i) {
            if (i == first || threads[i] != threads[i - 1]) {
                size_t end = i;
                while (end + 1 <= last && threads[end + 1] == threads[i]) ++end;
                result.runs += "      thread " + std::to_string(threads[i]) + ": " + std::to_string(end - i + 1) +
                               " blocks from " + std::to_string(secondsSince(from, arrivals[i])).substr(0, 5) +
                               " s to " + std::to_string(secondsSince(from, arrivals[end])).substr(0, 5) + " s\n";
            }
        }
        if (first >= n) {
            result.longestPause = secondsSince(from, to);
            return result;
        }
        // A pause that runs into the span's ends counts too.
        result.longestPause = std::max({result.longestPause, secondsSince(from, arrivals[first]),
                                        secondsSince(arrivals[last], to)});
        const auto lead = [&](size_t i) {
            return double(framesAfter[i]) / rate - secondsSince(arrivals[0], arrivals[i]);
        };
        result.clockShift = lead(last) - lead(first);
        return result;
    }

private:
    std::vector<Clock::time_point> arrivals;
    std::vector<int64_t> framesAfter;
    // Kernel thread ids: a library thread may reuse an ended thread's pthread id.
    std::vector<pid_t> threads;
    int64_t total = 0;
    std::atomic<size_t> count{0};
};

// pulseaudio with a null sink, its socket, pid file and cookie in a folder
// of its own; started and killed through argument vectors.
class PrivateServer {
public:
    PrivateServer() {
        char pattern[] = "/tmp/sound_move_bench.XXXXXX";
        dir = mkdtemp(pattern);
        setenv("PULSE_SERVER", ("unix:" + dir + "/socket").c_str(), 1);
    }
    ~PrivateServer() {
        run({"--kill"});
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    bool start() {
        run({"--daemonize=yes", "-n", "--exit-idle-time=-1", "--use-pid-file=yes",
             "--load=module-null-sink sink_name=sound_move_bench_sink",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + dir + "/socket",
             "--log-target=file:" + dir + "/pulseaudio.log"});
        return waitFor(true);
    }
    bool kill() {
        run({"--kill"});
        return waitFor(false);
    }

private:
    bool waitFor(bool up) {
        for (int i = 0; i < 200; ++i) {
            if ((run({"--check"}) == 0) == up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    int run(const std::vector<std::string>& arguments) {
        std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir, "PULSE_RUNTIME_PATH=" + dir + "/pulse",
                                        "XDG_CONFIG_HOME=" + dir + "/config", "HOME=" + dir};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (key != "XDG_RUNTIME_DIR" && key != "PULSE_RUNTIME_PATH" && key != "XDG_CONFIG_HOME" &&
                key != "HOME" && key != "PULSE_SERVER")
                env.push_back(entry);
        }
        std::vector<std::string> argv = {"pulseaudio"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = posix_spawnp(&pid, "pulseaudio", &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dir;
};

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void report(const char* what, const RecordingListener::Span& s) {
    std::printf("%-34s longest pause %6.3f s   clock %+7.3f s against real time   (%s)\n", what,
                s.longestPause, s.clockShift, s.where.c_str());
    std::printf("%s", s.runs.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int returns = argc > 1 ? std::atoi(argv[1]) : 5;
    const int away = argc > 2 ? std::atoi(argv[2]) : 6;
    constexpr int rate = 44100;
    PrivateServer server;
    RecordingListener listener(size_t(rate / 512 + 200) * size_t(60 + returns * (away + 12)));

    ofSoundStream stream;
    if (!stream.setup(&listener, 2, 0, rate, 512, 4) || !stream.isStandingIn()) {
        std::fprintf(stderr, "the stream did not stand in before the server started\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // Late server: started while the null output stands in.
    auto from = Clock::now();
    if (!server.start()) {
        std::fprintf(stderr, "pulseaudio did not start\n");
        return 1;
    }
    if (!waitUntil([&] { return !stream.isStandingIn(); }, std::chrono::seconds(15))) {
        std::fprintf(stderr, "the stream did not move to the server\n");
        return 1;
    }
    auto moved = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    report("late server, null -> device:", listener.span(from, moved + std::chrono::milliseconds(4000), rate));
    std::printf("    (server up to the stream on it: %.2f s)\n", secondsSince(from, moved));

    double worstReturn = 0;
    for (int i = 1; i <= returns; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        from = Clock::now();
        server.kill();
        if (!waitUntil([&] { return stream.isStandingIn(); }, std::chrono::seconds(10))) {
            std::fprintf(stderr, "the stream did not stand in after the server was killed\n");
            return 1;
        }
        moved = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        char what[64];
        std::snprintf(what, sizeof what, "loss %d, device -> null:", i);
        report(what, listener.span(from, moved + std::chrono::milliseconds(4000), rate));

        std::this_thread::sleep_for(std::chrono::seconds(std::max(0, away - 2)));
        from = Clock::now();
        server.start();
        if (!waitUntil([&] { return !stream.isStandingIn(); }, std::chrono::seconds(15))) {
            std::fprintf(stderr, "the stream did not go back to the server\n");
            return 1;
        }
        moved = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        std::snprintf(what, sizeof what, "return %d, null -> device:", i);
        const auto s = listener.span(from, moved + std::chrono::milliseconds(4000), rate);
        report(what, s);
        worstReturn = std::max(worstReturn, s.longestPause);
    }
    std::printf("longest pause at a return: %.3f s\n", worstReturn);
    stream.close();
    return 0;
}
