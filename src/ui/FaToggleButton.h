#pragma once
// A toggle button titled with one icon glyph: offText while not selected,
// onText while selected. The font follows the glyph (IconFontChoice.h) at
// size 12 before the choice, so letter glyphs show at 24.
//
// The glyph follows `selected` only when onPress fires (a press or
// clickAndNotify); code that writes `selected` directly leaves the glyph as it
// was, unless it goes through setSelectedQuietly.
//
// Threads: everything runs on the main thread, except sharedSelected(),
// which another thread (the audio callback reads the sound toggle) may call
// at any time.
#include <atomic>
#include <string>

#include "ToggleButton.h"

class FaToggleButton : public kui::ToggleButton {
public:
    FaToggleButton(std::string offGlyph, std::string onGlyph, float x, float y, float w, float h);

    std::string offText;
    std::string onText;
    // The selected state whose glyph the label shows.
    bool shownSelected = false;

    // Registered on the button's own onPress (priority 200): shows the glyph
    // of the new state when it differs from the one shown.
    void onButtonPressed(const void* sender, ofTouchEventArgs& touch);
    // Sets the state without notifying anyone and shows its glyph, as a
    // shortcut key that toggles the button quietly does.
    void setSelectedQuietly(bool state);
    // The state as last published to other threads: on every press, on
    // setSelectedQuietly and each frame's update (so a direct assignment to
    // `selected` reaches them within a frame).
    bool sharedSelected() const { return publishedSelected.load(std::memory_order_relaxed); }

    void update() override;

private:
    void showSelectedGlyph();
    void publishSelected() { publishedSelected.store(selected, std::memory_order_relaxed); }

    // Written on the main thread, read by any thread.
    std::atomic<bool> publishedSelected{false};
};
