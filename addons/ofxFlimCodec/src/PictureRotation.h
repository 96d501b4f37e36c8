#pragma once
// Turns a packed picture (every pixel bytesPerPixel bytes, 1 to 4) clockwise
// by a quarter turn as it is copied: footage whose display matrix asks for a
// turn is turned once, where its pictures are converted for drawing, so
// everything after (the texture, the crop, the render) sees it upright.
//
// The source is width x height; the destination is width x height for a turn
// of 0 or 180 and height x width for 90 or 270. Strides are in bytes and may
// be negative (rows stored bottom-up: pass the top row's address). The two
// pictures must not overlap. A rotation other than 90, 180 or 270 copies.
#include <cstddef>
#include <cstdint>

void rotatePackedPicture(const uint8_t* source, ptrdiff_t sourceStride, int width, int height, uint8_t* destination,
                         ptrdiff_t destinationStride, int bytesPerPixel, int clockwiseRotation);
