#include "ofDisplayErrors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "ofLog.h"

namespace messages {
constexpr const char* logModule = "ofDisplay";
constexpr const char* kIgnored = "the X server reported an error the program goes on after: ";
constexpr const char* kInRequest = " in request ";
constexpr const char* kOnceOnly = "; further errors of this kind are not logged";
constexpr const char* kConnectionLost = "lost the connection to the X display ";
constexpr const char* kEnding = "; the program ends";
}  // namespace messages

namespace {

std::atomic<bool> connectionLost{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from wherever Xlib notices the loss");

// The kinds already logged: (error code, major request code). Xlib may call
// the handler from any thread that talks to a display.
std::mutex loggedMutex;
std::set<std::pair<int, int>> loggedKinds;

bool firstOfItsKind(const XErrorEvent& error) {
    std::lock_guard<std::mutex> lock(loggedMutex);
    return loggedKinds.emplace(int(error.error_code), int(error.request_code)).second;
}

// Error and request names from Xlib's local tables: no request goes to the
// server from inside the handler.
std::string errorName(Display* display, const XErrorEvent& error) {
    char text[160] = "";
    XGetErrorText(display, error.error_code, text, sizeof(text));
    return text;
}

std::string requestName(Display* display, const XErrorEvent& error) {
    const std::string code = std::to_string(int(error.request_code));
    char text[160] = "";
    XGetErrorDatabaseText(display, "XRequest", code.c_str(), "", text, sizeof(text));
    return text[0] ? std::string(text) + " (" + code + ")" : code;
}

extern "C" int logProtocolError(Display* display, XErrorEvent* error) {
    using namespace messages;
    if (!error || !firstOfItsKind(*error)) return 0;
    ofLogWarning(logModule) << kIgnored << errorName(display, *error) << kInRequest << requestName(display, *error)
                            << kOnceOnly;
    return 0;
}

extern "C" int logConnectionLost(Display* display) {
    using namespace messages;
    if (!connectionLost.exchange(true)) {
        const char* name = display ? DisplayString(display) : nullptr;
        ofLogError(logModule) << kConnectionLost << (name ? name : "") << kEnding;
    }
    return 0;
}

// Called by Xlib after logConnectionLost for a display whose loss the frame
// loop handles: returning (instead of Xlib's exit) leaves the connection
// marked dead, so further calls on it return at once, and the loop ends at
// the next frame through its exit.
extern "C" void leaveEndingToTheLoop(Display*, void*) {}

}  // namespace

void ofHandleDisplayErrors(_XDisplay* display) {
    XSetErrorHandler(logProtocolError);
    XSetIOErrorHandler(logConnectionLost);
    if (display) XSetIOErrorExitHandler(display, leaveEndingToTheLoop, nullptr);
}

bool ofDisplayConnectionLost() { return connectionLost.load(); }
