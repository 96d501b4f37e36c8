/*
 * Runs a probe in a forked child as a user id that no process holds, with RLIMIT_NPROC capped, and
 * returns the probe's text. The id comes from scanning /proc and skipping ids that an account or
 * group names. The child switches user and sets the limit, then writes the probe's text into a
 * pipe. The parent reads that pipe to its end, reaps the child and appends any bad ending.
 */
#include "ProcessLimit.h"

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace testing_support {

namespace {

// Every user id a process has: real, effective, saved and file system.
std::set<uid_t> userIdsOfProcesses() {
    std::set<uid_t> ids;
    DIR* proc = opendir("/proc");
    if (!proc) return ids;
    while (dirent* entry = readdir(proc)) {
        // Only process folders in /proc have names that start with a digit.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.compare(0, 4, "Uid:") != 0) continue;
            std::istringstream fields(line.substr(4));
            // The Uid line holds the real, effective, saved and file system ids; the loop stops at
            // the first field that is not a number.
            for (uid_t id; fields >> id;) ids.insert(id);
            break;
        }
    }
    closedir(proc);
    return ids;
}

}  // namespace

uid_t unusedUserId() {
    constexpr uid_t kFirst = 61000, kCount = 4000;
    const std::set<uid_t> taken = userIdsOfProcesses();
    // For example, pid 12345 gives 12345 % 4000 = 345, so the search starts at 61345 and wraps
    // from 64999 back to 61000.
    const uid_t start = uid_t(getpid()) % kCount;
    for (uid_t i = 0; i < kCount; ++i) {
        const uid_t id = kFirst + (start + i) % kCount;
        if (taken.count(id) == 0 && getpwuid(id) == nullptr && getgrgid(gid_t(id)) == nullptr) return id;
    }
    return kFirst + start;
}

bool becomeUserWithProcessLimit(uid_t user, rlim_t limit) {
    if (geteuid() == 0) {
        const gid_t group = gid_t(user);
        // Groups and gid are set before uid, because after setuid the process may no longer change
        // its groups.
        if (setgroups(1, &group) != 0 || setgid(group) != 0 || setuid(user) != 0) return false;
    }
    const rlimit held{limit, limit};
    return setrlimit(RLIMIT_NPROC, &held) == 0;
}

std::string atTheProcessLimit(const std::function<std::string()>& probe, rlim_t limit) {
    const uid_t user = unusedUserId();
    int ends[2];
    if (pipe(ends) != 0) return std::string("no pipe: ") + std::strerror(errno);
    const pid_t child = fork();
    if (child < 0) return std::string("no child: ") + std::strerror(errno);
    if (child == 0) {
        close(ends[0]);
        if (!becomeUserWithProcessLimit(user, limit)) _exit(3);
        const std::string said = probe();
        if (write(ends[1], said.data(), said.size()) < 0) _exit(5);
        _exit(0);
    }
    close(ends[1]);
    std::string said;
    char buffer[512];
    // The parent closed its write end above, so end of file comes once the child exits.
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return said + "[the child ended by signal " + std::to_string(WTERMSIG(status)) + "]";
    if (WEXITSTATUS(status) == 3) return said + "[the child could not become user " + std::to_string(user) + " at the limit]";
    if (WEXITSTATUS(status) != 0) return said + "[the child ended with " + std::to_string(WEXITSTATUS(status)) + "]";
    return said;
}

}  // namespace testing_support
