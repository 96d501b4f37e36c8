#include "ofClipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "ofAppRunner.h"
#include "ofDisplayErrors.h"
#include "ofLog.h"
#include "ofxFontStashUtf8.h"

namespace messages {
constexpr const char* logModule = "ofClipboard";
constexpr const char* kNoAnswer = "the clipboard's owner did not answer within ";
constexpr const char* kNothingPasted = " s; nothing was pasted";
constexpr const char* kOwnerGone = "the clipboard's owner closed before it answered; nothing was pasted";
constexpr const char* kTooLarge = "the clipboard holds more than ";
constexpr const char* kMiBNothingPasted = " MiB of text; nothing was pasted";
constexpr const char* kNoConnection = "could not reach the display to read the clipboard; nothing was pasted";
// Where the owner puts its answer, on the reader's own window.
constexpr const char* kTransferProperty = "OF_CLIPBOARD_TRANSFER";
}  // namespace messages

namespace {

using Clock = std::chrono::steady_clock;

// A termination signal may land on any thread, where it does not interrupt
// this one's poll(): the flag is looked at this often.
constexpr std::chrono::milliseconds kExitCheckInterval{10};

// One line per kind of failure for the program's run. Not per owner: the
// server hands a closed client's window numbers to the next client, so the
// owner's window does not tell one program from the next.
std::mutex loggedMutex;
std::set<ofClipboardOutcome> loggedFailures;

void logOnce(ofClipboardOutcome outcome, std::chrono::milliseconds patience) {
    using namespace messages;
    {
        std::lock_guard<std::mutex> lock(loggedMutex);
        if (!loggedFailures.insert(outcome).second) return;
    }
    switch (outcome) {
        case ofClipboardOutcome::timedOut: {
            std::ostringstream seconds;
            seconds << double(patience.count()) / 1000.0;
            ofLogWarning(logModule) << kNoAnswer << seconds.str() << kNothingPasted;
            break;
        }
        case ofClipboardOutcome::ownerGone: ofLogWarning(logModule) << kOwnerGone; break;
        case ofClipboardOutcome::tooLarge:
            ofLogWarning(logModule) << kTooLarge << (ofClipboardMaxBytes >> 20) << kMiBNothingPasted;
            break;
        case ofClipboardOutcome::noConnection: ofLogWarning(logModule) << kNoConnection; break;
        default: break;
    }
}

// Latin-1's bytes are the first 256 code points.
std::string latin1ToUtf8(const std::string& latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1) ofxFontStash2::appendUtf8(utf8, c);
    return utf8;
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// One read: a connection of its own and an unmapped window on it that
// receives the owner's answer. Closing the connection destroys the window,
// so an answer that comes after the reader gave up goes nowhere.
class Conversation {
public:
    Conversation(Display* windowDisplay, Window owner, Clock::time_point deadline)
        : owner(owner), deadline(deadline) {
        const char* name = DisplayString(windowDisplay);
        display.reset(XOpenDisplay(name));
        if (!display) return;
        // Losing this connection is losing the display: the frame loop ends
        // through its exit rather than Xlib ending the process.
        ofHandleDisplayErrors(display.get());
        Display* d = display.get();
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        requestor = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                  CopyFromParent, CWEventMask, &attributes);
        property = XInternAtom(d, messages::kTransferProperty, False);
        clipboard = XInternAtom(d, "CLIPBOARD", False);
        incr = XInternAtom(d, "INCR", False);
        // The owner's window closing (its program ended) is told to us.
        XSelectInput(d, owner, StructureNotifyMask);
    }

    bool connected() const { return display != nullptr; }

    // Asks for the text as target: the outcome, with the text when it came.
    ofClipboardReading ask(Atom target) {
        XConvertSelection(display.get(), clipboard, target, property, requestor, CurrentTime);
        XEvent event;
        if (!waitFor(event, [&](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == requestor;
            })) {
            return {stopped, {}};
        }
        if (event.xselection.property == None) return {ofClipboardOutcome::noText, {}};
        Atom type = None;
        std::string bytes;
        if (!take(type, bytes)) return {stopped, {}};
        if (type == incr) return inParts();
        return asText(type, bytes);
    }

    Atom atom(const char* name) { return XInternAtom(display.get(), name, False); }

private:
    // Runs until an event that wanted() accepts arrives (true), or the
    // deadline, the owner's end or the program's end comes first (false,
    // the reason in stopped).
    template <typename Wanted>
    bool waitFor(XEvent& event, Wanted wanted) {
        Display* d = display.get();
        for (;;) {
            while (XPending(d) > 0) {
                XNextEvent(d, &event);
                if (event.type == DestroyNotify && event.xdestroywindow.window == owner)
                    return stop(ofClipboardOutcome::ownerGone);
                if (wanted(event)) return true;
            }
            if (ofExitPending()) return stop(ofClipboardOutcome::exitPending);
            // Compared at the clock's own resolution: a wait cut to whole
            // milliseconds would give up up to one before the deadline.
            const Clock::time_point now = Clock::now();
            if (now >= deadline) return stop(ofClipboardOutcome::timedOut);
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            pollfd readable{ConnectionNumber(d), POLLIN, 0};
            poll(&readable, 1, int(std::min(left, kExitCheckInterval).count()));
        }
    }

    bool stop(ofClipboardOutcome why) {
        stopped = why;
        return false;
    }

    // Reads the transfer property whole and deletes it (which, in a transfer
    // in parts, asks the owner for the next part). A property that is not
    // text gives the type None; false when there is more than is taken.
    bool take(Atom& type, std::string& bytes) {
        Display* d = display.get();
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        type = None;
        if (XGetWindowProperty(d, requestor, property, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                               &data) != Success) {
            return true;
        }
        if (data) XFree(data);
        if (type == incr || after > ofClipboardMaxBytes) {
            XDeleteProperty(d, requestor, property);
            return type == incr || stop(ofClipboardOutcome::tooLarge);
        }
        data = nullptr;
        if (XGetWindowProperty(d, requestor, property, 0, long((after + 3) / 4), True, AnyPropertyType, &type,
                               &format, &items, &after, &data) != Success) {
            type = None;
            return true;
        }
        std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
        if (format == 8 && data) bytes.assign(reinterpret_cast<const char*>(data), items);
        else if (format != 8) type = None;
        return true;
    }

    // A large text comes in parts: each part is put on the property, read
    // and deleted, until an empty part ends it. The same deadline holds.
    ofClipboardReading inParts() {
        std::string whole;
        Atom textType = None;
        for (;;) {
            XEvent event;
            if (!waitFor(event, [&](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == requestor &&
                           e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                })) {
                return {stopped, {}};
            }
            Atom type = None;
            std::string part;
            if (!take(type, part)) return {stopped, {}};
            if (part.empty()) return asText(textType, whole);
            if (whole.size() + part.size() > ofClipboardMaxBytes) return {ofClipboardOutcome::tooLarge, {}};
            textType = type;
            whole += part;
        }
    }

    ofClipboardReading asText(Atom type, const std::string& bytes) {
        if (type == XA_STRING) return {ofClipboardOutcome::text, latin1ToUtf8(bytes)};
        if (type == atom("UTF8_STRING")) return {ofClipboardOutcome::text, bytes};
        return {ofClipboardOutcome::noText, {}};
    }

    std::unique_ptr<Display, DisplayCloser> display;
    Window owner;
    Clock::time_point deadline;
    Window requestor = None;
    Atom property = None, clipboard = None, incr = None;
    ofClipboardOutcome stopped = ofClipboardOutcome::timedOut;
};

}  // namespace

ofClipboardWrite ofNoteClipboardWrite(_XDisplay* display, const std::string& text) {
    ofClipboardWrite written;
    written.text = text;
    if (display) written.owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
    return written;
}

ofClipboardReading ofReadClipboard(_XDisplay* display, const ofClipboardWrite& ownWrite,
                                   std::chrono::milliseconds patience) {
    const Clock::time_point deadline = Clock::now() + patience;
    if (!display) return {ofClipboardOutcome::noConnection, {}};
    if (ofExitPending()) return {ofClipboardOutcome::exitPending, {}};
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
    if (owner == None) return {ofClipboardOutcome::noText, {}};
    if (owner == ownWrite.owner) return {ofClipboardOutcome::text, ownWrite.text};

    Conversation conversation(display, owner, deadline);
    if (!conversation.connected()) {
        logOnce(ofClipboardOutcome::noConnection, patience);
        return {ofClipboardOutcome::noConnection, {}};
    }
    ofClipboardReading reading = conversation.ask(conversation.atom("UTF8_STRING"));
    // An owner that has no UTF-8 may still have Latin-1.
    if (reading.outcome == ofClipboardOutcome::noText) reading = conversation.ask(XA_STRING);
    logOnce(reading.outcome, patience);
    return reading;
}
