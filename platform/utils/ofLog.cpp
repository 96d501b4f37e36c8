/*
 * Sends every form of log line through emit(), which, under one mutex, applies the level threshold
 * and hands the line to the installed channel or to the console. The level and channel are globals
 * set under that same mutex. Printf forms format and emit in the constructor and clear pending.
 * Stream forms collect text in the ostringstream and emit from the destructor, with plain dropping
 * the console prefix.
 */
#include "ofLog.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <vector>

namespace {
std::mutex logMutex;
ofLogLevel currentLevel = OF_LOG_NOTICE;
ofLogChannel channel;

void emit(ofLogLevel level, const std::string& module, const std::string& message, bool plain = false) {
    // The lock is held while a channel runs, so a channel that logs would lock this non-recursive
    // mutex again.
    std::lock_guard<std::mutex> lock(logMutex);
    if (level < currentLevel || level >= OF_LOG_SILENT) return;
    if (channel) {
        channel(level, module, message);
        return;
    }
    // The console sink: the one place that writes to the process's streams.
    // A line that cannot be written (a reader that went away, a terminal
    // that was closed) is dropped; the stream is made good again so a later
    // line is tried afresh.
    std::ostream& out = level >= OF_LOG_WARNING ? std::cerr : std::cout;
    if (!plain) {
        out << "[" << ofGetLogLevelName(level) << "] ";
        if (!module.empty()) out << module << ": ";
    }
    out << message << std::endl;
    // std::endl flushes each line.
    if (!out) out.clear();
}
// printf-style formatting of any length.
std::string formatted(const char* format, va_list args) {
    va_list copy;
    // The sizing call consumes its va_list, so it works on a copy and args stays usable for the
    // real write.
    va_copy(copy, args);
    // n is the length without the terminator: "%d items" with 42 gives 8 and a 9-byte buffer.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A format error or an empty result both give an empty string.
    if (n <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(n));
}
}  // namespace

void ofSetLogLevel(ofLogLevel level) {
    std::lock_guard<std::mutex> lock(logMutex);
    currentLevel = level;
}

ofLogLevel ofGetLogLevel() {
    std::lock_guard<std::mutex> lock(logMutex);
    return currentLevel;
}

std::string ofGetLogLevelName(ofLogLevel level) {
    switch (level) {
        case OF_LOG_VERBOSE: return "verbose";
        case OF_LOG_NOTICE: return "notice";
        case OF_LOG_WARNING: return "warning";
        case OF_LOG_ERROR: return "error";
        case OF_LOG_FATAL_ERROR: return "fatal";
        default: return "silent";
    }
}

void ofSetLogChannel(ofLogChannel newChannel) {
    std::lock_guard<std::mutex> lock(logMutex);
    channel = std::move(newChannel);
}

ofLog::ofLog() : ofLog(ModuleTag{}, OF_LOG_NOTICE, std::string()) {}
ofLog::ofLog(ofLogLevel l) : ofLog(ModuleTag{}, l, std::string()) {}
ofLog::ofLog(ModuleTag, ofLogLevel l, std::string m) : level(l), module(std::move(m)) {}

ofLog::ofLog(ofLogLevel l, const std::string& message) : level(l) {
    emit(level, module, message);
    // The line is already out, so the destructor must not emit it again.
    pending = false;
}

ofLog::ofLog(ofLogLevel l, const char* format, ...) : level(l) {
    va_list args;
    va_start(args, format);
    emit(level, module, formatted(format, args));
    va_end(args);
    pending = false;
}

ofLogPlain::ofLogPlain(ofLogLevel level, const std::string& module, const char* format, ...)
    : ofLog(ModuleTag{}, level, module) {
    // Set after the base constructor, which has no plain argument; the destructor passes it to
    // emit().
    plain = true;
    va_list args;
    va_start(args, format);
    stream << formatted(format, args);
    va_end(args);
}

ofLog::~ofLog() {
    // Runs at the end of the full expression that made the temporary, after every streamed piece
    // has been added.
    if (pending) emit(level, module, stream.str(), plain);
}

// These forms prime the stream with the message, so the line goes out from the destructor along
// with anything streamed after it.
ofLogVerbose::ofLogVerbose(const std::string& m, const std::string& msg) : ofLog(ModuleTag{}, OF_LOG_VERBOSE, m) { stream << msg; }
ofLogNotice::ofLogNotice(const std::string& m, const std::string& msg) : ofLog(ModuleTag{}, OF_LOG_NOTICE, m) { stream << msg; }
ofLogWarning::ofLogWarning(const std::string& m, const std::string& msg) : ofLog(ModuleTag{}, OF_LOG_WARNING, m) { stream << msg; }
ofLogError::ofLogError(const std::string& m, const std::string& msg) : ofLog(ModuleTag{}, OF_LOG_ERROR, m) { stream << msg; }
ofLogFatalError::ofLogFatalError(const std::string& m, const std::string& msg) : ofLog(ModuleTag{}, OF_LOG_FATAL_ERROR, m) { stream << msg; }
