#pragma once
// Another program that holds the X clipboard: a client on a connection of
// its own (DISPLAY), served by a thread of its own, that takes the CLIPBOARD
// selection and answers requests for its text in one of the ways real
// programs do, including not at all. Include after gtest: Xlib's macros
// (None, Bool) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace testing_support {

class ClipboardOwner {
public:
    enum class Answer {
        utf8,                 // the text as UTF8_STRING
        latin1Only,           // the text's bytes as STRING (Latin-1); UTF8_STRING refused
        inParts,              // as UTF8_STRING in parts of partSize bytes (the INCR protocol)
        never,                // takes the request and never answers (a hung program)
        destroysItsWindow,    // on a request, destroys the window that owns the selection
        closesItsConnection,  // on a request, ends its connection (the program exits)
    };

    // Takes the clipboard at once. onRequest runs on the owner's thread at
    // each request, before the answer.
    explicit ClipboardOwner(Answer answer, std::string text = {}, std::function<void()> onRequest = {},
                            size_t partSize = 64 * 1024)
        : answer(answer), text(std::move(text)), onRequest(std::move(onRequest)), partSize(partSize) {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XSetSelectionOwner(display, atom("CLIPBOARD"), window, CurrentTime);
        owning = XGetSelectionOwner(display, atom("CLIPBOARD")) == window;
        XSync(display, False);
        thread = std::thread([this] { serve(); });
    }
    ~ClipboardOwner() {
        stop = true;
        if (thread.joinable()) thread.join();
        if (display) XCloseDisplay(display);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    bool owns() const { return owning; }
    int requests() const { return requestCount.load(); }

private:
    Atom atom(const char* name) { return XInternAtom(display, name, False); }

    void serve() {
        while (!stop && display) {
            while (display && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionRequest) answerRequest(event.xselectionrequest);
                else if (event.type == PropertyNotify) nextPart(event.xproperty);
            }
            if (!display) return;
            pollfd readable{ConnectionNumber(display), POLLIN, 0};
            poll(&readable, 1, 10);
        }
    }

    void answerRequest(const XSelectionRequestEvent& request) {
        ++requestCount;
        if (onRequest) onRequest();
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        const Atom property = request.property != None ? request.property : request.target;
        const Atom utf8 = atom("UTF8_STRING");
        switch (answer) {
            case Answer::never: return;
            case Answer::destroysItsWindow:
                XDestroyWindow(display, window);
                XFlush(display);
                return;
            case Answer::closesItsConnection:
                XCloseDisplay(display);
                display = nullptr;
                return;
            case Answer::utf8:
            case Answer::latin1Only: {
                const Atom type = answer == Answer::utf8 ? utf8 : XA_STRING;
                if (request.target != type) break;
                XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
                reply.property = property;
                break;
            }
            case Answer::inParts: {
                if (request.target != utf8) break;
                // The reader's deletions of the property ask for each next part.
                XSelectInput(display, request.requestor, PropertyChangeMask);
                const long size = long(text.size());
                XChangeProperty(display, request.requestor, property, atom("INCR"), 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                partsTo = request.requestor;
                partsProperty = property;
                sent = 0;
                partsDone = false;
                reply.property = property;
                break;
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }

    void nextPart(const XPropertyEvent& event) {
        if (partsDone || event.window != partsTo || event.atom != partsProperty || event.state != PropertyDelete)
            return;
        const size_t n = std::min(partSize, text.size() - sent);
        XChangeProperty(display, partsTo, partsProperty, atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data() + sent), int(n));
        sent += n;
        partsDone = n == 0;  // the empty part ends the transfer
        XFlush(display);
    }

    const Answer answer;
    const std::string text;
    const std::function<void()> onRequest;
    const size_t partSize;
    Display* display = nullptr;
    Window window = 0;
    bool owning = false;
    // A transfer in parts under way (the owner's thread only).
    Window partsTo = 0;
    Atom partsProperty = 0;
    size_t sent = 0;
    bool partsDone = true;

    std::atomic<bool> stop{false};
    std::atomic<int> requestCount{0};
    std::thread thread;
};

// A clipboard case runs in a process of its own (EXPECT_EXIT) on a display of
// its own: the clipboard belongs to the X server, which the tests running
// beside it share, and a read that hangs must end its case, not the test run.
// Call first in the case's process; opening a window on a loaded machine has
// been seen to take seconds, so the case's own limit is set once it has one
// (limitClipboardCase).
inline void startClipboardCase(const std::string& display) {
    alarm(60);
    setenv("DISPLAY", display.c_str(), 1);
}

// From here on the case's process ends (by SIGALRM) after this long.
inline void limitClipboardCase(unsigned seconds) { alarm(seconds); }

// The checks of a case's process: each that fails is printed (the test shows
// the process's standard error), and the process ends with status 0 only
// when all held.
class CaseChecks {
public:
    void expect(bool held, const std::string& what) {
        if (held) return;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        ++failed;
    }
    [[noreturn]] void end() {
        std::fflush(stderr);
        std::_Exit(failed ? 1 : 0);
    }

private:
    int failed = 0;
};

}  // namespace testing_support
