/*
 * Tests the asynchronous URL loader against servers on the loopback address. A response from
 * ofLoadURLAsync must reach ofURLResponseEvent listeners only on the main thread, during an update
 * phase, and in request order. Each failure must also arrive as a response, with a status of zero
 * or less, an error text and no data. The failures are a closed port, an unsupported scheme, an
 * untrusted certificate and no thread to fetch on. ResponseLog records where each delivery
 * happened, and its waitFor drives update phases so that queued responses get delivered. Tests
 * shut the loader down with ofStopURLLoader, and one checks that a stopped loader starts again.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"
#include "TestWindow.h"
#include "ThreadStartFault.h"
#include "WaitUntil.h"
#include "ofEvents.h"
#include "ofURLFileLoader.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::deadPort;
using testing_support::httpAnswer;
using testing_support::listenOnLoopback;
using testing_support::LocalHttpServer;

// Collects responses and checks where they were delivered.
struct ResponseLog {
    // Copies kept in delivery order. With one loader thread this is also request order, so tests
    // read them by index.
    std::vector<ofHttpResponse> responses;
    // Starts true and turns false for good if even one delivery happened while inUpdate was unset.
    bool allInUpdate = true;
    bool allOnMainThread = true;
    bool inUpdate = false;
    // Taken when the log is built in the test body, which runs on the thread that calls update().
    std::thread::id mainThread = std::this_thread::get_id();
    // Each test builds its log before its first ofLoadURLAsync, so no response can be delivered
    // before this listener exists.
    ofEventListener listener = ofURLResponseEvent().newListener([this](ofHttpResponse& r) {
        responses.push_back(r);
        allInUpdate = allInUpdate && inUpdate;
        allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
    });

    // Runs update phases until count responses arrived or the time is up.
    bool waitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::milliseconds(15000)) {
        // update is the step waitUntil runs while it waits. Responses queued by the loader thread
        // are delivered only through these update phases, on this thread.
        return waitUntil([&] { return responses.size() >= count; }, timeout, [this] { update(); });
    }
    // inUpdate brackets notifyUpdate, so the listener can tell a delivery made inside the update
    // phase from one made anywhere else.
    void update() {
        inUpdate = true;
        ofEvents().notifyUpdate();
        inUpdate = false;
    }
};

}  // namespace

// Three requests: a plain 200, a 404 with a body, and a 302 whose Location leads back to the first
// document.
TEST(URLLoaderThreads, PlainHttpResponsesArriveOnTheMainThreadInTheUpdatePhase) {
    // rfind(prefix, 0) == 0 tests whether the request line starts with the prefix. The trailing
    // space after the path keeps "/list.xml" from matching a longer path.
    LocalHttpServer server([](const std::string& line) {
        if (line.rfind("GET /list.xml ", 0) == 0) return httpAnswer(200, "OK", "<items><item/></items>");
        if (line.rfind("GET /moved ", 0) == 0) return httpAnswer(302, "Found", "", "Location: /list.xml\r\n");
        return httpAnswer(404, "Not Found", "nothing here");
    });
    ResponseLog log;
    // The name given here must come back unchanged in response.request.name, and each call returns
    // its own id.
    const int first = ofLoadURLAsync(server.url("/list.xml"), "updates");
    const int second = ofLoadURLAsync(server.url("/missing"));
    const int third = ofLoadURLAsync(server.url("/moved"));
    EXPECT_NE(first, second);

    // Finished responses wait for the update phase. Requests run one after
    // another, so once the third has reached the server the first two are
    // answered and waiting.
    ASSERT_TRUE(waitUntil([&] { return server.connections() >= 3; }, std::chrono::seconds(15)));
    // Nothing has been delivered yet, because no update phase has run, even though at least two
    // answers are already back.
    EXPECT_TRUE(log.responses.empty());

    // Only now do update phases run, and all three responses must come through them.
    ASSERT_TRUE(log.waitFor(3));
    EXPECT_TRUE(log.allInUpdate);
    EXPECT_TRUE(log.allOnMainThread);
    // One loader thread: answers come in request order.
    const auto& ok = log.responses[0];
    EXPECT_EQ(ok.request.id, first);
    EXPECT_EQ(ok.request.name, "updates");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.data.getText(), "<items><item/></items>");
    EXPECT_TRUE(ok.error.empty());

    const auto& missing = log.responses[1];
    EXPECT_EQ(missing.request.id, second);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.data.getText(), "nothing here");

    const auto& moved = log.responses[2];
    EXPECT_EQ(moved.request.id, third);
    EXPECT_EQ(moved.status, 200);  // the redirect was followed
    EXPECT_EQ(moved.data.getText(), "<items><item/></items>");
    // Stops the loader so the next test begins with no thread and no queue left over.
    ofStopURLLoader();
}

// Nothing answers on this port, so the fetch fails before any HTTP exchange takes place.
TEST(URLLoaderThreads, DeadPortGivesAFailureResponse) {
    ResponseLog log;
    // The failure still arrives as a response, with a non-positive status, an error text and an
    // empty body.
    ofLoadURLAsync("http://127.0.0.1:" + std::to_string(deadPort()) + "/list.xml");
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_LE(log.responses[0].status, 0);
    EXPECT_FALSE(log.responses[0].error.empty());
    EXPECT_EQ(log.responses[0].data.size(), 0u);
    ofStopURLLoader();
}

// The file exists on a typical system, so an empty body shows that the loader refused the scheme
// instead of reading the file.
TEST(URLLoaderThreads, UnsupportedSchemeIsAFailureNotAFileRead) {
    ResponseLog log;
    ofLoadURLAsync("file:///etc/hostname");
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_LE(log.responses[0].status, 0);
    EXPECT_FALSE(log.responses[0].error.empty());
    EXPECT_EQ(log.responses[0].data.size(), 0u);
    ofStopURLLoader();
}

// The server takes the connection for /hang and never writes a reply, so the loader thread stays
// blocked on that request.
TEST(URLLoaderThreads, StopCancelsARequestInFlightAndTheLoaderCanStartAgain) {
    LocalHttpServer server([](const std::string& line) {
        if (line.rfind("GET /hang ", 0) == 0) return std::string();  // never answers
        return httpAnswer(200, "OK", "again");
    });
    ResponseLog log;
    ofLoadURLAsync(server.url("/hang"));
    // The result is not asserted here; the ASSERT_EQ below checks that exactly one connection
    // arrived.
    waitUntil([&] { return server.connections() > 0; }, std::chrono::seconds(10));
    ASSERT_EQ(server.connections(), 1);

    const auto before = Clock::now();
    ofStopURLLoader();
    // Stop must return within 3 seconds even though the server stays silent, so it has to
    // interrupt the blocked request rather than wait for an answer.
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(3));
    // Gives any stray response 200 ms of update phases to show up. The result is ignored because
    // an empty log is the expected outcome.
    log.waitFor(1, std::chrono::milliseconds(200));
    EXPECT_TRUE(log.responses.empty());  // a cancelled request delivers nothing

    // A fresh request after the stop must start a new loader thread and be answered normally.
    ofLoadURLAsync(server.url("/again"));
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.responses[0].data.getText(), "again");
    ofStopURLLoader();
}

// The listener stops the loader from inside the first delivery while more answers are still
// waiting to be delivered.
TEST(URLLoaderThreads, ListenerMayStopTheLoaderWhileResponsesWait) {
    LocalHttpServer server([](const std::string&) { return httpAnswer(200, "OK", "x"); });
    int delivered = 0;
    auto stopper = ofURLResponseEvent().newListener([&](ofHttpResponse&) {
        ++delivered;
        ofStopURLLoader();
    });
    ofLoadURLAsync(server.url("/a"));
    ofLoadURLAsync(server.url("/b"));
    ofLoadURLAsync(server.url("/c"));
    // Requests run one after another: once the third has reached the server,
    // the answers to the first two are back and waiting.
    ASSERT_TRUE(waitUntil([&] { return server.connections() >= 3; }, std::chrono::seconds(15)));
    // Five update phases are far more than enough for all the waiting answers. Still only one is
    // delivered, because stopping inside the listener leaves none of the rest to deliver.
    for (int i = 0; i < 5; ++i) ofEvents().notifyUpdate();
    EXPECT_EQ(delivered, 1);
}

// A TLS server with a self-signed certificate, run by the openssl command line.
class SelfSignedTlsServer {
public:
    // Writes a fresh key and self-signed certificate, starts openssl s_server as a child process,
    // and waits for it to print ACCEPT. Every failure path leaves ready false, and the test
    // asserts on ready.
    explicit SelfSignedTlsServer(const testing_support::TempDir& dir) {
        const std::string key = dir.file("key.pem"), cert = dir.file("cert.pem");
        std::string output;
        if (testing_support::runCommand({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                         "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert,
                                         "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                         "subjectAltName=IP:127.0.0.1"},
                                        &output) != 0) {
            ADD_FAILURE() << "openssl req failed: " << output;
            return;
        }
        // deadPort supplies the port that s_server is told to accept on.
        port = deadPort();
        int pipefd[2];
        if (pipe(pipefd) != 0) return;
        pid = fork();
        // In the child, stdin comes from /dev/null while stdout and stderr both go into the pipe,
        // so the parent can read the readiness text. Both pipe ends are then closed because the
        // duplicates are enough.
        if (pid == 0) {
            int devnull = open("/dev/null", O_RDONLY);
            dup2(devnull, STDIN_FILENO);
            dup2(pipefd[1], STDOUT_FILENO);
            dup2(pipefd[1], STDERR_FILENO);
            close(pipefd[0]);
            close(pipefd[1]);
            const std::string accept = "127.0.0.1:" + std::to_string(port);
            execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key",
                   key.c_str(), "-www", static_cast<char*>(nullptr));
            // Reached only if exec fails. _exit leaves the child without running the parent's exit
            // handlers or flushing its buffers.
            _exit(127);
        }
        // With the parent's write end closed, read returns 0 once the child exits, ending the loop
        // instead of waiting out the full 10 seconds.
        close(pipefd[1]);
        outputFd = pipefd[0];
        // Ready once it says so.
        std::string said;
        const auto end = Clock::now() + std::chrono::seconds(10);
        char buffer[512];
        // Polls in 50 ms steps up to the deadline. Output accumulates across reads because ACCEPT
        // may be split between two chunks.
        while (said.find("ACCEPT") == std::string::npos && Clock::now() < end) {
            pollfd p{outputFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = read(outputFd, buffer, sizeof buffer);
            if (n <= 0) break;
            said.append(buffer, size_t(n));
        }
        ready = said.find("ACCEPT") != std::string::npos;
    }
    // SIGTERM ends s_server and waitpid reaps it. pid stays -1 if fork failed or was never
    // reached.
    ~SelfSignedTlsServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (outputFd >= 0) close(outputFd);
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port) + "/"; }

    bool ready = false;

private:
    int port = 0;
    pid_t pid = -1;
    int outputFd = -1;
};

TEST(URLLoaderThreads, SelfSignedHttpsServerIsRefused) {
    testing_support::TempDir dir;
    SelfSignedTlsServer server(dir);
    ASSERT_TRUE(server.ready);
    ResponseLog log;
    ofLoadURLAsync(server.url());
    ASSERT_TRUE(log.waitFor(1));
    const auto& response = log.responses[0];
    EXPECT_LE(response.status, 0);
    EXPECT_EQ(response.data.size(), 0u);
    // Refused by certificate verification, not by a connection problem.
    EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
    ofStopURLLoader();
}

// With no thread to fetch on (the process is at its limit) a request is
// answered as a fetch that failed is, with why, on the main thread in the
// update phase; a later request, with threads to be had, is fetched.
TEST(URLLoaderThreads, WithoutALoaderThreadTheRequestIsAnsweredWithWhy) {
    LocalHttpServer server([](const std::string&) { return httpAnswer(200, "OK", "<items/>"); });
    ResponseLog log;
    int refused = 0;
    {
        // Exactly one start is made to fail, as count() confirms. The scope ends the injection
        // before the second request.
        testing_support::FailingThreadStarts failing({"URL loader"});
        refused = ofLoadURLAsync(server.url("/list.xml"), "updates");
        EXPECT_EQ(failing.count(), 1);
    }
    // Even without a thread, the refusal is queued and delivered like any other response, inside
    // an update phase on the main thread.
    ASSERT_TRUE(log.waitFor(1));
    const ofHttpResponse& failed = log.responses[0];
    EXPECT_EQ(failed.request.id, refused);
    EXPECT_EQ(failed.request.name, "updates");
    EXPECT_LE(failed.status, 0);
    EXPECT_EQ(failed.error, "cannot start the URL loader thread: Resource temporarily unavailable");
    EXPECT_TRUE(log.allInUpdate);
    EXPECT_TRUE(log.allOnMainThread);
    // The server was never contacted, which confirms that the request was answered without being
    // fetched.
    EXPECT_EQ(server.connections(), 0);

    // With thread starts working again, this request starts a loader thread and is fetched
    // normally.
    const int fetched = ofLoadURLAsync(server.url("/list.xml"));
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.responses[1].request.id, fetched);
    EXPECT_EQ(log.responses[1].status, 200) << log.responses[1].error;
    EXPECT_EQ(log.responses[1].data.getText(), "<items/>");
    ofStopURLLoader();
}
