/*
 * Runs a batch of polygon fills in a separate helper process so the caller can give up at a
 * deadline, after a processor-time budget or on a stop flag. ofTessellateInChild encodes every job
 * into one request (request), spawns the helper with a socket pair as its standard input and
 * output, and then runs a poll loop. The loop streams the request out while it feeds answer bytes
 * to an AnswerReader, which turns whole fills into meshes. Whatever the outcome, the helper's
 * process group is killed and the helper reaped before the call returns. The fillsStarted counter
 * is the only state shared between calls.
 */
#include "ofChildTessellator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "ofFileUtils.h"
#include "ofFillWire.h"
#include "ofTessellator.h"

extern char** environ;

namespace {

// Counts spawns that succeeded, across all threads; it is read by ofChildFillsStarted.
std::atomic<uint64_t> fillsStarted{0};

// Appends the value's four bytes in native byte order, which both ends share.
void put(std::vector<char>& out, uint32_t value) {
    const char* bytes = reinterpret_cast<const char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// Lays out the whole request at once. For example, one job whose single outline has 3 points takes
// 4 (magic) + 4 (job count) + 4 (winding) + 4 (outline count) + 4 (that outline's size) + 3 × 12
// (points) = 56 bytes. All outline sizes come before any points, so the reader knows every
// contour's length before it reads coordinates.
std::vector<char> request(const std::vector<ofChildFillJob>& jobs) {
    std::vector<char> out;
    put(out, ofFillWire::kMagic);
    put(out, uint32_t(jobs.size()));
    for (const ofChildFillJob& job : jobs) {
        put(out, uint32_t(job.winding));
        put(out, uint32_t(job.outlines->size()));
        for (const ofPolyline& outline : *job.outlines) put(out, uint32_t(outline.size()));
        for (const ofPolyline& outline : *job.outlines)
            for (const glm::vec3& p : outline) {
                const float xyz[3] = {p.x, p.y, p.z};
                const char* bytes = reinterpret_cast<const char*>(xyz);
                out.insert(out.end(), bytes, bytes + sizeof xyz);
            }
    }
    return out;
}

// Reads the answer as it arrives: whole fills are taken off the front.
class AnswerReader {
public:
    // `fills` is the number of meshes the answer must hold, one per job.
    explicit AnswerReader(size_t fills) : expected(fills) {}

    // False: the answer cannot be what was asked for.
    bool take(const char* data, size_t bytes, std::vector<ofMesh>& meshes) {
        // Bytes from earlier calls that did not make a whole fill stay in pending, and the new
        // bytes are joined to them.
        pending.insert(pending.end(), data, data + bytes);
        size_t at = 0;
        // A fill is parsed only once its two header words are present and fewer than `expected`
        // meshes have been built.
        while (meshes.size() < expected && pending.size() - at >= 2 * sizeof(uint32_t)) {
            uint32_t error, corners;
            std::memcpy(&error, pending.data() + at, sizeof error);
            std::memcpy(&corners, pending.data() + at + sizeof error, sizeof corners);
            // The corner count is checked before any size is worked out from it, so a bad header
            // cannot ask for a huge buffer. A count that is not a whole number of triangles is
            // refused.
            if (corners > ofFillWire::kMaxCount || corners % 3 != 0) return false;
            // For example, error 0 with 3 corners makes a fill of 8 + 3 × 3 × 4 = 44 bytes. If
            // only 30 bytes have come, the loop stops and those bytes wait for the next call.
            const size_t size = 2 * sizeof(uint32_t) + size_t(corners) * 3 * sizeof(float);
            if (pending.size() - at < size) break;
            std::vector<float> xyz(size_t(corners) * 3);
            if (!xyz.empty())
                std::memcpy(xyz.data(), pending.data() + at + 2 * sizeof(uint32_t), xyz.size() * sizeof(float));
            meshes.emplace_back(OF_PRIMITIVE_TRIANGLES);
            // A fill that GLU rejected still gets a mesh, left empty, so meshes stay in step with
            // jobs.
            if (error) ofLogTessellationError(error);
            else ofAddTriangleCorners(meshes.back(), xyz);
            at += size;
        }
        // Only whole fills are consumed; a partial tail stays in pending.
        pending.erase(pending.begin(), pending.begin() + at);
        // Nothing may follow the last fill.
        return meshes.size() < expected || pending.empty();
    }
    bool complete(const std::vector<ofMesh>& meshes) const { return meshes.size() == expected; }

private:
    size_t expected;
    std::vector<char> pending;
};

// Builds the reason for a status that waitpid has already filled in.
std::string describeEnd(int status) {
    if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "it ended with status " + std::to_string(WEXITSTATUS(status));
    return "it ended";
}

}  // namespace

uint64_t ofChildFillsStarted() { return fillsStarted; }

std::string ofChildFillProgram() {
    return ofFilePath::join(ofFilePath::getCurrentExeDir(), ofFillWire::kHelperName);
}

// The loop's outcome starts as PastDeadline. Each break sets the outcome it ends with, except the
// deadline and stop checks, which leave that default.
ofChildFill ofTessellateInChild(const std::vector<ofChildFillJob>& jobs, std::chrono::steady_clock::time_point deadline,
                                std::chrono::nanoseconds processorTime, const std::string& program,
                                const std::atomic<bool>* stop) {
    using Clock = std::chrono::steady_clock;
    ofChildFill result;
    // No jobs means nothing to fill: the call returns Filled with no meshes and starts no child.
    if (jobs.empty()) {
        result.outcome = ofChildFill::Filled;
        return result;
    }
    if (Clock::now() >= deadline) {
        result.outcome = ofChildFill::PastDeadline;
        return result;
    }
    int ends[2];
    // Both ends are close-on-exec, so a program started later by another thread inherits neither.
    // The child still gets its end, because dup2 makes new descriptors without that flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        result.error = std::string("cannot make a socket for ") + program + ": " + std::strerror(errno);
        return result;
    }
    // The child gets its end as standard input and output, nothing else of
    // ours, default signal handling, no blocked signals, and a process group
    // of its own, so that whatever it starts in turn ends with it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // Closes every descriptor above standard error in the child, including the duplicated socket
    // end itself.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Process group 0 makes the child the leader of a new group whose number is its own pid, which
    // is what kill(-pid) targets below.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    // The child receives this process's pid as its one argument.
    const std::string parent = std::to_string(getpid());
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(parent.c_str()), nullptr};
    pid_t pid = -1;
    const int spawnError = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent closes the child's end at once. Otherwise its own copy would keep the socket open
    // and recv would never see end-of-file when the child dies.
    close(ends[1]);
    const int socket = ends[0];
    if (spawnError == 0) ++fillsStarted;
    if (spawnError != 0) {
        close(socket);
        result.error = "cannot start " + program + ": " + std::strerror(spawnError);
        return result;
    }
    // Non-blocking, so a send or recv never holds the loop past the deadline.
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
    // The child's processor time, looked at between waits of at most kLook.
    clockid_t childClock;
    // Processor time is watched only when a budget was given and the child's CPU clock can be
    // obtained; otherwise usedUp always answers false.
    const bool timed = processorTime != std::chrono::nanoseconds::max() && clock_getcpuclockid(pid, &childClock) == 0;
    // kLook is in milliseconds. With a budget or a stop flag to check, poll wakes every 10 ms.
    // With only the deadline, poll's own timeout already ends at the deadline, so 1000 ms is
    // enough.
    const long long kLook = timed || stop ? 10 : 1000;
    auto usedUp = [&] {
        timespec used{};
        // If the clock cannot be read, the budget counts as not yet spent.
        if (!timed || clock_gettime(childClock, &used) != 0) return false;
        return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec) >= processorTime;
    };

    const std::vector<char> asked = request(jobs);
    size_t sent = 0;
    AnswerReader reader(jobs.size());
    char buffer[1 << 16];
    result.outcome = ofChildFill::PastDeadline;
    bool silent = false;  // the child closed its end before answering
    while (true) {
        // Milliseconds left, truncated. With 0.7 ms left this gives 0, and the loop ends as
        // PastDeadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || (stop && *stop)) break;
        if (usedUp()) {
            result.outcome = ofChildFill::OutOfProcessorTime;
            break;
        }
        // POLLOUT is asked for only while part of the request is unsent, so a fully sent request
        // does not wake poll over and over.
        pollfd watch{socket, short(POLLIN | (sent < asked.size() ? POLLOUT : 0)), 0};
        const int ready = poll(&watch, 1, int(std::min<long long>(left, kLook)));
        if (ready < 0 && errno != EINTR) {
            result.outcome = ofChildFill::Failed;
            result.error = std::string("cannot wait for ") + program + ": " + std::strerror(errno);
            break;
        }
        // A timeout or an interrupted poll goes round again so the deadline, stop flag and budget
        // are checked anew.
        if (ready <= 0) continue;
        if (sent < asked.size() && (watch.revents & POLLOUT)) {
            // MSG_NOSIGNAL turns a write to a child that has already closed its end into an error
            // return rather than SIGPIPE in this process.
            const ssize_t put = send(socket, asked.data() + sent, asked.size() - sent, MSG_NOSIGNAL);
            if (put > 0) sent += size_t(put);
            // Closing the write half gives the child end-of-file on its input once the last byte
            // is out.
            if (sent == asked.size()) shutdown(socket, SHUT_WR);
        }
        if (watch.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
            // Readiness without data, or an interrupted recv, is not treated as an answer.
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // End-of-file (0) before the answer is complete, or any other recv error, counts as
            // the child giving no answer; the error text is built after reaping, once the exit
            // status is known.
            if (got <= 0) {
                result.outcome = ofChildFill::Failed;
                silent = true;
                break;
            }
            if (!reader.take(buffer, size_t(got), result.meshes)) {
                result.outcome = ofChildFill::Failed;
                result.error = program + " gave an answer that does not fit the question";
                break;
            }
            if (reader.complete(result.meshes)) {
                result.outcome = ofChildFill::Filled;
                break;
            }
        }
    }
    // Closing first also makes any further write by the child fail.
    close(socket);
    // Whatever it is doing, it is of no more use: a fill past the deadline
    // would run on for minutes, and one that answered has nothing left to do.
    // Its group goes with it while the child, not yet reaped, still holds the
    // group's number.
    kill(-pid, SIGKILL);
    // The child is also signalled by its own pid, not only through its group.
    kill(pid, SIGKILL);
    int status = 0;
    // Retries only on interruption, so the child is reaped and no zombie remains; status is filled
    // here for describeEnd.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (silent) result.error = program + " gave no answer: " + describeEnd(status);
    // Meshes from a partial answer are dropped, so meshes is non-empty only for Filled.
    if (result.outcome != ofChildFill::Filled) result.meshes.clear();
    return result;
}
