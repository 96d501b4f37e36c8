#pragma once
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace testing_support {

// Makes a file or folder immutable while it lives (chattr +i): nobody, the
// superuser included, can then replace the file or add a file to the folder,
// as on a full or read-only file system. `made` is false where the file system
// or the user's rights do not allow it.
class ScopedImmutable {
public:
    explicit ScopedImmutable(const std::string& path) : path(path) { made = setImmutable(true); }
    ~ScopedImmutable() { release(); }
    ScopedImmutable(const ScopedImmutable&) = delete;
    ScopedImmutable& operator=(const ScopedImmutable&) = delete;
    void release() {
        if (made) setImmutable(false);
        made = false;
    }
    bool made = false;

private:
    bool setImmutable(bool on) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    std::string path;
};

}  // namespace testing_support
