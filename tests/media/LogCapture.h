#pragma once
// Collects what the platform logger receives while it lives, one line per
// message as "level: text". Safe to read while other threads still log.
#include <mutex>
#include <string>
#include <vector>

#include "ofLog.h"

namespace media_support {

class LogCapture {
public:
    LogCapture() {
        ofSetLogChannel([this](ofLogLevel level, const std::string&, const std::string& message) {
            std::lock_guard<std::mutex> lock(mutex);
            captured.push_back(ofGetLogLevelName(level) + ": " + message);
        });
    }
    ~LogCapture() { ofSetLogChannel(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex);
        return captured;
    }
    // Every line, each ended by a line end.
    std::string text() const {
        std::string all;
        for (const auto& line : lines()) all += line + "\n";
        return all;
    }
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : lines()) n += l == line;
        return n;
    }
    bool has(const std::string& line) const { return count(line) > 0; }

private:
    mutable std::mutex mutex;
    std::vector<std::string> captured;
};

inline std::string errorLine(const std::string& text) { return ofGetLogLevelName(OF_LOG_ERROR) + ": " + text; }
inline std::string noticeLine(const std::string& text) { return ofGetLogLevelName(OF_LOG_NOTICE) + ": " + text; }
inline std::string warningLine(const std::string& text) { return ofGetLogLevelName(OF_LOG_WARNING) + ": " + text; }

}  // namespace media_support
