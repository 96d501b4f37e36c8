// Times a program's start from outside: from starting the process to the
// first picture it shows on the X display, watched through the pixels of
// three rows across the screen (a newly mapped window's black doesn't count,
// only a colour that is neither what the screen showed before nor black).
// The program is then ended. Prints one line per run and the best and the
// median in milliseconds.
//   startup_probe [--runs N] [--timeout seconds] -- program [arguments]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<unsigned long> sampleRows(Display* display, Window root, int width, const std::vector<int>& rows) {
    std::vector<unsigned long> pixels;
    for (int y : rows) {
        XImage* image = XGetImage(display, root, 0, y, unsigned(width), 1, AllPlanes, ZPixmap);
        if (!image) continue;
        for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, 0) & 0xffffff);
        XDestroyImage(image);
    }
    return pixels;
}

void endChild(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double timeout = 20;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--runs" && first + 1 < argc) runs = std::max(1, std::atoi(argv[++first]));
        else if (arg == "--timeout" && first + 1 < argc) timeout = std::atof(argv[++first]);
        else if (arg == "--") {
            ++first;
            break;
        } else break;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: startup_probe [--runs N] [--timeout s] -- program [arguments]\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const std::vector<int> rows = {100, 400, 700};

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const std::vector<unsigned long> before = sampleRows(display, root, width, rows);
        const auto started = Clock::now();
        const pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            execvp(argv[first], argv + first);
            _exit(127);
        }
        double shownAfter = -1;
        while (std::chrono::duration<double>(Clock::now() - started).count() < timeout) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;
            const std::vector<unsigned long> now = sampleRows(display, root, width, rows);
            bool shown = false;
            for (size_t i = 0; i < now.size() && i < before.size() && !shown; ++i)
                shown = now[i] != before[i] && now[i] != 0;
            if (shown) {
                shownAfter = std::chrono::duration<double>(Clock::now() - started).count() * 1000;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        endChild(pid);
        if (shownAfter < 0) {
            std::printf("run %d: nothing shown within %.0f s\n", run + 1, timeout);
            return 2;
        }
        std::printf("run %d: %.0f ms\n", run + 1, shownAfter);
        times.push_back(shownAfter);
        // Let the screen settle back before the next run.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::sort(times.begin(), times.end());
    std::printf("startup best=%.0f median=%.0f ms\n", times.front(), times[times.size() / 2]);
    XCloseDisplay(display);
    return 0;
}
