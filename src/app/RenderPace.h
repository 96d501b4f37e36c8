#pragma once
// How a frame of the main loop drives a running render: how many transcoder
// steps it takes and what it does with the window's picture. A step (one
// picture or one sound block) takes a few milliseconds; the window's whole
// picture (the panels, the cover and the export dialog, multisampled at full
// size) costs several steps' time in a software renderer, and while a render
// runs only the dialog's progress line and figure change. So a frame takes
// steps until it is due to end; the picture is shown only as often as the
// progress needs to move, and drawn whole only after something else may have
// changed, otherwise just its progress part over the last one. Pure.
namespace render_pace {

// The progress moves at least this often (seconds between pictures): four
// times a second, as often as a person reads a changing figure. Every picture
// is a resolve and copy of the whole multisampled window, processor time
// the render's encoder would otherwise have.
constexpr double kPictureInterval = 0.25;
// The most one frame spends on steps before it polls input again, whatever
// the frame rate: Cancel and the window's close answer within a tenth of a
// second even with a step and a picture on top.
constexpr double kMaxStepsTime = 0.05;
// Whole pictures drawn after a change, so that every buffer the window
// swaps through holds it before only the progress part is drawn over them.
constexpr int kWholePictures = 3;

// Whether a frame during a render shows the window's picture, given the
// seconds since the last picture shown (negative: none shown yet) and the
// frame period: it does unless the next frame still comes within the
// interval, so pictures never come further apart than the interval while
// frames keep their period.
bool showsPicture(double sinceLastPicture, double framePeriod);

enum class Picture { keep, progress, whole };
// What a frame during a render does with the window's picture: keeps it, or
// when it shows one, draws it whole while whole pictures are owed after a
// change, else only the progress part over the last picture.
Picture framePicture(double sinceLastPicture, double framePeriod, int wholePicturesOwed);

// What of the window, besides the progress, can change during a render.
struct WindowState {
    int mouseX = 0, mouseY = 0;
    bool mousePressed = false;
    int width = 0, height = 0;
    bool operator==(const WindowState& o) const {
        return mouseX == o.mouseX && mouseY == o.mouseY && mousePressed == o.mousePressed && width == o.width &&
               height == o.height;
    }
    bool operator!=(const WindowState& o) const { return !(*this == o); }
};

// Whether the frame takes one more step after stepsTaken steps that took
// spent seconds, with timeLeft seconds before the frame is due to end (0 when
// the loop has no deadline). The first step is always taken; without a
// deadline it is the only one.
bool takesAnotherStep(int stepsTaken, double spent, double timeLeft);

}  // namespace render_pace
