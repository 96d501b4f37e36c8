#pragma once
// Makes the program's thread starts for the named purposes fail, as they do
// at the process limit (EAGAIN), while the object lives, and counts them.
// The purposes are the ones the starters give ofStartThread ("sound
// supervisor", "null sound output", "child fill", "encoder", "footage
// decoder", "footage end reading", "URL loader", "picture decoder").
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "ofThreadStart.h"

namespace testing_support {

class FailingThreadStarts {
public:
    explicit FailingThreadStarts(std::vector<std::string> purposes) {
        ofSetThreadStartFault([this, purposes](const std::string& purpose) {
            if (std::find(purposes.begin(), purposes.end(), purpose) == purposes.end()) return 0;
            failed.fetch_add(1);
            return EAGAIN;
        });
    }
    ~FailingThreadStarts() { ofSetThreadStartFault(nullptr); }
    FailingThreadStarts(const FailingThreadStarts&) = delete;
    FailingThreadStarts& operator=(const FailingThreadStarts&) = delete;

    // How many starts were made to fail.
    int count() const { return failed.load(); }

private:
    std::atomic<int> failed{0};
};

}  // namespace testing_support
