#include "ofxIniSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "ofFileUtils.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

bool isLineEndBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimLineEnd(const std::string& line) {
    size_t end = line.size();
    while (end > 0 && isLineEndBlank(line[end - 1])) --end;
    // A line of blanks only stays as it is; it holds no key either way.
    return end == 0 ? line : line.substr(0, end);
}

bool isComment(const std::string& line) { return line.empty() || line[0] == '#' || line[0] == ';'; }

std::string sectionName(const std::string& header) {
    return header.size() >= 2 ? header.substr(1, header.size() - 2) : std::string();
}

std::string qualifiedId(const std::string& section, const std::string& key) {
    return section.empty() ? key : section + "." + key;
}

// Line breaks in a value would start a new key or section on the next read.
std::string singleLine(std::string value) {
    for (char& c : value) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return value;
}

// Writes text to path through a temporary file in the same folder, so the old
// file stays whole until the new one is complete. Returns an error text or "".
std::string replaceFileAtomically(const std::string& path, const std::string& text) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return std::string("cannot create a temporary file: ") + std::strerror(errno);
    std::string tmp = name.data();
    auto fail = [&](const std::string& what) {
        int err = errno;
        ::unlink(tmp.c_str());
        return what + ": " + std::strerror(err);
    };
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail("cannot write");
        }
        data += n;
        left -= size_t(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush");
    }
    if (::close(fd) != 0) return fail("cannot close");
    // Keep the permissions the old file had (mkstemp makes it private).
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) ::chmod(tmp.c_str(), st.st_mode & 07777);
    else ::chmod(tmp.c_str(), 0644);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace the file");
    return "";
}

}  // namespace

ofxIniSettings::ofxIniSettings(const std::string& path) { load(path, false, true); }

bool ofxIniSettings::load(std::string filename, bool clearFirst, bool setAsOutputFile) {
    if (setAsOutputFile) outputFilename = filename;
    const bool unnamed = filename.empty();
    if (!unnamed) filename = ofToDataPath(filename);
    ofLogVerbose() << "ini.loadSettings(\"" << filename << "\"";
    if (unnamed) {
        ofLogError() << "ofxIniSettings::no filename";
        return false;
    }
    if (!ofxFileExists(filename)) {
        ofLog(OF_LOG_ERROR, "file not found: %s", filename.c_str());
        return false;
    }
    std::ifstream in(filename);
    if (!in) {
        ofLogError() << "ofxIniSettings: cannot read " << filename;
        return false;
    }
    if (clearFirst) keys.clear();
    std::string section;
    std::string raw;
    while (std::getline(in, raw)) {
        std::string line = trimLineEnd(raw);
        if (isComment(line)) continue;
        if (line[0] == '[') {
            section = sectionName(line);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string id = qualifiedId(section, line.substr(0, eq));
        keys[id] = replaceVariables(line.substr(eq + 1));
    }
    return true;
}

std::string ofxIniSettings::replaceVariables(std::string value) {
    for (const auto& [id, replacement] : keys) ofStringReplace(value, "$(" + id + ")", replacement);
    return value;
}

std::string ofxIniSettings::get(const std::string& key, const std::string& defaultValue) {
    const std::string& v = keys[key];
    return v.empty() ? defaultValue : v;
}

std::string ofxIniSettings::get(const std::string& key, const char* defaultValue) {
    return get(key, std::string(defaultValue ? defaultValue : ""));
}

int ofxIniSettings::get(const std::string& key, int defaultValue) {
    const std::string& v = keys[key];
    return v.empty() ? defaultValue : ofxToInteger(v);
}

float ofxIniSettings::get(const std::string& key, float defaultValue) {
    const std::string& v = keys[key];
    return v.empty() ? defaultValue : ofToFloat(v);
}

bool ofxIniSettings::get(const std::string& key, bool defaultValue) {
    const std::string& v = keys[key];
    return v.empty() ? defaultValue : ofxToBoolean(v);
}

void ofxIniSettings::setString(const std::string& key, const std::string& rawValue) {
    if (outputFilename.empty()) {
        std::cerr << "ofxIniSettings::setString: outputFilename undefined" << std::endl;
        std::exit(1);
    }
    outputFilename = ofToDataPath(outputFilename);
    const std::string value = singleLine(rawValue);

    std::vector<std::string> lines;
    bool found = false;
    if (ofxFileExists(outputFilename)) {
        std::ifstream in(outputFilename);
        std::string section;
        std::string line;
        while (std::getline(in, line)) {
            if (!isComment(line)) {
                if (line[0] == '[') {
                    // Read the header as the reader does, so a stray blank or CR
                    // after "]" does not hide the section's keys from the writer.
                    section = sectionName(trimLineEnd(line));
                } else {
                    size_t eq = line.find('=');
                    if (eq != std::string::npos && qualifiedId(section, line.substr(0, eq)) == key) {
                        line = line.substr(0, eq) + "=" + value;
                        found = true;
                    }
                }
            }
            lines.push_back(line);
        }
    } else {
        // Deleted while running: start a fresh file rather than lose the write.
        ofLogWarning() << "ofxIniSettings: '" << outputFilename << "' is missing; creating it again";
    }

    if (!found) {
        lines.insert(lines.begin(), key + "=" + value);
        ofLogWarning("") << "ofxIniSettings: New key '" << key << "' created in '" << outputFilename << "'";
    }

    std::string text;
    for (const auto& l : lines) text += l + "\n";
    std::string error = replaceFileAtomically(outputFilename, text);
    if (!error.empty()) {
        ofLogWarning() << "ofxIniSettings: could not save '" << key << "' to '" << outputFilename << "' ("
                       << error << "); the file is unchanged";
    }
}

bool ofxFileExists(const std::string& path) {
    if (path.empty()) return false;
    return ofFile(path, ofFile::Reference).exists();
}

int ofxToInteger(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in.unsetf(std::ios::dec);  // no base flag: the prefix decides, as "%i" does
    int value = 0;
    in >> value;
    return value;
}

bool ofxToBoolean(const std::string& text) {
    return text == "true" || text == "True" || text == "TRUE" || text == "1";
}

std::string ofxToString(const std::string& value) { return value; }
std::string ofxToString(const char* value) { return value ? value : ""; }
std::string ofxToString(float value) { return ofToString(value); }
std::string ofxToString(double value) { return ofToString(value); }
std::string ofxToString(bool value) { return value ? "true" : "false"; }
std::string ofxToString(int value) { return ofToString(value); }
