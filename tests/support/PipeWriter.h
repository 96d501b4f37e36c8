#pragma once
// A file written into a named pipe by a child process, as a recorder or
// `cat file > pipe` writes footage to a pipe, and what a reader gets of it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace testing_support {

// A writer of a file into a named pipe: `cat file > pipe` in a child
// process, which blocks until a reader opens the pipe and then says so
// through a pipe of its own. Ended, if still running, when the test is over.
class PipeWriter {
public:
    PipeWriter(const std::string& file, const std::string& pipe) {
        if (pipe2(status, O_CLOEXEC) != 0) return;
        child = fork();
        if (child == 0) {
            const int out = open(pipe.c_str(), O_WRONLY);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
            if (write(status[1], "o", 1) != 1) _exit(126);
            execl("/bin/cat", "cat", file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(status[1]);
        status[1] = -1;
    }
    ~PipeWriter() {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (status[0] >= 0) close(status[0]);
    }
    // Whether a reader has opened the pipe (the writer's open returned),
    // waiting up to the deadline for it.
    bool opened(std::chrono::milliseconds deadline) {
        pollfd ready{status[0], POLLIN, 0};
        return poll(&ready, 1, int(deadline.count())) == 1 && (ready.revents & POLLIN);
    }

private:
    pid_t child = -1;
    int status[2] = {-1, -1};
};

// Every byte a reader that opens the pipe now gets, up to its writer's end
// (none when the writer is gone).
inline std::string readWhatIsLeft(const std::string& pipe, PipeWriter& writer) {
    const int in = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    if (in < 0) return "";
    std::string bytes;
    // Read only once the writer is connected; a pipe without one reads as ended.
    if (writer.opened(std::chrono::seconds(20))) {
        fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
        char block[65536];
        ssize_t got = 0;
        while ((got = read(in, block, sizeof block)) > 0) bytes.append(block, size_t(got));
    }
    close(in);
    return bytes;
}

}  // namespace testing_support
