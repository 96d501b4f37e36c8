#pragma once
// Writing a file with every failure seen. A full disk or a file-size limit
// shows up at a write, at the flush or only at the close; a writer that
// checks none of them (an image library that reports success over failed
// writes, a copy that says "Input/output error") leaves a broken file behind
// and a caller that believes it whole. ofFileWriter keeps the first failure
// with the system's words for it ("No space left on device", "File too
// large") and close() answers whether every byte was taken by the system:
// written, flushed and closed without a failure. Whether they also reached
// the disk is a second, slower promise (a drive that fails as it writes the
// cache back, a file system that reports late): a writer asked for onDisk
// syncs the file's data before it closes and checks that too. A sync costs
// a disk's round trip per file (on a virtual ext4 disk about 3 ms for a
// 56 kB file, 15 to 30 ms for a 6 MB one), so a caller that writes a file a
// frame does without.
#include <cstdio>
#include <string>

// How far close() sees the bytes.
enum class ofFileDurability {
    handedToSystem,  // written, flushed and closed
    onDisk,          // and synced to the disk before the close
};

class ofFileWriter {
public:
    // Opens (creates or truncates) the file for writing; reading back and
    // seeking are allowed too, as some formats go back to patch offsets.
    explicit ofFileWriter(const std::string& path, ofFileDurability durability = ofFileDurability::handedToSystem);
    // Closes a file still open; call close() to learn whether that worked.
    ~ofFileWriter();
    ofFileWriter(const ofFileWriter&) = delete;
    ofFileWriter& operator=(const ofFileWriter&) = delete;

    bool isOpen() const { return file != nullptr; }
    // Bytes written; fewer after a failure, and nothing once one happened.
    size_t write(const void* data, size_t bytes);
    size_t read(void* data, size_t bytes);
    bool seek(long offset, int origin);
    long tell();
    // Flushes, syncs when asked for onDisk, and closes; true when opening,
    // every write, the flush, the sync and the close all worked.
    bool close();
    // The system's words for the first failure; empty while nothing failed.
    const std::string& error() const { return firstError; }

private:
    void fail(int errorNumber);

    std::FILE* file = nullptr;
    ofFileDurability durability;
    std::string firstError;
};

// Copies the file `from` to `to` (both full paths), creating or replacing
// `to`, through an ofFileWriter that syncs it to the disk (a copy is
// something delivered, made once). On a failure the partial copy is removed
// and whyNot gets the system's words for it.
bool ofCopyFileChecked(const std::string& from, const std::string& to, std::string& whyNot);
