#pragma once
// What the program and velmar-fill, the child process that fills claims, say
// to each other over one socket: native byte order, both ends on one machine.
//
// Request: kMagic, the number of fills; per fill its winding rule, its number
// of contours, each contour's point count, then all its points (x, y, z).
// Answer, per fill in the order asked: GLU's error (0: filled), the number of
// triangle corners, then the corners (x, y, z). Counts are 32-bit unsigned,
// coordinates 32-bit floats.
#include <cstdint>

namespace ofFillWire {
constexpr uint32_t kMagic = 0x4c4c4656;
// No count read from the other end is believed past this.
constexpr uint32_t kMaxCount = 1u << 26;
// The program's name; it lies beside the executable that runs it.
constexpr const char* kHelperName = "velmar-fill";
}  // namespace ofFillWire
