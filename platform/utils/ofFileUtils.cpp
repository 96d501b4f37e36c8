/*
 * Handles paths, files and folders on std::filesystem. Relative paths resolve against a data root,
 * which defaults to "data" beside the executable, is computed on first use, can be replaced at any
 * time and is guarded by a mutex. ofFile is an fstream together with its resolved path, opened in
 * one mode; a Reference file keeps only the path. Filesystem calls use the error_code overloads,
 * so errors come back as false, 0 or an empty string. ofDirectory lists a folder as Reference
 * files, filtered by extension and sorted by name.
 */
#include "ofFileUtils.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <system_error>

#include "ofUtils.h"

namespace fs = std::filesystem;

namespace {
// Guards dataRoot, which stays empty until it is first read or set.
std::mutex dataRootMutex;
std::string dataRoot;

// The folder "data" beside the executable, wherever the program was copied
// or installed; an application that keeps its data elsewhere says so with
// ofSetDataPathRoot before anything is loaded.
std::string defaultDataRoot() { return (fs::path(ofFilePath::getCurrentExeDir()) / "data").string(); }

// With relativeToData the path is taken under the data root as an absolute path; otherwise it is
// made absolute against the current working directory.
std::string resolve(const std::string& path, bool relativeToData) {
    return relativeToData ? ofToDataPath(path, true) : ofFilePath::getAbsolutePath(path, false);
}

// An empty parent means a bare file name in the current folder, so there is nothing to create. An
// existing folder is not an error.
bool createParentFolders(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return true;
    std::error_code ec;
    fs::create_directories(parent, ec);
    return !ec;
}
}  // namespace

// An empty root is filled from the default, so setting "" makes the next read compute the default
// again.
std::string ofGetDataPathRoot() {
    std::lock_guard<std::mutex> lock(dataRootMutex);
    if (dataRoot.empty()) dataRoot = defaultDataRoot();
    return dataRoot;
}

void ofSetDataPathRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(dataRootMutex);
    dataRoot = root;
}

// An absolute path is returned as given, without normalising. Example: with root "/app/data",
// "fonts/../a.ttf" becomes "/app/data/a.ttf". A relative root with absolute false stays relative.
std::string ofToDataPath(const std::string& path, bool absolute) {
    if (ofFilePath::isAbsolute(path)) return path;
    fs::path full = fs::path(ofGetDataPathRoot()) / path;
    if (absolute && !full.is_absolute()) full = fs::absolute(full);
    return full.lexically_normal().string();
}

// A missing or unreadable file gives an empty buffer, the same as an empty file.
ofBuffer ofBufferFromFile(const std::string& path, bool binary) {
    std::ifstream in(ofToDataPath(path, true), binary ? std::ios::binary : std::ios::in);
    if (!in) return ofBuffer();
    std::ostringstream ss;
    ss << in.rdbuf();
    return ofBuffer(ss.str());
}

// Parent folders are created first. The result reflects the stream state after flushing, so a
// failed write returns false.
bool ofBufferToFile(const std::string& path, const ofBuffer& buffer, bool binary) {
    std::string full = ofToDataPath(path, true);
    if (!createParentFolders(full)) return false;
    std::ofstream out(full, binary ? std::ios::binary | std::ios::trunc : std::ios::trunc);
    if (!out) return false;
    out << buffer.getText();
    return static_cast<bool>(out.flush());
}

// ---------------------------------------------------------------- ofFile

ofFile::ofFile(const std::string& path, Mode m, bool bin) { open(path, m, bin); }

// A copy refers to the same path without opening it: reopening a file that
// was open for writing would truncate it.
ofFile::ofFile(const ofFile& other) : std::basic_ios<char>(), std::fstream(), filePath(other.filePath), binary(other.binary) {}

// Like the copy constructor, the target becomes a Reference to the other's path and is not
// reopened, whatever the other's mode was.
ofFile& ofFile::operator=(const ofFile& other) {
    if (this != &other) {
        close();
        filePath = other.filePath;
        mode = Reference;
        binary = other.binary;
    }
    return *this;
}

ofFile::~ofFile() { close(); }

// The path is resolved under the data root but not made absolute. A Reference file returns true
// without touching the disk. Every other mode except ReadOnly creates parent folders first. The
// result is whether the stream opened.
bool ofFile::open(const std::string& path, Mode m, bool bin) {
    close();
    filePath = ofToDataPath(path, false);
    mode = m;
    binary = bin;
    if (mode == Reference) return true;
    std::ios::openmode flags = bin ? std::ios::binary : std::ios::openmode();
    switch (mode) {
        case ReadOnly: flags |= std::ios::in; break;
        case WriteOnly: flags |= std::ios::out | std::ios::trunc; break;
        case ReadWrite: flags |= std::ios::in | std::ios::out; break;
        case Append: flags |= std::ios::out | std::ios::app; break;
        case Reference: break;
    }
    if (mode != ReadOnly && !createParentFolders(filePath)) return false;
    if (mode == ReadWrite && !exists()) {
        std::ofstream create(filePath);  // in|out needs an existing file
    }
    std::fstream::open(filePath, flags);
    return is_open();
}

void ofFile::close() {
    if (is_open()) std::fstream::close();
}

// An empty path counts as missing.
bool ofFile::exists() const {
    std::error_code ec;
    return !filePath.empty() && fs::exists(filePath, ec);
}
bool ofFile::isFile() const {
    std::error_code ec;
    return fs::is_regular_file(filePath, ec);
}
bool ofFile::isDirectory() const {
    std::error_code ec;
    return fs::is_directory(filePath, ec);
}
std::string ofFile::getFileName() const { return ofFilePath::getFileName(filePath); }
std::string ofFile::getBaseName() const { return ofFilePath::getBaseName(filePath); }
std::string ofFile::getExtension() const { return ofFilePath::getFileExt(filePath); }
std::string ofFile::getEnclosingDirectory() const { return ofFilePath::getEnclosingDirectory(filePath); }
std::string ofFile::getAbsolutePath() const { return ofFilePath::getAbsolutePath(filePath, false); }

// A missing file or any other error gives 0.
uint64_t ofFile::getSize() const {
    std::error_code ec;
    auto size = fs::file_size(filePath, ec);
    return ec ? 0 : size;
}

// Reads again by path, regardless of this stream's position or whether it is open.
ofBuffer ofFile::readToBuffer() { return ofBufferFromFile(getAbsolutePath(), binary); }

// Writes the buffer's bytes at the stream's position and needs an open stream.
bool ofFile::writeFromBuffer(const ofBuffer& buffer) {
    if (!is_open()) return false;
    write(buffer.getText().data(), static_cast<std::streamsize>(buffer.size()));
    return static_cast<bool>(flush());
}

// When the target is a folder, the file name is appended, so "backup/" and "a.txt" give
// "backup/a.txt". An existing target returns false unless overwrite is set. A target that is the
// source itself returns true without copying.
bool ofFile::copyTo(const std::string& path, bool relative, bool overwrite) const {
    if (!isFile()) return false;
    fs::path target = resolve(path, relative);
    std::error_code ec;
    if (fs::is_directory(target, ec)) target /= getFileName();
    if (fs::exists(target, ec)) {
        if (!overwrite) return false;
        if (fs::equivalent(target, fs::path(filePath), ec)) return true;
    }
    if (!createParentFolders(target.string())) return false;
    auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    return fs::copy_file(filePath, target, options, ec) && !ec;
}

// The stream is closed first. With recursive, a path that does not exist removes nothing and
// returns false.
bool ofFile::remove(bool recursive) {
    close();
    std::error_code ec;
    if (recursive) return fs::remove_all(filePath, ec) > 0 && !ec;
    return fs::remove(filePath, ec) && !ec;
}

bool ofFile::doesFileExist(const std::string& path, bool relativeToData) {
    std::error_code ec;
    return !path.empty() && fs::exists(resolve(path, relativeToData), ec);
}

bool ofFile::removeFile(const std::string& path, bool relativeToData) {
    std::error_code ec;
    return fs::remove(resolve(path, relativeToData), ec) && !ec;
}

bool ofFile::copyFromTo(const std::string& from, const std::string& to, bool relativeToData, bool overwrite) {
    // The source is resolved here, and ofFile leaves the resulting absolute path unchanged. copyTo
    // resolves the target with the same flag.
    return ofFile(resolve(from, relativeToData), Reference).copyTo(to, relativeToData, overwrite);
}

// ---------------------------------------------------------------- ofDirectory

ofDirectory::ofDirectory(const std::string& path) { open(path); }

void ofDirectory::open(const std::string& path) {
    dirPath = ofToDataPath(path, false);
    files.clear();
}

std::string ofDirectory::getAbsolutePath() const { return ofFilePath::getAbsolutePath(dirPath, false); }

bool ofDirectory::exists() const {
    std::error_code ec;
    return fs::is_directory(dirPath, ec);
}

// Extensions are stored in lower case without a leading dot, so ".PNG" becomes "png".
void ofDirectory::allowExt(const std::string& extension) {
    std::string e = ofToLower(extension);
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    extensions.push_back(e);
}

size_t ofDirectory::listDir(const std::string& path) {
    open(path);
    return listDir();
}

// Names starting with '.' are skipped. With an extension filter, folders are skipped and file
// extensions are compared in lower case. An iteration error ends the loop, and the entries listed
// so far are still sorted and counted.
size_t ofDirectory::listDir() {
    files.clear();
    std::error_code ec;
    for (fs::directory_iterator it(dirPath, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (!extensions.empty()) {
            std::error_code dec;
            if (it->is_directory(dec)) continue;
            std::string ext = ofToLower(ofFilePath::getFileExt(name));
            if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        }
        files.emplace_back(it->path().string(), ofFile::Reference);
    }
    sort();
    return files.size();
}

// Names are compared byte by byte, so upper-case names sort before lower-case ones.
void ofDirectory::sort() {
    std::sort(files.begin(), files.end(),
              [](const ofFile& a, const ofFile& b) { return a.getFileName() < b.getFileName(); });
}

// dirPath is already resolved, so it is not taken under the data root a second time.
bool ofDirectory::create(bool recursive) { return createDirectory(dirPath, false, recursive); }

// A folder that already exists counts as success.
bool ofDirectory::createDirectory(const std::string& path, bool relativeToData, bool recursive) {
    fs::path p = resolve(path, relativeToData);
    std::error_code ec;
    if (fs::is_directory(p, ec)) return true;
    if (recursive) return fs::create_directories(p, ec) && !ec;
    return fs::create_directory(p, ec) && !ec;
}

bool ofDirectory::doesDirectoryExist(const std::string& path, bool relativeToData) {
    std::error_code ec;
    return fs::is_directory(resolve(path, relativeToData), ec);
}

bool ofDirectory::removeDirectory(const std::string& path, bool deleteIfNotEmpty, bool relativeToData) {
    fs::path p = resolve(path, relativeToData);
    std::error_code ec;
    if (deleteIfNotEmpty) return fs::remove_all(p, ec) > 0 && !ec;
    return fs::remove(p, ec) && !ec;
}

// ---------------------------------------------------------------- ofFilePath

namespace ofFilePath {
// The dot is dropped: "a.tar.gz" gives "gz", and a name without an extension gives "".
std::string getFileExt(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}
std::string removeExt(const std::string& path) {
    fs::path p(path);
    return p.replace_extension().string();
}
// Trailing slashes are removed first, so "fonts/" gives "fonts" rather than "".
std::string getFileName(const std::string& path) { return fs::path(removeTrailingSlash(path)).filename().string(); }
std::string getBaseName(const std::string& path) { return fs::path(removeTrailingSlash(path)).stem().string(); }

// The folder that holds path, with a trailing slash.
std::string getEnclosingDirectory(const std::string& path) {
    // Example: "/a/b/c.txt" gives "/a/b/", and a bare file name gives "".
    fs::path parent = fs::path(removeTrailingSlash(path)).parent_path();
    return parent.empty() ? std::string() : addTrailingSlash(parent.string());
}

std::string getAbsolutePath(const std::string& path, bool relativeToData) {
    if (relativeToData) return ofToDataPath(path, true);
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    // When fs::absolute reports an error, the path is returned unchanged.
    return ec ? path : abs.lexically_normal().string();
}

bool isAbsolute(const std::string& path) { return fs::path(path).is_absolute(); }

std::string join(const std::string& a, const std::string& b) { return (fs::path(a) / b).string(); }

std::string addTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

// At least one character is kept, so "/" stays "/".
std::string removeTrailingSlash(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string getCurrentWorkingDirectory() {
    std::error_code ec;
    return fs::current_path(ec).string();
}

std::string getCurrentExePath() {
    std::error_code ec;
    // When the link cannot be read, the result is empty. The enclosing folder is then "" too, and
    // the default data root becomes "data" relative to the current folder.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string getCurrentExeDir() { return getEnclosingDirectory(getCurrentExePath()); }

std::string getUserHomeDir() {
    // Gives an empty string when HOME is unset.
    const char* home = std::getenv("HOME");
    return home ? home : "";
}
}  // namespace ofFilePath
