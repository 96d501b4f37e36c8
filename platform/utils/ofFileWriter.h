#pragma once
// Writing a file with every failure seen. A full disk or a file-size limit
// shows up at a write, at the flush or only at the close; a writer that
// checks none of them (an image library that reports success over failed
// writes, a copy that says "Input/output error") leaves a broken file behind
// and a caller that believes it whole. ofFileWriter keeps the first failure
// with the system's words for it ("No space left on device", "File too
// large") and close() answers whether every byte reached the file.
#include <cstdio>
#include <string>

class ofFileWriter {
public:
    // Opens (creates or truncates) the file for writing; reading back and
    // seeking are allowed too, as some formats go back to patch offsets.
    explicit ofFileWriter(const std::string& path);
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
    // Flushes and closes; true when opening, every write, the flush and the
    // close all worked.
    bool close();
    // The system's words for the first failure; empty while nothing failed.
    const std::string& error() const { return firstError; }

private:
    void fail(int errorNumber);

    std::FILE* file = nullptr;
    std::string firstError;
};

// Copies the file `from` to `to` (both full paths), creating or replacing
// `to`, through an ofFileWriter. On a failure the partial copy is removed
// and whyNot gets the system's words for it.
bool ofCopyFileChecked(const std::string& from, const std::string& to, std::string& whyNot);
