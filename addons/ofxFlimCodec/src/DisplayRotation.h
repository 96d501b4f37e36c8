#pragma once
// The quarter turn a video stream's display matrix asks for (phone clips
// filmed upright store their pictures sideways and say so in the matrix).
//
// Convention: the rotation is the angle, in degrees, by which the stored
// picture is turned CLOCKWISE to show it upright: 0, 90, 180 or 270. The
// matrix's own angle (av_display_rotation_get) counts counter-clockwise, so
// a matrix angle of -90 is a clockwise turn of 90, and one of 90 a turn of
// 270. This is what the ffmpeg command line's autorotation shows. Pure.
#include <cstdint>

struct AVStream;

// The clockwise quarter turn for a counter-clockwise matrix angle in degrees.
// An angle between quarter turns goes to the nearest one; a non-number (a
// degenerate matrix) means no turn.
int displayRotationFromMatrixAngle(double counterClockwiseDegrees);

// The clockwise quarter turn a 3x3 display matrix (FFmpeg's 16.16 / 2.30
// fixed-point layout) asks for; 0 for a null matrix.
int displayRotationOfMatrix(const int32_t* matrix);

// The clockwise quarter turn of the stream's display matrix side data; 0 for
// a stream without one (or a null stream).
int displayRotationOf(const AVStream* stream);

// A turn of 90 or 270 shows the picture with its width and height swapped.
inline bool displayRotationSwapsSides(int rotation) { return rotation == 90 || rotation == 270; }
