/*
 * Tests ofEvent's dispatch rules with listeners that append a tagged entry to a shared log vector,
 * so each test checks the order of calls by comparing the whole log. Listeners run by ascending
 * priority, and ties run in the order they were added. A bool listener that returns true stops the
 * rest. Listeners may add or remove others, or themselves, while a notification is running. An
 * anonymous listener stays registered only while its ofEventListener handle lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofEvents.h"

namespace {

// Writes one entry per call into the shared log. The separator shows which signature ran: ':' for
// onInt, '?' for onIntBool and '@' for onSender.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    bool stop = false;
    void onInt(int& v) { log->push_back(name + ":" + std::to_string(v)); }
    bool onIntBool(int& v) {
        log->push_back(name + "?" + std::to_string(v));
        return stop;
    }
    void onSender(const void* sender, int&) { log->push_back(name + (sender ? "@sender" : "@null")); }
};

// Priorities are 0, 0, 100 and 200: lower numbers run first, and the two listeners at 0 keep the
// order they were added in. None of them can stop the event, so ofNotifyEvent returns false.
TEST(Event, RunsByPriorityThenRegistrationOrder) {
    std::vector<std::string> log;
    ofEvent<int> e;
    Recorder late{&log, "late"}, first{&log, "first"}, second{&log, "second"}, app{&log, "app"};
    ofAddListener(e, &late, &Recorder::onInt, 200);
    ofAddListener(e, &first, &Recorder::onInt, 0);
    ofAddListener(e, &app, &Recorder::onInt, 100);
    ofAddListener(e, &second, &Recorder::onInt, 0);
    int v = 7;
    EXPECT_FALSE(ofNotifyEvent(e, v));
    EXPECT_EQ(log, (std::vector<std::string>{"first:7", "second:7", "app:7", "late:7"}));
}

TEST(Event, ReAddingReplacesAndMovesToItsNewPlace) {
    std::vector<std::string> log;
    ofEvent<int> e;
    Recorder a{&log, "a"}, b{&log, "b"};
    ofAddListener(e, &a, &Recorder::onInt, 100);
    ofAddListener(e, &b, &Recorder::onInt, 100);
    // Adding a again with the same method replaces its entry and puts it after b, so the log reads
    // b then a and the size stays 2.
    ofAddListener(e, &a, &Recorder::onInt, 100);
    int v = 1;
    e.notify(v);
    EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1"}));
    EXPECT_EQ(e.size(), 2u);
    // The same object with another method is a different listener.
    ofAddListener(e, &a, &Recorder::onIntBool, 100);
    EXPECT_EQ(e.size(), 3u);
}

TEST(Event, TrueStopsTheRestAndReportsHandled) {
    std::vector<std::string> log;
    ofEvent<int> e;
    Recorder root{&log, "root"}, app{&log, "app"};
    root.stop = true;
    ofAddListener(e, &root, &Recorder::onIntBool, 0);
    ofAddListener(e, &app, &Recorder::onInt, 100);
    int v = 3;
    EXPECT_TRUE(e.notify(v));
    EXPECT_EQ(log, (std::vector<std::string>{"root?3"}));
    root.stop = false;
    EXPECT_FALSE(e.notify(v));
    EXPECT_EQ(log.back(), "app:3");
}

TEST(Event, SenderReachesTwoArgumentListeners) {
    std::vector<std::string> log;
    ofEvent<int> e;
    Recorder r{&log, "r"};
    ofAddListener(e, &r, &Recorder::onSender);
    int v = 0;
    ofNotifyEvent(e, v, &r);
    ofNotifyEvent(e, v);
    EXPECT_EQ(log, (std::vector<std::string>{"r@sender", "r@null"}));
}

struct SelfEditing {
    ofEvent<int>* event;
    std::vector<std::string>* log;
    SelfEditing* victim = nullptr;
    SelfEditing* newcomer = nullptr;
    std::string name;
    void on(int&) {
        log->push_back(name);
        if (victim) ofRemoveListener(*event, victim, &SelfEditing::on);
        if (newcomer) ofAddListener(*event, newcomer, &SelfEditing::on, 0);
        ofRemoveListener(*event, this, &SelfEditing::on);  // removing itself while running
    }
};

TEST(Event, AddingAndRemovingDuringANotification) {
    std::vector<std::string> log;
    ofEvent<int> e;
    SelfEditing a{&e, &log, nullptr, nullptr, "a"}, b{&e, &log, nullptr, nullptr, "b"}, c{&e, &log, nullptr, nullptr, "c"};
    a.victim = &b;     // b is removed before its turn: not called
    a.newcomer = &c;   // c is added during the notification: called next time
    ofAddListener(e, &a, &SelfEditing::on, 0);
    ofAddListener(e, &b, &SelfEditing::on, 0);
    int v = 0;
    // a runs first: it removes b before b's turn, adds c and removes itself, so only "a" is
    // logged. The second notify runs only c, which removes itself and leaves the event empty.
    e.notify(v);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    e.notify(v);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(e.size(), 0u);
}

TEST(Event, AnonymousListenerLivesWithItsHandle) {
    ofEvent<int> e;
    int calls = 0;
    {
        // The listener is removed when l leaves scope at the closing brace, so the later notify
        // finds no listener and calls stays at 1.
        ofEventListener l = e.newListener([&](int&) { ++calls; });
        int v = 0;
        e.notify(v);
    }
    int v = 0;
    e.notify(v);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.size(), 0u);
}

}  // namespace
