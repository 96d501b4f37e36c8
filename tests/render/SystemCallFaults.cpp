/*
 * Stands in front of the C library's read, close, fsync and fdatasync: each call checks whether a
 * fault armed by the classes at the end matches its descriptor, and otherwise passes on to the
 * next definition found through dlsym(RTLD_NEXT). Read and close faults match a file by device and
 * inode; sync faults match the path the descriptor links to under /proc/self/fd, so that file may
 * be created after arming. Held reads sleep, then wait on a condition variable until released,
 * disarmed or timed out. Each kind of fault has one global instance, so only one can be armed at a
 * time.
 */
#include "SystemCallFaults.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// One armed fault: the file by device and inode, so any descriptor of it matches.
struct Fault {
    // armed is stored last in arm() and loaded first in matches(), so a call that sees it set also
    // sees the device, inode and offset already stored.
    std::atomic<bool> armed{false};
    std::atomic<dev_t> device{0};
    std::atomic<ino_t> inode{0};
    std::atomic<off_t> from{0};
    std::atomic<int> errorNumber{0};
    std::atomic<int> refused{0};

    void arm(const std::string& path, off_t offset, int error) {
        struct stat info {};
        // If the file can't be stat'ed the fault stays unarmed and every call passes through
        // untouched.
        if (::stat(path.c_str(), &info) != 0) return;
        device = info.st_dev;
        inode = info.st_ino;
        from = offset;
        errorNumber = error;
        refused = 0;
        armed = true;
    }
    bool matches(int fd) const {
        if (!armed.load()) return false;
        struct stat info {};
        return ::fstat(fd, &info) == 0 && info.st_dev == device.load() && info.st_ino == inode.load();
    }
};

Fault readFault;
Fault closeFault;

// Held reads: the file and offset as a Fault, the delay in `errorNumber`
// (milliseconds), and the reads waiting on `released`.
Fault holdFault;
std::atomic<long> holdLongestMs{0};
std::atomic<int> holdingNow{0};
std::mutex holdMutex;
std::condition_variable holdReleased;
bool released = false;  // guarded by holdMutex

void holdRead(int fd) {
    if (const int delay = holdFault.errorNumber.load()) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // A descriptor that can't seek gives -1 here, which is below any offset from 0 up, so its
    // reads are never held.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < holdFault.from.load()) return;
    std::unique_lock<std::mutex> lock(holdMutex);
    // Checked under the mutex, so a release that came before this read lets it through without
    // waiting; the predicate in wait_for also guards against spurious wakeups.
    if (released) return;
    ++holdFault.refused;
    ++holdingNow;
    holdReleased.wait_for(lock, std::chrono::milliseconds(holdLongestMs.load()), [] { return released; });
    --holdingNow;
}

// A fault on a file by its path: the file may be created after it was armed.
struct PathFault {
    std::atomic<bool> armed{false};
    char path[4096] = {};
    std::atomic<int> errorNumber{0};
    std::atomic<int> seen{0};

    void arm(const std::string& file, int error) {
        // As the system names an open file: no links, no dots.
        std::error_code ignored;
        const std::string canonical = std::filesystem::weakly_canonical(file, ignored).string();
        // Paths longer than 4095 bytes are cut short; the terminator is placed after whatever was
        // copied.
        canonical.copy(path, sizeof path - 1);
        path[std::min(canonical.size(), sizeof path - 1)] = '\0';
        errorNumber = error;
        seen = 0;
        armed = true;
    }
    bool matches(int fd) const {
        if (!armed.load()) return false;
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[4096];
        // readlink does not add a terminator, hence the one written on the next line, and the
        // buffer is one byte short for room.
        const ssize_t length = ::readlink(link, target, sizeof target - 1);
        if (length < 0) return false;
        target[length] = '\0';
        return std::strcmp(target, path) == 0;
    }
};

PathFault syncFault;

template <class Function>
Function next(const char* name) {
    // The C library's own, or a sanitizer's interceptor in front of it.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t bytes) {
    // Resolved once on first use; later calls reuse the pointer.
    static const auto libraryRead = next<ssize_t (*)(int, void*, size_t)>("read");
    if (holdFault.matches(fd)) holdRead(fd);
    if (readFault.matches(fd)) {
        // As at 395, an unseekable descriptor reads -1 and is neither refused nor shortened,
        // because the shortening also needs at >= 0.
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        const off_t from = readFault.from.load();
        if (at >= from) {
            ++readFault.refused;
            errno = readFault.errorNumber.load();
            return -1;
        }
        // A read that spans the offset gets the bytes before it.
        if (at >= 0 && off_t(bytes) > from - at) bytes = size_t(from - at);
    }
    return libraryRead(fd, buffer, bytes);
}

extern "C" int close(int fd) {
    static const auto libraryClose = next<int (*)(int)>("close");
    if (closeFault.matches(fd)) {
        // The descriptor is closed for real before the failure is reported, so no descriptor is
        // left open.
        libraryClose(fd);
        ++closeFault.refused;
        errno = closeFault.errorNumber.load();
        return -1;
    }
    return libraryClose(fd);
}

namespace {

// A watched file's sync, counted; failed without syncing when armed so.
int watchedSync(int (*librarySync)(int), int fd) {
    if (syncFault.matches(fd)) {
        ++syncFault.seen;
        // An error number of 0 only counts the sync and lets it through.
        if (const int error = syncFault.errorNumber.load()) {
            errno = error;
            return -1;
        }
    }
    return librarySync(fd);
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto librarySync = next<int (*)(int)>("fsync");
    return watchedSync(librarySync, fd);
}

extern "C" int fdatasync(int fd) {
    static const auto librarySync = next<int (*)(int)>("fdatasync");
    return watchedSync(librarySync, fd);
}

namespace system_call_faults {

FailingReads::FailingReads(const std::string& path, off_t bytes, int errorNumber) {
    readFault.arm(path, bytes, errorNumber);
}
FailingReads::~FailingReads() { readFault.armed = false; }
int FailingReads::refused() const { return readFault.refused.load(); }

FailingClose::FailingClose(const std::string& path, int errorNumber) { closeFault.arm(path, 0, errorNumber); }
FailingClose::~FailingClose() { closeFault.armed = false; }
int FailingClose::refused() const { return closeFault.refused.load(); }

HeldReads::HeldReads(const std::string& path, off_t bytes, std::chrono::milliseconds delay,
                     std::chrono::milliseconds longest) {
    {
        std::lock_guard<std::mutex> lock(holdMutex);
        // Reset before arming, so a release from an earlier HeldReads does not let the new holds
        // pass.
        released = false;
    }
    holdLongestMs = long(longest.count());
    // The delay travels in errorNumber, in milliseconds.
    holdFault.arm(path, bytes, int(delay.count()));
}
HeldReads::~HeldReads() {
    // Released before disarming, so reads already waiting wake now rather than at their timeout.
    release();
    holdFault.armed = false;
}
void HeldReads::release() {
    {
        std::lock_guard<std::mutex> lock(holdMutex);
        released = true;
    }
    holdReleased.notify_all();
}
int HeldReads::held() const { return holdFault.refused.load(); }
int HeldReads::holding() const { return holdingNow.load(); }

WatchedSyncs::WatchedSyncs(const std::string& path, int errorNumber) { syncFault.arm(path, errorNumber); }
WatchedSyncs::~WatchedSyncs() { syncFault.armed = false; }
int WatchedSyncs::seen() const { return syncFault.seen.load(); }

}  // namespace system_call_faults
