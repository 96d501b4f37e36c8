/*
 * Implements the checked writer on a C stdio stream: each call that can fail clears errno first,
 * and fail() keeps only the first error text, after which write() takes no more bytes. close()
 * flushes, syncs when asked for onDisk, and closes, all into that same first-error slot, so its
 * answer covers the file's whole life. ofCopyFileChecked streams a source through an onDisk writer
 * in 64 KiB blocks and removes the target after any failure.
 */
#include "ofFileWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <unistd.h>

ofFileWriter::ofFileWriter(const std::string& path, ofFileDurability durability) : durability(durability) {
    // errno is cleared so fail() reads the open's own error; a failure that leaves errno at 0 is
    // recorded as EIO.
    errno = 0;
    file = std::fopen(path.c_str(), "w+b");
    if (!file) fail(errno);
}

ofFileWriter::~ofFileWriter() {
    if (file) std::fclose(file);
}

void ofFileWriter::fail(int errorNumber) {
    // A short write that set no error number still lost bytes.
    if (firstError.empty()) firstError = std::strerror(errorNumber != 0 ? errorNumber : EIO);
}

size_t ofFileWriter::write(const void* data, size_t bytes) {
    // Once a failure is kept nothing more is written, so error() names the first loss.
    if (!file || !firstError.empty()) return 0;
    errno = 0;
    const size_t written = std::fwrite(data, 1, bytes, file);
    if (written < bytes) fail(errno);
    return written;
}

size_t ofFileWriter::read(void* data, size_t bytes) {
    if (!file) return 0;
    return std::fread(data, 1, bytes, file);
}

bool ofFileWriter::seek(long offset, int origin) {
    if (!file) return false;
    errno = 0;
    if (std::fseek(file, offset, origin) == 0) return true;
    fail(errno);
    return false;
}

long ofFileWriter::tell() { return file ? std::ftell(file) : -1; }

bool ofFileWriter::close() {
    if (!file) return firstError.empty();
    errno = 0;
    if (std::fflush(file) != 0) fail(errno);
    errno = 0;
    // The sync runs only for onDisk and only while nothing has failed.
    if (durability == ofFileDurability::onDisk && firstError.empty() && ::fdatasync(fileno(file)) != 0) fail(errno);
    errno = 0;
    if (std::fclose(file) != 0) fail(errno);
    // With file null, a second close() or the destructor does not close again, and a repeated
    // close() gives the same answer.
    file = nullptr;
    return firstError.empty();
}

bool ofCopyFileChecked(const std::string& from, const std::string& to, std::string& whyNot) {
    std::FILE* source = std::fopen(from.c_str(), "rb");
    if (!source) {
        whyNot = std::strerror(errno);
        return false;
    }
    ofFileWriter target(to, ofFileDurability::onDisk);
    // Only a file this copy made is removed after a failure.
    const bool created = target.isOpen();
    int readError = 0;
    char block[64 * 1024];
    while (created && target.error().empty()) {
        errno = 0;
        const size_t got = std::fread(block, 1, sizeof block, source);
        // A short block is either the end or a read error, which ferror tells apart; a 102400-byte
        // file reads 65536 bytes, then 36864, writes both and stops.
        if (got < sizeof block && std::ferror(source)) readError = errno != 0 ? errno : EIO;
        if (got > 0) target.write(block, got);
        if (got < sizeof block) break;
    }
    std::fclose(source);
    const bool written = target.close();
    if (written && readError == 0) return true;
    whyNot = !written ? target.error() : std::string(std::strerror(readError));
    if (created) {
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
    }
    return false;
}
