/*
 * Keeps one process-wide loader. Its worker thread takes requests from a pending queue, fetches
 * each with ofHttpGet and puts the response on a finished queue. An update listener on the main
 * thread drains that queue into ofURLResponseEvent. One mutex guards both queues and the running
 * flag, and cancel is atomic so an in-flight transfer can see it. The first load starts the
 * listener and the thread; stop removes both and drops queued work.
 */
#include "ofURLFileLoader.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "ofEvents.h"
#include "ofHttpClient.h"
#include "ofLog.h"
#include "ofThreadStart.h"

namespace {
class UrlLoader {
public:
    ~UrlLoader() { stop(); }

    int load(const std::string& url, const std::string& name) {
        std::unique_lock<std::mutex> lock(mutex);
        // Ids start at 1 and keep rising across stop and restart.
        const int id = nextId++;
        pending.emplace_back(url, name, id);
        if (!running) startLocked();
        std::string failure;
        // The thread is not joinable before the first start or after stop moved it out, so each
        // restart creates a new one.
        if (!thread.joinable() && !ofStartThread(thread, "URL loader", [this] { run(); }, failure)) {
            // Nothing is fetched without it: what is queued is answered with
            // why, as a fetch that failed is, and a later request tries again.
            ofLogError("ofURLFileLoader") << failure;
            answerPendingLocked(failure);
        }
        // Unlocking before notifying lets the woken worker take the mutex at once.
        lock.unlock();
        wake.notify_one();
        return id;
    }

    void stop() {
        std::thread worker;
        ofEventListener oldListener;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!running) return;
            running = false;
            cancel = true;
            pending.clear();
            finished.clear();
            // Moved out under the lock and joined after the lock is released, since the worker
            // needs the mutex to see cancel and leave. The moved listener is destroyed on return,
            // after the join.
            worker = std::move(thread);
            oldListener = std::move(updateListener);
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

private:
    void startLocked() {
        running = true;
        cancel = false;
        // Early in the update phase, so responses arrive before the application's update.
        updateListener = ofEvents().update.newListener([this](ofEventArgs&) { deliver(); }, OF_EVENT_ORDER_BEFORE_APP);
    }

    void run() {
        for (;;) {
            ofHttpRequest request;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return cancel.load() || !pending.empty(); });
                if (cancel) return;
                request = std::move(pending.front());
                pending.pop_front();
            }
            ofHttpResponse response = ofHttpGet(request, &cancel);
            std::lock_guard<std::mutex> lock(mutex);
            // A response that finished after a stop is dropped rather than delivered.
            if (cancel) return;
            finished.push_back(std::move(response));
        }
    }

    void answerPendingLocked(const std::string& failure) {
        for (ofHttpRequest& request : pending) {
            ofHttpResponse response;
            response.request = std::move(request);
            response.error = failure;
            finished.push_back(std::move(response));
        }
        pending.clear();
    }

    // Main thread, update phase. One response at a time: a listener may stop the loader.
    void deliver() {
        for (;;) {
            ofHttpResponse response;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The lock is not held during the notify, so a listener may queue URLs or stop the
                // loader without deadlock. A stop clears running and ends this loop.
                if (!running || finished.empty()) return;
                response = std::move(finished.front());
                finished.pop_front();
            }
            ofNotifyEvent(ofURLResponseEvent(), response);
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<ofHttpRequest> pending;
    std::deque<ofHttpResponse> finished;
    std::thread thread;
    std::atomic<bool> cancel{false};
    bool running = false;
    int nextId = 1;
    ofEventListener updateListener;
};

UrlLoader& loader() {
    static UrlLoader instance;
    return instance;
}
}  // namespace

int ofLoadURLAsync(const std::string& url, const std::string& name) { return loader().load(url, name); }

ofEvent<ofHttpResponse>& ofURLResponseEvent() {
    static ofEvent<ofHttpResponse> event;
    return event;
}

void ofStopURLLoader() { loader().stop(); }
