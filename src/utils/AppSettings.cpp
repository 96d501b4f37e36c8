#include "AppSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "ofLog.h"
#include "ofxSystemUtils.h"

namespace {
ofxIniSettings settings;

// Callers and users see this text unchanged.
namespace messages {
std::string cannotCreate(const std::string& path) {
    return "Cannot create the settings file '" + path + "'; settings will not be kept";
}
}  // namespace messages

bool isLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A store writes only into an existing file: start with one empty line. The
// file must not exist yet, so nothing that appeared meanwhile is truncated.
bool createWithOneEmptyLine(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = ::write(fd, "\n", 1) == 1;
    return ::close(fd) == 0 && written;
}
}  // namespace

void initAppSettings() { initAppSettingsAt(ofxToWritableDataPath("settings.txt"), ::stat); }

void initAppSettingsAt(const std::string& path, SettingsStat statPath) {
    struct stat st {};
    // Only "no such file" may create one: a file that cannot be looked at now
    // (EIO, ESTALE on a network home, EACCES) may hold the user's choices, and
    // a link to a missing file is not ours to fill. The store reports what
    // keeps it from the file.
    if (statPath(path.c_str(), &st) != 0 && errno == ENOENT && !isLink(path)) {
        if (!createWithOneEmptyLine(path)) ofLogWarning() << messages::cannotCreate(path);
    }
    ofxRemoveLeftTemporaryFiles(path);
    settings = ofxIniSettings(path);
}

ofxIniSettings& appSettings() { return settings; }
