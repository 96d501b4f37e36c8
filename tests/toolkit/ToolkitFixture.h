/*
 * Probe appends "name.event" strings to a vector that the test owns, so one log can record the
 * order in which several probes were reached. RecordingRoot keeps every cursor it is asked to
 * apply instead of passing it to a window. RootFixture resets global state before building the
 * root and destroys the root before removing the fake clock. The input helpers return whether a
 * listener handled the event, and tests move time only through nowMicros.
 */
#pragma once
// A fresh root per test without a window: a fake clock, clean input state,
// default toolkit settings, and helpers that send input the way the window does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Root.h"
#include "ofMain.h"

namespace toolkit_test {

// A view that records what reaches it.
class Probe : public kui::Container {
public:
    // Log may be null, and then note records nothing. The id becomes the view's name, which
    // prefixes every entry.
    Probe(std::vector<std::string>* log, std::string id, float x, float y, float w, float h)
        : Container(x, y, w, h), log(log) {
        name = std::move(id);
    }
    void note(const std::string& what) {
        if (log) log->push_back(name + "." + what);
    }
    // Each touch handler keeps its event, so a test can check the coordinates the view received.
    void touchDown(ofTouchEventArgs& t) override {
        lastTouch = t;
        note("down");
    }
    void touchMoved(ofTouchEventArgs& t) override {
        lastTouch = t;
        note("moved");
    }
    void touchMovedOutside(ofTouchEventArgs& t) override {
        lastTouch = t;
        note("movedOutside");
    }
    void touchUp(ofTouchEventArgs& t) override {
        lastTouch = t;
        note("up");
    }
    void touchUpOutside(ofTouchEventArgs& t) override {
        lastTouch = t;
        note("upOutside");
    }
    void touchCanceled(ofTouchEventArgs&) override { note("canceled"); }
    void mouseEnter(ofMouseEventArgs&) override { note("enter"); }
    void mouseExit(ofMouseEventArgs&) override { note("exit"); }
    void mouseScroll(ofMouseEventArgs&) override { note("scroll"); }
    bool keyPressed(ofKeyEventArgs&) override {
        note("key");
        // Key presses are reported as handled only when a test sets takesKeys, while releases are
        // always reported as handled.
        return takesKeys;
    }
    bool keyReleased(ofKeyEventArgs&) override {
        note("keyUp");
        return true;
    }
    void afterAdd(kui::Container*) override { note("afterAdd"); }
    void afterRemove(kui::Container*) override { note("afterRemove"); }
    // Layout counts its calls. With growOnLayout set, each layout also widens the view by one,
    // which lets a test see a layout that changes the view's size.
    void layout() override {
        ++layouts;
        if (growOnLayout) width += 1;
    }

    std::vector<std::string>* log;
    ofTouchEventArgs lastTouch;
    bool takesKeys = false;
    bool growOnLayout = false;
    int layouts = 0;
};

// A root that records the cursors it hands the window.
class RecordingRoot : public kui::Root {
public:
    std::vector<kui::Cursor> appliedCursors;

protected:
    // Records the cursor instead of applying it, so tests can check the order of cursor changes.
    void applyCursor(const kui::Cursor& c) override { appliedCursors.push_back(c); }
};

class RootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        of_detail::resetInputState();
        // The clock reads the fixture's field through the captured this, so changing nowMicros
        // moves time for everything that asks it. TearDown destroys the root before clearing the
        // source, so the root never outlives the clock it reads.
        ofSetTimeSource([this] { return nowMicros; });
        // These settings are static and tests change them, so each test starts from the same
        // values.
        kui::KuiConfig::scaleFactor = 1;
        kui::KuiConfig::detectRetina = true;
        kui::KuiConfig::debugDraw = false;
        kui::KuiConfig::enableDebuggingShortcuts = true;
        root = std::make_unique<RecordingRoot>();
        root->width = 1200;
        root->height = 900;
    }
    void TearDown() override {
        root.reset();
        ofSetTimeSource({});
        of_detail::resetInputState();
        kui::KuiConfig::scaleFactor = 1;
        kui::KuiConfig::debugDraw = false;
    }

    bool mouse(ofMouseEventArgs::Type type, float x, float y, int button = 0, int modifiers = 0) {
        ofMouseEventArgs m;
        m.type = type;
        m.x = x;
        m.y = y;
        m.button = button;
        m.modifiers = modifiers;
        // Events go through the same global dispatch the window uses. The result tells whether any
        // listener handled the event.
        return ofEvents().notifyMouseEvent(m);
    }
    bool press(float x, float y) { return mouse(ofMouseEventArgs::Pressed, x, y); }
    bool drag(float x, float y) { return mouse(ofMouseEventArgs::Dragged, x, y); }
    bool release(float x, float y) { return mouse(ofMouseEventArgs::Released, x, y); }
    bool moveTo(float x, float y) { return mouse(ofMouseEventArgs::Moved, x, y); }

    // keycode is the GLFW key; modifiers are GLFW modifier bits.
    bool key(ofKeyEventArgs::Type type, int keyValue, int keycode, int modifiers = 0) {
        ofKeyEventArgs k;
        k.type = type;
        k.key = keyValue;
        k.keycode = keycode;
        k.modifiers = modifiers;
        return ofEvents().notifyKeyEvent(k);
    }
    // Only the press's result is returned. The release is sent whether or not the press was
    // handled.
    bool tap(int keyValue, int keycode, int modifiers = 0) {
        const bool handled = key(ofKeyEventArgs::Pressed, keyValue, keycode, modifiers);
        key(ofKeyEventArgs::Released, keyValue, keycode, modifiers);
        return handled;
    }
    void update() { ofEvents().notifyUpdate(); }
    // For example, advanceMillis(600) adds 600000 microseconds to the fake clock.
    void advanceMillis(uint64_t ms) { nowMicros += ms * 1000; }

    uint64_t nowMicros = 5'000'000'000ULL;
    std::unique_ptr<RecordingRoot> root;
};

}  // namespace toolkit_test
