#pragma once
// Real failing system calls for one file, without root, mounts or a second
// process: the test executables that link this file (render_tests,
// media_tests) define read(), close(), fsync() and
// fdatasync() itself (and exports them, see tests/CMakeLists.txt), so every
// library's calls come here first; they pass through untouched unless a
// fault is armed for the file they are made on. That is a drive pulled out
// half-way through the footage (reads past a byte offset fail with EIO), a
// file system that reports its failure only at close (a quota, a network
// share: close fails with EDQUOT after closing the descriptor), or a drive
// that fails as it writes its cache back (the sync fails with EIO); or a
// disk that stops answering (reads past an offset wait until released) and
// a slow one (every read waits a while first).
//
// Arm a fault from the test's thread; the calls it catches may come from
// any thread. One fault of each kind at a time.
#include <sys/types.h>

#include <chrono>
#include <string>

namespace system_call_faults {

// Reads of the file at path (it must exist) from byte offset `bytes` on fail
// with errorNumber while the object lives.
class FailingReads {
public:
    FailingReads(const std::string& path, off_t bytes, int errorNumber);
    ~FailingReads();
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
    // Reads refused so far.
    int refused() const;
};

// Closing a descriptor of the file at path closes it but answers
// errorNumber, while the object lives.
class FailingClose {
public:
    FailingClose(const std::string& path, int errorNumber);
    ~FailingClose();
    FailingClose(const FailingClose&) = delete;
    FailingClose& operator=(const FailingClose&) = delete;
    // Closes answered with the failure so far.
    int refused() const;
};

// Syncs (fsync or fdatasync) of the file at path, which need not exist yet,
// are counted while the object lives; with an errorNumber other than 0 they
// fail with it without syncing.
class WatchedSyncs {
public:
    WatchedSyncs(const std::string& path, int errorNumber);
    ~WatchedSyncs();
    WatchedSyncs(const WatchedSyncs&) = delete;
    WatchedSyncs& operator=(const WatchedSyncs&) = delete;
    // Syncs of the file so far, failed or not.
    int seen() const;
};

// Reads of the file at path (it must exist) wait `delay` first, and those
// from byte offset `bytes` on are held, inside read(), until release(), the
// object's end, or `longest` after the read began (so a test that fails
// never hangs), while the object lives.
class HeldReads {
public:
    HeldReads(const std::string& path, off_t bytes, std::chrono::milliseconds delay,
              std::chrono::milliseconds longest = std::chrono::seconds(20));
    ~HeldReads();
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;
    // Lets the held reads and every later one through (still after the delay).
    void release();
    // Reads that began holding so far, and reads still held now.
    int held() const;
    int holding() const;
};

}  // namespace system_call_faults
