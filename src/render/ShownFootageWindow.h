#pragma once
// Where a render's window lies on footage as the preview showed it: a pure
// decision of TranscoderSource::open, in footage seconds (0 = the first
// picture).
//
// A shown length that is exact (the pictures really end there) bounds the
// render however far the file reaches now (a recording still being
// written). A shown length that is a guess (the end of a raw stream too
// large to read whole at load, estimated by bytes) bounds nothing: the whole
// footage, and a window that reaches the guessed end, read on to the file's
// real end.
struct ShownFootageWindow {
    double start = -1;  // -1: the whole footage, no window
    double end = -1;    // the last picture that starts at or before it is rendered
    double askedEnd = 0;     // the end of the part asked for, held against where the footage ended
    double progressEnd = -1;  // the window end the progress bar counts towards
};

// A window end past any footage's, for a window that reads on to the file's end.
constexpr double kFileEnd = 1e9;

// start, end: the window asked for (start -1: the whole footage);
// footageDuration: the footage's length as the render opened it;
// shownDuration (0 or below: none), shownExact: the length the preview
// showed and whether it is exact; fps: the footage's frame rate.
ShownFootageWindow windowOnShownFootage(double start, double end, double footageDuration, double shownDuration,
                                        bool shownExact, double fps);
