#pragma once
// Console logging with levels. Messages below the current level are dropped;
// notices go to standard output, warnings and errors to standard error, each
// as "[level] module: message". A test can install its own channel to capture
// what was logged (level, module and message, whichever form logged it).
#include <functional>
#include <sstream>
#include <string>

enum ofLogLevel : short {
    OF_LOG_VERBOSE = 0,
    OF_LOG_NOTICE = 1,
    OF_LOG_WARNING = 2,
    OF_LOG_ERROR = 3,
    OF_LOG_FATAL_ERROR = 4,
    OF_LOG_SILENT = 5,
};

void ofSetLogLevel(ofLogLevel level);
ofLogLevel ofGetLogLevel();
std::string ofGetLogLevelName(ofLogLevel level);

using ofLogChannel = std::function<void(ofLogLevel, const std::string& module, const std::string& message)>;
// Replaces the console channel; an empty function restores it.
void ofSetLogChannel(ofLogChannel channel);

// Stream form: ofLog(OF_LOG_ERROR) << "text"; the line is emitted when the
// temporary is destroyed. The printf form emits at once.
class ofLog {
public:
    ofLog();
    explicit ofLog(ofLogLevel level);
    ofLog(ofLogLevel level, const std::string& message);
    ofLog(ofLogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    ofLog(const ofLog&) = delete;
    ofLog& operator=(const ofLog&) = delete;
    virtual ~ofLog();

    template <class T>
    ofLog& operator<<(const T& value) {
        stream << value;
        return *this;
    }
    ofLog& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        stream << manipulator;
        return *this;
    }

protected:
    struct ModuleTag {};
    ofLog(ModuleTag, ofLogLevel level, std::string module);
    ofLogLevel level = OF_LOG_NOTICE;
    std::string module;
    std::ostringstream stream;
    bool pending = true;
    bool plain = false;
};

// A line whose console form is the message alone, without "[level] module: ",
// for texts that developers and users know as they stand (a unit's own
// prefixes included). It goes to the same stream as any line of its level and
// reaches a channel with its level and module like any other.
struct ofLogPlain : ofLog {
    ofLogPlain(ofLogLevel level, const std::string& module) : ofLog(ModuleTag{}, level, module) { plain = true; }
    // The printf form: the formatted text, then anything streamed after it.
    ofLogPlain(ofLogLevel level, const std::string& module, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
};

struct ofLogVerbose : ofLog {
    explicit ofLogVerbose(const std::string& module = "") : ofLog(ModuleTag{}, OF_LOG_VERBOSE, module) {}
    ofLogVerbose(const std::string& module, const std::string& message);
};
struct ofLogNotice : ofLog {
    explicit ofLogNotice(const std::string& module = "") : ofLog(ModuleTag{}, OF_LOG_NOTICE, module) {}
    ofLogNotice(const std::string& module, const std::string& message);
};
struct ofLogWarning : ofLog {
    explicit ofLogWarning(const std::string& module = "") : ofLog(ModuleTag{}, OF_LOG_WARNING, module) {}
    ofLogWarning(const std::string& module, const std::string& message);
};
struct ofLogError : ofLog {
    explicit ofLogError(const std::string& module = "") : ofLog(ModuleTag{}, OF_LOG_ERROR, module) {}
    ofLogError(const std::string& module, const std::string& message);
};
struct ofLogFatalError : ofLog {
    explicit ofLogFatalError(const std::string& module = "") : ofLog(ModuleTag{}, OF_LOG_FATAL_ERROR, module) {}
    ofLogFatalError(const std::string& module, const std::string& message);
};
