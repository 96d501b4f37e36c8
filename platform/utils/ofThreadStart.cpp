#include "ofThreadStart.h"

#include <mutex>
#include <new>
#include <system_error>

namespace {

namespace messages {
constexpr const char* kCannotStart = "cannot start the ";  // purpose, kThread, the reason
constexpr const char* kThread = " thread: ";
constexpr const char* kNoMemory = "out of memory";
}  // namespace messages

// Guarded by faultMutex: set by tests, read by every start.
std::mutex faultMutex;
ofThreadStartFault fault;

int injectedError(const std::string& purpose) {
    std::lock_guard<std::mutex> lock(faultMutex);
    return fault ? fault(purpose) : 0;
}

}  // namespace

bool ofStartThread(std::thread& thread, const std::string& purpose, std::function<void()> body,
                   std::string& failure) {
    std::string reason;
    try {
        if (const int error = injectedError(purpose)) throw std::system_error(error, std::generic_category());
        thread = std::thread(std::move(body));
        return true;
    } catch (const std::system_error& e) {
        reason = e.code().message();
    } catch (const std::bad_alloc&) {
        reason = messages::kNoMemory;
    }
    failure = messages::kCannotStart + purpose + messages::kThread + reason;
    return false;
}

void ofSetThreadStartFault(ofThreadStartFault newFault) {
    std::lock_guard<std::mutex> lock(faultMutex);
    fault = std::move(newFault);
}
