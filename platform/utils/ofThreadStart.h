#pragma once
// Starts threads without throwing. A process at its limit of processes
// (ulimit -u counts threads too) or short of memory cannot start another
// thread, and std::thread then throws, which ends the program unless caught.
// The program's threads start here, never through std::async (which throws
// the same way, and which a test's injected failure would not reach), so that
// a thread that cannot start is one more failure its starter reports in words
// and recovers from.
#include <functional>
#include <string>
#include <thread>

// Starts `body` on `thread`, which must not be running. True on success;
// else false, `thread` left as it was, and `failure` saying why, e.g.
// "cannot start the sound supervisor thread: Resource temporarily unavailable"
// for the `purpose` "sound supervisor".
bool ofStartThread(std::thread& thread, const std::string& purpose, std::function<void()> body,
                   std::string& failure);

// True when `count` more threads can run at once now: that many are started
// together under `purpose` and ended at once. A library that starts threads of
// its own and ends the process when one fails (GLib) is called only after
// this said yes. False, with `failure` as ofStartThread says it, otherwise.
bool ofThreadsToSpare(int count, const std::string& purpose, std::string& failure);

// For tests: while set, each start asks `fault` first; a non-zero error
// number fails that start as the system's would (EAGAIN at the process
// limit). Empty puts real starts back.
using ofThreadStartFault = std::function<int(const std::string& purpose)>;
void ofSetThreadStartFault(ofThreadStartFault fault);
