#pragma once
// A real limit of processes (ulimit -u, which counts threads too) for code run
// in a child process. The limit counts every process of the child's user, so
// the child becomes a user that no process has: one shared with a daemon (as
// nobody often is) would find the limit already taken. Root is not held to the
// limit, so a child of a test run as root changes user; a child of a test run
// as another user stays that user, and the limit then counts the user's
// other processes too.
#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace testing_support {

// A user id that no running process has and no account names, picked from a
// range away from the system's users, starting at a place that depends on the
// calling process, so tests that run side by side take different ones.
uid_t unusedUserId();

// In a child process: becomes `user` (with `user` as its only group), when
// the process may change user, then allows that user `limit` processes.
// False when a step failed.
bool becomeUserWithProcessLimit(uid_t user, rlim_t limit);

// Runs `probe` in a child process of a user of its own, allowed `limit`
// processes (1: only itself, so it can start no thread). Returns what the
// probe returned, or that and how the child ended when it did not end well.
std::string atTheProcessLimit(const std::function<std::string()>& probe, rlim_t limit = 1);

}  // namespace testing_support
