#pragma once
// How a frame of the main loop drives a running render: how many transcoder
// steps it takes and whether it shows the window's picture. A step (one
// picture or one sound block) takes a few milliseconds; the window's picture
// (the panels, the cover and the export dialog, multisampled at full size)
// costs several steps' time in a software renderer and changes only in the
// progress bar. So a frame takes steps until it is due to end, and the
// picture is drawn only as often as the progress needs to move. Pure.
namespace render_pace {

// The progress bar moves at least this often (seconds between pictures).
constexpr double kPictureInterval = 0.1;
// The most one frame spends on steps before it polls input again, whatever
// the frame rate: Cancel and the window's close answer within a tenth of a
// second even with a step and a picture on top.
constexpr double kMaxStepsTime = 0.05;

// Whether a frame during a render shows the window's picture, given the
// seconds since the last picture shown (negative: none shown yet) and the
// frame period: it does unless the next frame still comes within the
// interval, so pictures never come further apart than the interval while
// frames keep their period.
bool showsPicture(double sinceLastPicture, double framePeriod);

// Whether the frame takes one more step after stepsTaken steps that took
// spent seconds, with timeLeft seconds before the frame is due to end (0 when
// the loop has no deadline). The first step is always taken; without a
// deadline it is the only one.
bool takesAnotherStep(int stepsTaken, double spent, double timeLeft);

}  // namespace render_pace
