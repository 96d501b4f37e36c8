#pragma once
// Records every line logged through ofLog while it lives, in place of the
// console, and puts the console back when it goes. Tests assert a unit's
// messages here instead of capturing the process's standard streams. Safe to
// read while other threads still log.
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

    // "module: message", or the message alone when no module was given.
    std::string withModule() const { return module.empty() ? message : module + ": " + message; }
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
    // The lines of this level and the more severe ones, in order.
    std::vector<LoggedLine> linesAtLeast(ofLogLevel least) const {
        std::vector<LoggedLine> found;
        for (const auto& line : lines())
            if (line.level >= least) found.push_back(line);
        return found;
    }
    // The messages of one level, in order.
    std::vector<std::string> messages(ofLogLevel level) const {
        std::vector<std::string> found;
        for (const auto& line : lines())
            if (line.level == level) found.push_back(line.message);
        return found;
    }
    // The messages of this level and the more severe ones, in order.
    std::vector<std::string> messagesAtLeast(ofLogLevel least) const {
        std::vector<std::string> found;
        for (const auto& line : linesAtLeast(least)) found.push_back(line.message);
        return found;
    }
    // How many lines of any level contain the text.
    int count(const std::string& text) const {
        const auto all = lines();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const LoggedLine& line) {
            return line.message.find(text) != std::string::npos;
        }));
    }
    // Whether a message of this level or a more severe one contains the text.
    bool containsAtLeast(ofLogLevel least, const std::string& text) const {
        for (const auto& message : messagesAtLeast(least))
            if (message.find(text) != std::string::npos) return true;
        return false;
    }
    // How many times exactly this message was logged at that level.
    int countExactly(ofLogLevel level, const std::string& message) const {
        const auto all = lines();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const LoggedLine& line) {
            return line.level == level && line.message == message;
        }));
    }
    // Whether exactly this message was logged at that level.
    bool has(ofLogLevel level, const std::string& message) const { return countExactly(level, message) > 0; }
    // Whether any line's module or message contains the text (for units that
    // may name a file or a source in either).
    bool mentions(const std::string& text) const {
        for (const auto& line : lines())
            if (line.withModule().find(text) != std::string::npos) return true;
        return false;
    }
    // Every line as the console would show it, each ended by a line end (for
    // failure messages).
    std::string text() const {
        std::string all;
        for (const auto& line : lines()) all += "[" + ofGetLogLevelName(line.level) + "] " + line.withModule() + "\n";
        return all;
    }
    // The messages of one level, one per line (for failure messages).
    std::string text(ofLogLevel level) const {
        std::string all;
        for (const auto& message : messages(level)) all += message + "\n";
        return all;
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
