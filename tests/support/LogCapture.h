#pragma once
// Records every line logged through ofLog while it lives, in place of the
// console, and puts the console back when it goes. Tests assert a unit's
// messages here instead of capturing the process's standard streams.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "ofLog.h"

namespace testing_support {

struct LoggedLine {
    ofLogLevel level;
    std::string module;
    std::string message;
};

class LogCapture {
public:
    LogCapture() {
        ofSetLogChannel([this](ofLogLevel level, const std::string& module, const std::string& message) {
            std::lock_guard<std::mutex> lock(mutex);
            recorded.push_back({level, module, message});
        });
    }
    ~LogCapture() { ofSetLogChannel(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedLine> lines() const {
        std::lock_guard<std::mutex> lock(mutex);
        return recorded;
    }
    // The messages of one level, in order.
    std::vector<std::string> messages(ofLogLevel level) const {
        std::vector<std::string> found;
        for (const auto& line : lines())
            if (line.level == level) found.push_back(line.message);
        return found;
    }
    // How many lines of any level contain the text.
    int count(const std::string& text) const {
        const auto all = lines();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const LoggedLine& line) {
            return line.message.find(text) != std::string::npos;
        }));
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        recorded.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<LoggedLine> recorded;
};

}  // namespace testing_support
