#pragma once
// What an application may ask of the frame that runs now, beyond update and
// draw: how long it has before the paced loop is due to start the next one,
// and to leave the window's picture as it is; and where the last frame's time
// went, for measuring.

// Seconds left of the frame that runs now before the paced loop is due to
// start the next one; 0 when it is late or the loop runs unpaced (frames
// stepped by a caller have no deadline).
double ofGetFrameTimeLeft();

// What the frame that runs now does with the window's picture:
//   whole  cleared, drawn by every listener of the draw event, swapped (the
//          default of every frame);
//   keep   left as it was: neither cleared nor swapped, and nothing draws
//          after the application's own draw;
//   over   the application's own draw changes part of the last picture: not
//          cleared, nothing draws after the application, swapped. It counts
//          on the back buffer holding the last picture drawn into it.
enum class ofFramePicture { whole, keep, over };
// Call it from update; it holds for that frame only.
void ofSetFramePicture(ofFramePicture picture);

// Where the last frame's time went, in seconds: polling input, update,
// drawing (the clear and the draw event), the swap, and the wait for the
// frame rate. shown is false for a frame that kept the window's picture.
struct ofFrameTimes {
    double input = 0, update = 0, draw = 0, swap = 0, wait = 0;
    bool shown = true;
};
ofFrameTimes ofGetLastFrameTimes();
