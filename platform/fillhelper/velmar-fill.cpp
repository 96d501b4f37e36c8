// velmar-fill: fills outlines with triangles through GLU for the program that
// starts it, which kills it once it has waited long enough: GLU's time cannot
// be told from the outlines, and a call into it cannot be stopped. Reads one
// request on standard input and answers on standard output (ofFillWire.h).
// Arguments: the pid of the program that starts it.
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "ofFillWire.h"
#include "ofGluTessellation.h"

namespace {

bool readAll(void* data, size_t bytes) {
    char* at = static_cast<char*>(data);
    while (bytes > 0) {
        const ssize_t got = read(STDIN_FILENO, at, bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        bytes -= size_t(got);
    }
    return true;
}

bool writeAll(const void* data, size_t bytes) {
    const char* at = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t put = write(STDOUT_FILENO, at, bytes);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += put;
        bytes -= size_t(put);
    }
    return true;
}

bool readCount(uint32_t& count) { return readAll(&count, sizeof count) && count <= ofFillWire::kMaxCount; }

}  // namespace

int main(int argc, char** argv) {
    // A fill must not outlive the program that waits for it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc < 2 || getppid() != pid_t(std::atoll(argv[1]))) return 2;

    uint32_t magic = 0, fills = 0;
    if (!readAll(&magic, sizeof magic) || magic != ofFillWire::kMagic || !readCount(fills)) return 2;
    std::vector<uint32_t> sizes;
    std::vector<float> points, triangles;
    for (uint32_t f = 0; f < fills; ++f) {
        uint32_t winding = 0, contours = 0;
        if (!readCount(winding) || !readCount(contours)) return 2;
        sizes.resize(contours);
        if (!readAll(sizes.data(), sizes.size() * sizeof(uint32_t))) return 2;
        uint64_t total = 0;
        for (uint32_t n : sizes) total += n;
        if (total > ofFillWire::kMaxCount) return 2;
        points.resize(size_t(total) * 3);
        if (!readAll(points.data(), points.size() * sizeof(float))) return 2;

        const uint32_t error =
            ofGluTessellate(points.data(), sizes.data(), sizes.size(), ofPolyWindingMode(winding), triangles);
        const uint32_t corners = uint32_t(triangles.size() / 3);
        if (!writeAll(&error, sizeof error) || !writeAll(&corners, sizeof corners) ||
            !writeAll(triangles.data(), triangles.size() * sizeof(float)))
            return 2;
    }
    return 0;
}
