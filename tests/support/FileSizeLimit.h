#pragma once
// A full disk without root or mounts: while it lives, no file of this
// process may grow past `bytes`, and a write that would gets EFBIG ("File
// too large") instead of the signal that would end the process. Both are
// put back when it goes. The limit holds for every thread of the process.
#include <sys/resource.h>

#include <csignal>

namespace testing_support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit is in force.
    bool active() const { return ok; }

private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
    bool ok = false;
};

}  // namespace testing_support
