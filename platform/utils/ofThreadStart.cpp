/*
 * Turns a failed std::thread start into a false result and a sentence instead of an exception.
 * Every start first asks the test hook, which is read under faultMutex and replaced under the same
 * lock by ofSetThreadStartFault. ofThreadsToSpare starts count threads through ofStartThread, all
 * blocked on one condition variable until every start has been tried, then releases and joins
 * them.
 */
#include "ofThreadStart.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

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
        // An injected error number is thrown as the same std::system_error a real start raises, so
        // both reach one catch.
        if (const int error = injectedError(purpose)) throw std::system_error(error, std::generic_category());
        // The new thread is built before the assignment, so a throw leaves the caller's thread
        // untouched.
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

bool ofThreadsToSpare(int count, const std::string& purpose, std::string& failure) {
    // Each waits until all have been tried, so they are alive at the same time.
    std::mutex mutex;
    std::condition_variable tried;
    bool allTried = false;
    // A count of zero or less makes no slots, so the result is true.
    std::vector<std::thread> threads(size_t(count > 0 ? count : 0));
    bool spare = true;
    for (std::thread& thread : threads) {
        spare = ofStartThread(thread, purpose, [&] {
            std::unique_lock<std::mutex> lock(mutex);
            tried.wait(lock, [&] { return allTried; });
        }, failure);
        // After the first failure the remaining slots stay default-constructed and unjoinable; the
        // threads already started are still released and joined below.
        if (!spare) break;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        allTried = true;
    }
    tried.notify_all();
    for (std::thread& thread : threads) {
        if (thread.joinable()) thread.join();
    }
    return spare;
}

void ofSetThreadStartFault(ofThreadStartFault newFault) {
    std::lock_guard<std::mutex> lock(faultMutex);
    fault = std::move(newFault);
}
