#pragma once
// Files, folders and paths on std::filesystem.
//
// Relative names resolve against the data folder (ofToDataPath); absolute
// paths pass unchanged. The data folder defaults to "data" beside the
// executable (a build tree links bin/data to the sources' data folder); the
// application may point it elsewhere at start-up with ofSetDataPathRoot.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

std::string ofToDataPath(const std::string& path, bool absolute = false);
void ofSetDataPathRoot(const std::string& root);
std::string ofGetDataPathRoot();

class ofBuffer {
public:
    ofBuffer() = default;
    explicit ofBuffer(std::string data) : bytes(std::move(data)) {}
    void set(const std::string& data) { bytes = data; }
    void clear() { bytes.clear(); }
    const std::string& getText() const { return bytes; }
    std::string& getData() { return bytes; }
    size_t size() const { return bytes.size(); }

private:
    std::string bytes;
};

ofBuffer ofBufferFromFile(const std::string& path, bool binary = true);
bool ofBufferToFile(const std::string& path, const ofBuffer& buffer, bool binary = true);

class ofFile : public std::fstream {
public:
    enum Mode { Reference, ReadOnly, WriteOnly, ReadWrite, Append };

    ofFile() = default;
    // Opening for writing, appending or reading and writing creates missing parent folders.
    explicit ofFile(const std::string& path, Mode mode = ReadOnly, bool binary = true);
    ofFile(const ofFile& other);
    ofFile& operator=(const ofFile& other);
    ~ofFile() override;

    bool open(const std::string& path, Mode mode = ReadOnly, bool binary = true);
    void close();
    bool isOpen() const { return is_open(); }

    bool exists() const;
    bool isFile() const;
    bool isDirectory() const;
    std::string path() const { return filePath; }
    std::string getFileName() const;
    std::string getBaseName() const;
    std::string getExtension() const;
    std::string getEnclosingDirectory() const;
    std::string getAbsolutePath() const;
    uint64_t getSize() const;
    ofBuffer readToBuffer();
    bool writeFromBuffer(const ofBuffer& buffer);

    // Copies to path (relative names resolve in the data folder). An existing
    // target is kept unless overwrite is set; the answer says whether a copy was made.
    bool copyTo(const std::string& path, bool relative = true, bool overwrite = false) const;
    bool remove(bool recursive = false);

    static bool doesFileExist(const std::string& path, bool relativeToData = true);
    static bool removeFile(const std::string& path, bool relativeToData = true);
    static bool copyFromTo(const std::string& from, const std::string& to, bool relativeToData = true,
                           bool overwrite = false);

    bool operator==(const ofFile& o) const { return getAbsolutePath() == o.getAbsolutePath(); }
    bool operator!=(const ofFile& o) const { return !(*this == o); }
    bool operator<(const ofFile& o) const { return getAbsolutePath() < o.getAbsolutePath(); }

private:
    std::string filePath;
    Mode mode = Reference;
    bool binary = true;
};

class ofDirectory {
public:
    ofDirectory() = default;
    explicit ofDirectory(const std::string& path);

    void open(const std::string& path);
    std::string path() const { return dirPath; }
    std::string getAbsolutePath() const;
    bool exists() const;

    // Only files with one of these extensions (without the dot, case-insensitive) are listed.
    void allowExt(const std::string& extension);
    // Lists the folder's entries (not hidden ones), sorted by name; returns the count.
    size_t listDir(const std::string& path);
    size_t listDir();
    void sort();
    size_t size() const { return files.size(); }
    const std::vector<ofFile>& getFiles() const { return files; }
    ofFile getFile(size_t i) const { return files.at(i); }
    std::string getPath(size_t i) const { return files.at(i).path(); }
    std::string getName(size_t i) const { return files.at(i).getFileName(); }
    void reset() { files.clear(); }

    bool create(bool recursive = true);
    static bool createDirectory(const std::string& path, bool relativeToData = true, bool recursive = false);
    static bool doesDirectoryExist(const std::string& path, bool relativeToData = true);
    static bool removeDirectory(const std::string& path, bool deleteIfNotEmpty, bool relativeToData = true);

private:
    std::string dirPath;
    std::vector<std::string> extensions;
    std::vector<ofFile> files;
};

namespace ofFilePath {
std::string getFileExt(const std::string& path);
std::string removeExt(const std::string& path);
std::string getFileName(const std::string& path);
std::string getBaseName(const std::string& path);
std::string getEnclosingDirectory(const std::string& path);
std::string getAbsolutePath(const std::string& path, bool relativeToData = true);
bool isAbsolute(const std::string& path);
std::string join(const std::string& a, const std::string& b);
std::string addTrailingSlash(const std::string& path);
std::string removeTrailingSlash(const std::string& path);
std::string getCurrentWorkingDirectory();
std::string getCurrentExePath();
std::string getCurrentExeDir();
std::string getUserHomeDir();
}  // namespace ofFilePath
