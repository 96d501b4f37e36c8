#pragma once
// The one record of a render's failures, shared by the transcoder's parts:
// each failure is logged as an error where it happens, on the drawing or the
// encoding thread, and the first of a load or render is what the owner is
// told.
#include <mutex>
#include <string>

class TranscoderFailures {
public:
    // Logs message and keeps it when it is the first; returns false for the caller to pass on.
    bool report(const std::string& message);
    // The first failure since clear(); empty when there was none.
    std::string first() const;
    bool any() const;
    void clear();

private:
    // Guarded by mutex (both threads report failures).
    mutable std::mutex mutex;
    std::string firstMessage;
};
