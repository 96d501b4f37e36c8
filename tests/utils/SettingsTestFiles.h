#pragma once
// Whole-file reads and writes, a file's permission bits, and a file or folder
// made immutable, for the settings tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace settings_test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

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

}  // namespace settings_test
