/*
 * Checks kui::EventHandler listener lists: which of the eight accepted listener signatures was
 * recorded, that notify calls listeners in the order they were added and stops at the first one
 * that returns true, that changes to the argument reach later listeners, that ids come from one
 * counter shared by every list, and that empty or reset records are skipped. It also checks typed
 * property lookup on a Container and that kui::data::Attribute copies hold their own value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Container.h"
#include "EventHandler.h"

namespace {

// The first two listeners let the call go on (void, then false); the third gets the owner as
// sender and returns true, so the fourth is never called and notify reports true.
TEST(EventHandler, ABooleanTrueStopsTheRestAndVoidNeverDoes) {
    kui::Container owner(0, 0, 10, 10);
    kui::EventHandler<int> list(&owner);
    std::vector<std::string> calls;
    list.add([&] { calls.push_back("void()"); });
    list.add([&](int& v) {
        calls.push_back("bool(T&) " + std::to_string(v));
        return false;
    });
    list.add([&](kui::Container* sender, int&) {
        calls.push_back(sender == &owner ? "bool(sender,T&)" : "wrong sender");
        return true;
    });
    list.add([&](kui::Container*) { calls.push_back("never"); });
    int arg = 7;
    EXPECT_TRUE(list.notify(arg));
    EXPECT_EQ(calls, (std::vector<std::string>{"void()", "bool(T&) 7", "bool(sender,T&)"}));
}

// The void forms record kinds 1 to 4 in the order no argument, T&, sender, sender and T&; the bool
// forms record 5 to 8 in the same order. A null owner is accepted.
TEST(EventHandler, KindsAreRecordedPerSignature) {
    kui::EventHandler<int> list(nullptr);
    list.add([] {});
    list.add([](int&) {});
    list.add([](kui::Container*) {});
    list.add([](kui::Container*, int&) {});
    list.add([] { return true; });
    list.add([](int&) { return true; });
    list.add([](kui::Container*) { return true; });
    list.add([](kui::Container*, int&) { return true; });
    std::vector<int> kinds;
    for (auto& f : list.functions) kinds.push_back(f.kind);
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(EventHandler, VoidListenersDoNotStopAndArgumentChangesAreSeenDownstream) {
    kui::EventHandler<int> list(nullptr);
    // Run in order of adding: 5 * 2 + 1 = 11.
    list.add([](int& v) { v *= 2; });
    list.add([](int& v) { v += 1; });
    int arg = 5;
    // No listener returned true, so notify reports false.
    EXPECT_FALSE(list.notify(arg));
    EXPECT_EQ(arg, 11);
}

// The counter is shared even between lists of different argument types; the test reads the first
// id rather than assuming where the counter stands.
TEST(EventHandler, IdsCountAcrossEveryList) {
    kui::EventHandler<int> a(nullptr);
    kui::EventHandler<std::string> b(nullptr);
    const int first = a.add([] {});
    EXPECT_EQ(b.add([](std::string&) {}), first + 1);
    EXPECT_EQ(a.add([] { return false; }), first + 2);
    EXPECT_EQ(a.functions.back().id, first + 2);
    EXPECT_EQ(kui::EventHandlerId::nextListenerId, first + 3);
}

TEST(EventHandler, AnEmptyOrResetRecordIsSkipped) {
    kui::EventHandler<int> list(nullptr);
    std::function<void()> empty;
    // An empty std::function still takes a record, which notify must pass over without calling it.
    list.add(empty);
    int reached = 0;
    list.add([&] { ++reached; });
    list.add([] { return true; });
    // The reset listener would have returned true, so notify returning false shows it was skipped.
    list.functions.back().reset();
    int arg = 0;
    EXPECT_NO_THROW(EXPECT_FALSE(list.notify(arg)));
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(list.functions.back().kind, kui::KIND_EMPTY);
}

// getProperty returns a pointer only when the stored type is exactly the one asked for; a string
// literal is stored as std::string.
TEST(ViewProperties, TypedLookup) {
    kui::Container view(0, 0, 10, 10);
    view.properties["deviceId"] = 3;
    view.properties["deviceName"] = std::string("Speakers");
    view.properties["label"] = "literal";
    view.properties["hoverKeyEvent"] = true;

    ASSERT_NE(view.getProperty<int>("deviceId"), nullptr);
    EXPECT_EQ(*view.getProperty<int>("deviceId"), 3);
    EXPECT_EQ(*view.getProperty<std::string>("deviceName"), "Speakers");
    EXPECT_EQ(*view.getProperty<std::string>("label"), "literal");
    EXPECT_TRUE(*view.getProperty<bool>("hoverKeyEvent"));
    EXPECT_EQ(view.getProperty<std::string>("deviceId"), nullptr);
    // An int is not converted to float.
    EXPECT_EQ(view.getProperty<float>("deviceId"), nullptr);
    EXPECT_EQ(view.getProperty<bool>("x"), nullptr);

    // Writing through the pointer changes the stored value.
    *view.getProperty<int>("deviceId") = 4;
    EXPECT_EQ(*view.getProperty<int>("deviceId"), 4);

    view.properties["deviceId"] = std::string("now text");
    EXPECT_EQ(view.getProperty<int>("deviceId"), nullptr);
    EXPECT_EQ(*view.getProperty<std::string>("deviceId"), "now text");

    // operator[] creates an entry holding no value, which matches no type.
    view.properties["empty"];
    EXPECT_EQ(view.getProperty<int>("empty"), nullptr);
}

// Changing a's vector after the copy leaves b at its three elements, so the copy holds its own
// vector.
TEST(ViewProperties, CopiesOwnTheirValue) {
    kui::data::Attribute a = std::vector<int>{1, 2, 3};
    kui::data::Attribute b = a;
    a.get<std::vector<int>>()->push_back(4);
    EXPECT_EQ(b.get<std::vector<int>>()->size(), 3u);
    EXPECT_EQ(a.get<std::vector<int>>()->size(), 4u);
}

}  // namespace
