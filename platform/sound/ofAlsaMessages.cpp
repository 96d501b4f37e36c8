#include "ofAlsaMessages.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "ofLog.h"

namespace {

constexpr const char* logModule = "ALSA";

// ALSA's error handler: the library's own message, with the error text when
// it names one, as one verbose line.
extern "C" void logAlsaMessage(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ofLogVerbose log(logModule);
    log << (file ? file : "") << ":" << line << ":(" << (function ? function : "") << ") " << text;
    if (err != 0) log << ": " << snd_strerror(err);
}

}  // namespace

void ofRouteAlsaMessagesToLog() {
    static std::once_flag installed;
    std::call_once(installed, [] { snd_lib_error_set_handler(logAlsaMessage); });
}
