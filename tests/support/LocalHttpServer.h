#pragma once
// A tiny HTTP server on 127.0.0.1 for tests of the URL loader and of what the
// application does with the answers; no network beyond the loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A listening socket on 127.0.0.1 with a port the system picked.
inline int listenOnLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// A port on 127.0.0.1 where nothing listens.
inline int deadPort() {
    int port = 0;
    int fd = listenOnLoopback(port);
    close(fd);
    return port;
}

// A tiny HTTP server on 127.0.0.1: one request per connection, answered by the
// handler with a raw response; an empty answer keeps the connection silent
// until the client hangs up. Every wait is bounded.
class LocalHttpServer {
public:
    using Handler = std::function<std::string(const std::string& requestLine)>;

    explicit LocalHttpServer(Handler h) : handler(std::move(h)) {
        listenFd = listenOnLoopback(serverPort);
        thread = std::thread([this] { run(); });
    }
    ~LocalHttpServer() {
        stopping = true;
        thread.join();
        if (listenFd >= 0) close(listenFd);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(serverPort) + path; }
    int connections() const { return accepted; }
    std::vector<std::string> requestLines() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

private:
    void run() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stopping && std::chrono::steady_clock::now() < end) {
            pollfd p{listenFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int client = accept(listenFd, nullptr, nullptr);
            if (client < 0) continue;
            ++accepted;
            serve(client);
            close(client);
        }
    }
    void serve(int client) {
        std::string request;
        char buffer[2048];
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end && !stopping) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0) return;
            request.append(buffer, size_t(n));
        }
        const std::string line = request.substr(0, request.find("\r\n"));
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        }
        const std::string answer = handler(line);
        if (answer.empty()) {
            // Silent until the client hangs up.
            while (!stopping) {
                pollfd p{client, POLLIN, 0};
                if (poll(&p, 1, 50) > 0 && read(client, buffer, sizeof buffer) <= 0) return;
            }
            return;
        }
        size_t sent = 0;
        while (sent < answer.size()) {
            ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += size_t(n);
        }
    }

    Handler handler;
    int listenFd = -1;
    int serverPort = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    std::mutex mutex;
    std::vector<std::string> lines;
};

inline std::string httpAnswer(int status, const std::string& reason, const std::string& body,
                       const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

}  // namespace testing_support
